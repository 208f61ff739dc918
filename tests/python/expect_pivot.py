"""Expected host proxies of the types of vornal.zaviz.pivot and of
PivotGlobalizationSettings (vornal.zaviz.settings): each type's binding
type, the entry points its proxy binds, in binding order, and the counts
stated. The project's own record of what each proxy binds: plain data for
the tests, kept apart from bindings/ so that a fault of the generator cannot
hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz'

# The five services that end every class's proxy.
B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']

MODULES = {
    'pivot': ['PivotArea', 'PivotAreaFilter', 'PivotAreaFilterCollection', 'PivotField', 'PivotFieldCollection', 'PivotFilter', 'PivotFilterCollection', 'PivotFormatCondition', 'PivotFormatConditionCollection', 'PivotItem', 'PivotItemCollection', 'PivotPageFields', 'PivotTable', 'PivotTableCollection', 'PivotTableFormat', 'PivotTableFormatCollection', 'SxRng'],
    'settings': ['PivotGlobalizationSettings'],
}

BINDINGS = {
    'PivotArea': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotAre_E2B4E58E',
    'PivotAreaFilter': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotAre_FA41ED18',
    'PivotAreaFilterCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotAre_846D8A93',
    'PivotField': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotFie_FF503923',
    'PivotFieldCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotFie_A12743AE',
    'PivotFilter': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotFil_C502DFC8',
    'PivotFilterCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotFil_AB7DC2E9',
    'PivotFormatCondition': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotFor_65E0958E',
    'PivotFormatConditionCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotFor_0B3D8250',
    'PivotItem': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotIte_2001AEBD',
    'PivotItemCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotIte_6E210F05',
    'PivotPageFields': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotPag_1F323A3D',
    'PivotTable': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotTab_1344F7D2',
    'PivotTableCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotTab_5DF1A988',
    'PivotTableFormat': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotTab_50E28895',
    'PivotTableFormatCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_PivotTab_BE05F747',
    'SxRng': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Pivot.WrpCs_SxRng_29AA5AFC',
    'PivotGlobalizationSettings': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Settings.WrpCs_PivotGlo_B459400F',
}

# Every entry point but the five services, in binding order.
ORDERS = {
    'PivotArea': [
        'ctor_000_PivotArea', 'call_000_Select', 'get_Filters', 'get_OnlyData', 'set_OnlyData',
        'get_OnlyLabel', 'set_OnlyLabel', 'get_IsRowGrandIncluded', 'set_IsRowGrandIncluded',
        'get_IsColumnGrandIncluded', 'set_IsColumnGrandIncluded', 'get_AxisType', 'set_AxisType',
        'get_RuleType', 'set_RuleType', 'get_IsOutline', 'set_IsOutline'],
    'PivotAreaFilter': [
        'ctor_000_PivotAreaFilter', 'call_000_IsSubtotalSet', 'call_000_SetSubtotals', 'get_Selected',
        'set_Selected'],
    'PivotAreaFilterCollection': [
        'ctor_000_PivotAreaFilterCollection', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'PivotField': [
        'call_000_HideItem', 'call_001_HideItem', 'call_000_GetPivotFilterByType',
        'call_000_GetPivotFilters', 'call_000_InitPivotItems', 'call_000_GetCalculatedFieldFormula',
        'call_000_SetSubtotals', 'call_000_GetSubtotals', 'call_000_IsHiddenItem',
        'call_000_IsHiddenItemDetail', 'call_000_HideItemDetail', 'call_000_HideDetail',
        'call_000_AddCalculatedItem', 'get_PivotItems', 'get_Range', 'get_IsCalculatedField',
        'get_BaseIndex', 'set_BaseIndex', 'get_Position', 'get_Name', 'get_DisplayName',
        'set_DisplayName', 'get_IsAutoSubtotals', 'set_IsAutoSubtotals', 'get_DragToColumn',
        'set_DragToColumn', 'get_DragToHide', 'set_DragToHide', 'get_DragToRow', 'set_DragToRow',
        'get_DragToPage', 'set_DragToPage', 'get_DragToData', 'set_DragToData',
        'get_IsMultipleItemSelectionAllowed', 'set_IsMultipleItemSelectionAllowed',
        'get_IsRepeatItemLabels', 'set_IsRepeatItemLabels', 'get_IsIncludeNewItemsInFilter',
        'set_IsIncludeNewItemsInFilter', 'get_IsInsertPageBreaksBetweenItems',
        'set_IsInsertPageBreaksBetweenItems', 'get_ShowAllItems', 'set_ShowAllItems',
        'get_NonAutoSortDefault', 'set_NonAutoSortDefault', 'get_IsAutoSort', 'set_IsAutoSort',
        'get_IsAscendSort', 'set_IsAscendSort', 'get_AutoSortField', 'set_AutoSortField',
        'get_IsAutoShow', 'set_IsAutoShow', 'get_IsAscendShow', 'set_IsAscendShow', 'get_AutoShowCount',
        'set_AutoShowCount', 'get_AutoShowField', 'set_AutoShowField', 'get_Function', 'set_Function',
        'get_DataDisplayFormat', 'set_DataDisplayFormat', 'get_BaseFieldIndex', 'set_BaseFieldIndex',
        'get_BaseItemPosition', 'set_BaseItemPosition', 'get_BaseItemIndex', 'set_BaseItemIndex',
        'get_CurrentPageItem', 'set_CurrentPageItem', 'get_Number', 'set_Number', 'get_InsertBlankRow',
        'set_InsertBlankRow', 'get_ShowSubtotalAtTop', 'set_ShowSubtotalAtTop', 'get_ShowInOutlineForm',
        'set_ShowInOutlineForm', 'get_NumberFormat', 'set_NumberFormat', 'get_Items',
        'get_OriginalItems', 'get_ItemCount', 'get_ShowCompact', 'set_ShowCompact'],
    'PivotFieldCollection': [
        'call_000_AddByBaseIndex', 'call_000_Add', 'call_000_Clear', 'get_Type', 'get_Count',
        'btp_SqGetItem'],
    'PivotFilter': [
        'get_AutoFilter', 'get_FilterType', 'get_FieldIndex', 'get_Value1', 'set_Value1', 'get_Value2',
        'set_Value2', 'get_MeasureFldIndex', 'set_MeasureFldIndex', 'get_MemberPropertyFieldIndex',
        'set_MemberPropertyFieldIndex', 'get_Name', 'set_Name', 'get_EvaluationOrder',
        'set_EvaluationOrder'],
    'PivotFilterCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add',
        'call_000_ClearFilter', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'PivotFormatCondition': [
        'call_000_AddDataAreaCondition', 'call_001_AddDataAreaCondition',
        'call_000_AddRowAreaCondition', 'call_001_AddRowAreaCondition',
        'call_000_AddColumnAreaCondition', 'call_001_AddColumnAreaCondition',
        'call_000_SetConditionalAreas', 'get_ScopeType', 'set_ScopeType', 'get_RuleType',
        'set_RuleType', 'get_FormatConditions'],
    'PivotFormatConditionCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'PivotItem': [
        'call_000_Move', 'call_000_GetStringValue', 'call_000_GetDoubleValue',
        'call_000_GetDateTimeValue', 'get_IsHidden', 'set_IsHidden', 'get_IsHideDetail',
        'set_IsHideDetail', 'get_Value', 'get_Name', 'get_Index', 'set_Index'],
    'PivotItemCollection': [
        'call_000_ChangeitemsOrder', 'get_Count', 'btp_SqGetItem'],
    'PivotPageFields': [
        'ctor_000_PivotPageFields', 'call_000_AddPageField', 'call_000_AddIdentify',
        'get_PageFieldCount'],
    'PivotTable': [
        'call_000_RemoveField', 'call_001_RemoveField', 'call_002_RemoveField',
        'call_000_AddFieldToArea', 'call_001_AddFieldToArea', 'call_002_AddFieldToArea',
        'call_000_AddCalculatedField', 'call_001_AddCalculatedField', 'call_000_Move', 'call_001_Move',
        'call_000_Format', 'call_001_Format', 'call_000_SetAutoGroupField',
        'call_001_SetAutoGroupField', 'call_000_SetManualGroupField', 'call_001_SetManualGroupField',
        'call_002_SetManualGroupField', 'call_003_SetManualGroupField', 'call_000_SetUngroup',
        'call_001_SetUngroup', 'call_000_CopyStyle', 'call_000_ShowReportFilterPage',
        'call_000_ShowReportFilterPageByName', 'call_000_ShowReportFilterPageByIndex',
        'call_000_Fields', 'call_000_ChangeDataSource', 'call_000_GetSource', 'call_000_RefreshData',
        'call_000_CalculateData', 'call_000_ClearData', 'call_000_CalculateRange', 'call_000_FormatAll',
        'call_000_FormatRow', 'call_000_GetHorizontalBreaks', 'call_000_ShowInCompactForm',
        'call_000_ShowInOutlineForm', 'call_000_ShowInTabularForm', 'call_000_GetCellByDisplayName',
        'call_000_GetChildren', 'get_IsExcel2003Compatible', 'set_IsExcel2003Compatible',
        'get_RefreshedByWho', 'get_RefreshDate', 'get_PivotTableStyleName', 'set_PivotTableStyleName',
        'get_PivotTableStyleType', 'set_PivotTableStyleType', 'get_ColumnFields', 'get_RowFields',
        'get_PageFields', 'get_DataFields', 'get_DataField', 'get_BaseFields', 'get_PivotFilters',
        'get_ColumnRange', 'get_RowRange', 'get_DataBodyRange', 'get_TableRange1', 'get_TableRange2',
        'get_ColumnGrand', 'set_ColumnGrand', 'get_IsGridDropZones', 'set_IsGridDropZones',
        'get_RowGrand', 'set_RowGrand', 'get_DisplayNullString', 'set_DisplayNullString',
        'get_NullString', 'set_NullString', 'get_DisplayErrorString', 'set_DisplayErrorString',
        'get_DataFieldHeaderName', 'set_DataFieldHeaderName', 'get_ErrorString', 'set_ErrorString',
        'get_IsAutoFormat', 'set_IsAutoFormat', 'get_AutofitColumnWidthOnUpdate',
        'set_AutofitColumnWidthOnUpdate', 'get_AutoFormatType', 'set_AutoFormatType',
        'get_HasBlankRows', 'set_HasBlankRows', 'get_MergeLabels', 'set_MergeLabels',
        'get_PreserveFormatting', 'set_PreserveFormatting', 'get_ShowDrill', 'set_ShowDrill',
        'get_EnableDrilldown', 'set_EnableDrilldown', 'get_EnableFieldDialog', 'set_EnableFieldDialog',
        'get_EnableFieldList', 'set_EnableFieldList', 'get_EnableWizard', 'set_EnableWizard',
        'get_SubtotalHiddenPageItems', 'set_SubtotalHiddenPageItems', 'get_GrandTotalName',
        'set_GrandTotalName', 'get_ManualUpdate', 'set_ManualUpdate', 'get_IsMultipleFieldFilters',
        'set_IsMultipleFieldFilters', 'get_MissingItemsLimit', 'set_MissingItemsLimit',
        'get_EnableDataValueEditing', 'set_EnableDataValueEditing', 'get_ShowDataTips',
        'set_ShowDataTips', 'get_ShowMemberPropertyTips', 'set_ShowMemberPropertyTips',
        'get_ShowValuesRow', 'set_ShowValuesRow', 'get_ShowEmptyCol', 'set_ShowEmptyCol',
        'get_ShowEmptyRow', 'set_ShowEmptyRow', 'get_FieldListSortAscending',
        'set_FieldListSortAscending', 'get_PrintDrill', 'set_PrintDrill', 'get_AltTextTitle',
        'set_AltTextTitle', 'get_AltTextDescription', 'set_AltTextDescription', 'get_Name', 'set_Name',
        'get_ColumnHeaderCaption', 'set_ColumnHeaderCaption', 'get_Indent', 'set_Indent',
        'get_RowHeaderCaption', 'set_RowHeaderCaption', 'get_ShowRowHeaderCaption',
        'set_ShowRowHeaderCaption', 'get_CustomListSort', 'set_CustomListSort',
        'get_PivotFormatConditions', 'get_PageFieldOrder', 'set_PageFieldOrder',
        'get_PageFieldWrapCount', 'set_PageFieldWrapCount', 'get_Tag', 'set_Tag', 'get_SaveData',
        'set_SaveData', 'get_RefreshDataOnOpeningFile', 'set_RefreshDataOnOpeningFile',
        'get_RefreshDataFlag', 'set_RefreshDataFlag', 'get_ExternalConnectionDataSource',
        'get_DataSource', 'set_DataSource', 'get_PivotFormats', 'get_ItemPrintTitles',
        'set_ItemPrintTitles', 'get_PrintTitles', 'set_PrintTitles', 'get_DisplayImmediateItems',
        'set_DisplayImmediateItems', 'get_IsSelected', 'set_IsSelected', 'get_ShowPivotStyleRowHeader',
        'set_ShowPivotStyleRowHeader', 'get_ShowPivotStyleColumnHeader',
        'set_ShowPivotStyleColumnHeader', 'get_ShowPivotStyleRowStripes',
        'set_ShowPivotStyleRowStripes', 'get_ShowPivotStyleColumnStripes',
        'set_ShowPivotStyleColumnStripes', 'get_ShowPivotStyleLastColumn',
        'set_ShowPivotStyleLastColumn'],
    'PivotTableCollection': [
        'call_000_Add', 'call_001_Add', 'call_002_Add', 'call_003_Add', 'call_004_Add', 'call_005_Add',
        'call_006_Add', 'call_007_Add', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_RemoveAt', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'PivotTableFormat': [
        'call_000_GetStyle', 'call_000_SetStyle', 'get_PivotArea'],
    'PivotTableFormatCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add',
        'call_000_FormatArea', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'SxRng': [
        'get_IsAutoStart', 'get_IsAutoEnd', 'get_Start', 'get_End', 'get_By', 'get_GroupByTypes'],
    'PivotGlobalizationSettings': [
        'ctor_000_PivotGlobalizationSettings', 'call_000_GetTextOfTotal',
        'call_000_GetTextOfGrandTotal', 'call_000_GetTextOfMultipleItems', 'call_000_GetTextOfAll',
        'call_000_GetTextOfProtection', 'call_000_GetTextOfProtectedName',
        'call_000_GetTextOfColumnLabels', 'call_000_GetTextOfRowLabels', 'call_000_GetTextOfEmptyData',
        'call_000_GetTextOfDataFieldHeader', 'call_000_GetTextOfSubTotal'],
}

# How many entry points each type's proxy binds, services included.
COUNTS = {
    'PivotArea': 22, 'PivotAreaFilter': 10, 'PivotAreaFilterCollection': 16, 'PivotField': 92,
    'PivotFieldCollection': 11, 'PivotFilter': 20, 'PivotFilterCollection': 17, 'PivotFormatCondition': 17,
    'PivotFormatConditionCollection': 16, 'PivotItem': 17, 'PivotItemCollection': 8, 'PivotPageFields': 9,
    'PivotTable': 179, 'PivotTableCollection': 24, 'PivotTableFormat': 8, 'PivotTableFormatCollection': 17,
    'SxRng': 11, 'PivotGlobalizationSettings': 17,
}

# The totals of the 18 types together.
TYPES, ENTRY_POINTS = 18, 511
# The binding types of these namespaces are this module's types' alone.
NAMESPACES = ['.WrpNs_Pivot.', '_PivotGlo_']
