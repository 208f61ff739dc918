"""Expected host proxies of the types of vornal.zaviz.slicers, .tables and
.timelines: each type's binding type, the entry points its proxy binds, in
binding order, and the module that holds it. The project's own record of
what each proxy binds: plain data for the tests, kept apart from bindings/
so that a fault of the generator cannot hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz'

# The five services that end every class's proxy.
B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']

# The types of each module, in the order the module readies them.
MODULES = {
    'slicers': ['Slicer', 'SlicerCache', 'SlicerCacheItem', 'SlicerCacheItemCollection', 'SlicerCollection'],
    'tables': ['ListColumn', 'ListColumnCollection', 'ListObject', 'ListObjectCollection', 'TableStyle',
               'TableStyleCollection', 'TableStyleElement', 'TableStyleElementCollection', 'TableToRangeOptions'],
    'timelines': ['Timeline', 'TimelineCollection'],
}

BINDINGS = {
    'Slicer': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Slicers.WrpCs_Slicer_7682F9D5',
    'SlicerCache': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Slicers.WrpCs_SlicerCa_A2ABB5D4',
    'SlicerCacheItem': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Slicers.WrpCs_SlicerCa_CF562E9D',
    'SlicerCacheItemCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Slicers.WrpCs_SlicerCa_112FC00D',
    'SlicerCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Slicers.WrpCs_SlicerCo_1866712B',
    'ListColumn': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_ListColu_645CD677',
    'ListColumnCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_ListColu_EA7FD9BD',
    'ListObject': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_ListObje_AF254F48',
    'ListObjectCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_ListObje_B1D7D8E2',
    'TableStyle': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_TableSty_F172108D',
    'TableStyleCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_TableSty_FFE9226C',
    'TableStyleElement': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_TableSty_BF93C95B',
    'TableStyleElementCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_TableSty_61295315',
    'TableToRangeOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Tables.WrpCs_TableToR_0AF6F310',
    'Timeline': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Timelines.WrpCs_Timeline_A6982769',
    'TimelineCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Timelines.WrpCs_Timeline_A8D8FCE0',
}

# Every entry point but the five services, in binding order.
ORDERS = {
    'Slicer': [
        'call_000_AddPivotConnection', 'call_000_RemovePivotConnection', 'call_000_Refresh',
        'get_Title', 'set_Title', 'get_AlternativeText', 'set_AlternativeText', 'get_IsPrintable',
        'set_IsPrintable', 'get_IsLocked', 'set_IsLocked', 'get_Placement', 'set_Placement',
        'get_LockedAspectRatio', 'set_LockedAspectRatio', 'get_LockedPosition',
        'set_LockedPosition', 'get_SlicerCache', 'get_Parent', 'get_StyleType', 'set_StyleType',
        'get_Name', 'set_Name', 'get_Caption', 'set_Caption', 'get_CaptionVisible',
        'set_CaptionVisible', 'get_NumberOfColumns', 'set_NumberOfColumns', 'get_LeftPixel',
        'set_LeftPixel', 'get_TopPixel', 'set_TopPixel', 'get_Width', 'set_Width', 'get_WidthPixel',
        'set_WidthPixel', 'get_Height', 'set_Height', 'get_HeightPixel', 'set_HeightPixel',
        'get_ColumnWidthPixel', 'set_ColumnWidthPixel', 'get_ColumnWidth', 'set_ColumnWidth',
        'get_RowHeightPixel', 'set_RowHeightPixel', 'get_RowHeight', 'set_RowHeight'],
    'SlicerCache': [
        'get_CrossFilterType', 'set_CrossFilterType', 'get_List', 'get_SlicerCacheItems',
        'get_Name', 'get_SourceName'],
    'SlicerCacheItem': [
        'get_Selected', 'set_Selected', 'get_Value'],
    'SlicerCacheItemCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'SlicerCollection': [
        'call_000_Add', 'call_001_Add', 'call_002_Add', 'call_003_Add', 'call_004_Add',
        'call_005_Add', 'call_006_Add', 'call_007_Add', 'call_008_Add', 'call_000_CopyTo',
        'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf',
        'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_BinarySearch', 'get_Capacity',
        'set_Capacity'],
    'ListColumn': [
        'call_000_GetCustomTotalsRowFormula', 'call_000_SetCustomTotalsRowFormula',
        'call_000_GetCustomCalculatedFormula', 'call_000_SetCustomCalculatedFormula',
        'call_000_GetDataStyle', 'call_000_SetDataStyle', 'get_Name', 'set_Name',
        'get_TotalsCalculation', 'set_TotalsCalculation', 'get_Range', 'get_Formula', 'set_Formula',
        'get_TotalsRowLabel', 'set_TotalsRowLabel'],
    'ListColumnCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'ListObject': [
        'call_000_PutCellValue', 'call_001_PutCellValue', 'call_000_PutCellFormula',
        'call_001_PutCellFormula', 'call_000_ConvertToRange', 'call_001_ConvertToRange',
        'call_000_Resize', 'call_000_UpdateColumnName', 'call_000_Filter',
        'call_000_ApplyStyleToRange', 'get_StartRow', 'get_StartColumn', 'get_EndRow',
        'get_EndColumn', 'get_ListColumns', 'get_ShowHeaderRow', 'set_ShowHeaderRow',
        'get_ShowTotals', 'set_ShowTotals', 'get_DataRange', 'get_QueryTable', 'get_DataSourceType',
        'get_AutoFilter', 'get_DisplayName', 'set_DisplayName', 'get_Comment', 'set_Comment',
        'get_ShowTableStyleFirstColumn', 'set_ShowTableStyleFirstColumn',
        'get_ShowTableStyleLastColumn', 'set_ShowTableStyleLastColumn',
        'get_ShowTableStyleRowStripes', 'set_ShowTableStyleRowStripes',
        'get_ShowTableStyleColumnStripes', 'set_ShowTableStyleColumnStripes', 'get_TableStyleType',
        'set_TableStyleType', 'get_TableStyleName', 'set_TableStyleName', 'get_XmlMap',
        'get_AlternativeText', 'set_AlternativeText', 'get_AlternativeDescription',
        'set_AlternativeDescription'],
    'ListObjectCollection': [
        'call_000_Add', 'call_001_Add', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_UpdateColumnName', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'TableStyle': [
        'get_Name', 'get_TableStyleElements'],
    'TableStyleCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_AddTableStyle', 'call_000_AddPivotTableStyle', 'call_000_GetBuiltinTableStyle',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'TableStyleElement': [
        'call_000_GetElementStyle', 'call_000_SetElementStyle', 'get_Size', 'set_Size', 'get_Type'],
    'TableStyleElementCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'TableToRangeOptions': [
        'ctor_000_TableToRangeOptions', 'get_LastRow', 'set_LastRow'],
    'Timeline': [
        'get_Caption', 'set_Caption', 'get_Name', 'set_Name', 'get_LeftPixel', 'set_LeftPixel',
        'get_TopPixel', 'set_TopPixel', 'get_WidthPixel', 'set_WidthPixel', 'get_HeightPixel',
        'set_HeightPixel'],
    'TimelineCollection': [
        'call_000_Add', 'call_001_Add', 'call_002_Add', 'call_003_Add', 'call_004_Add',
        'call_005_Add', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
}

# How many entry points each type's proxy binds, services included.
COUNTS = {
    'Slicer': 54, 'SlicerCache': 11, 'SlicerCacheItem': 8, 'SlicerCacheItemCollection': 15,
    'SlicerCollection': 24,
    'ListColumn': 20, 'ListColumnCollection': 15, 'ListObject': 49, 'ListObjectCollection': 18,
    'TableStyle': 7, 'TableStyleCollection': 18, 'TableStyleElement': 10, 'TableStyleElementCollection': 16,
    'TableToRangeOptions': 8,
    'Timeline': 17, 'TimelineCollection': 21,
}

# What the three modules state together.
TYPES, ENTRY_POINTS = 16, 311
# The binding types of these namespaces are this module's types' alone.
NAMESPACES = ['.WrpNs_Slicers.', '.WrpNs_Tables.', '.WrpNs_Timelines.']
# Binding types told apart by their id only: each stem and how many share it.
STEMS = [('WrpCs_ListColu', 2), ('WrpCs_ListObje', 2), ('WrpCs_Slicer', 1), ('WrpCs_SlicerCa', 3),
         ('WrpCs_SlicerCo', 1), ('WrpCs_TableSty', 4), ('WrpCs_TableToR', 1), ('WrpCs_Timeline', 2)]
