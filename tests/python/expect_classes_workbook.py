"""Expected host proxies of the workbook classes of vornal.zaviz: the binding
type of each class, the number of entry points its proxy binds, and the
member order where it is listed in full (for the three biggest classes its
first and last members). The project's own record of what each proxy binds:
plain data for the tests, kept apart from bindings/ so that a fault of the
generator cannot hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz'

B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']

BINDINGS = {
    'Workbook': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_8390C5AB',
    'WorkbookSettings': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_86CA4AD3',
    'Worksheet': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workshee_85366E53',
    'WorksheetCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workshee_6B0CD05F',
    'WorkbookDesigner': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Workbook_56BCFE53',
    'WarningInfo': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_WarningI_B7AC8842',
    'UnionRange': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_UnionRan_C75CD668',
    'Validation': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Validati_60400D60',
    'ValidationCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Validati_AEB6C9CB',
    'ThreadedComment': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Threaded_97E79F80',
    'ThreadedCommentCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Threaded_19A30742',
    'ThreadedCommentAuthor': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Threaded_BAF6A64C',
    'ThreadedCommentAuthorCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Threaded_44D9513F',
    'ThemeColor': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_ThemeCol_E75E5F6B',
    'SubtotalSetting': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Subtotal_738B878D',
    'Top10': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Top10_792FD34F',
    'Top10Filter': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Top10Fil_0127F4FA',
    'TwoColorGradient': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_TwoColor_A484FB0C',
    'VerticalPageBreak': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Vertical_659FB64B',
    'VerticalPageBreakCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Vertical_0BACF9B5',
    'XmlMap': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_XmlMap_2EF75410',
    'XmlMapCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_XmlMapCo_D071D410',
    'XmlDataBinding': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_XmlDataB_9B2FE595',
    'XmlColumnProperty': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_XmlColum_030E1705',
    'WriteProtection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_WritePro_B5279791',
}

COUNTS = {
    'Workbook': 100, 'WorkbookSettings': 144, 'Worksheet': 142, 'WorksheetCollection': 57,
    'WorkbookDesigner': 28, 'WarningInfo': 10, 'UnionRange': 34, 'Validation': 50,
    'ValidationCollection': 20, 'ThreadedComment': 13, 'ThreadedCommentCollection': 16,
    'ThreadedCommentAuthor': 11, 'ThreadedCommentAuthorCollection': 19, 'ThemeColor': 10,
    'SubtotalSetting': 9, 'Top10': 12, 'Top10Filter': 13, 'TwoColorGradient': 14, 'VerticalPageBreak': 8,
    'VerticalPageBreakCollection': 19, 'XmlMap': 9, 'XmlMapCollection': 16, 'XmlDataBinding': 6,
    'XmlColumnProperty': 6, 'WriteProtection': 12,
}

# The first and the last members of the three biggest proxies.
PREFIXES = {
    'Workbook': ['ctor_000_Workbook', 'ctor_001_Workbook', 'ctor_002_Workbook', 'ctor_003_Workbook',
                 'ctor_004_Workbook', 'ctor_005_Workbook', 'call_000_Save', 'call_001_Save', 'call_002_Save',
                 'call_003_Save', 'call_004_Save', 'call_000_Replace'],
    'WorkbookSettings': ['call_000_GetThemeFont', 'call_000_SetPageOrientationType', 'get_StreamProvider',
                         'set_StreamProvider', 'get_ResourceProvider', 'set_ResourceProvider', 'get_Author',
                         'set_Author'],
    'Worksheet': ['call_000_FreezePanes', 'call_001_FreezePanes', 'call_000_Copy'],
}
SUFFIXES = {
    'Workbook': ['get_DataMashup', 'get_RibbonXml', 'set_RibbonXml', 'get_AbsolutePath', 'set_AbsolutePath',
                 'get_DataConnections'] + B,
    'WorkbookSettings': ['get_CalculationId', 'set_CalculationId', 'get_CalcStackSize', 'set_CalcStackSize',
                         'get_RecalculateBeforeSave', 'set_RecalculateBeforeSave'] + B,
    'Worksheet': ['get_Scenarios', 'get_CellWatches'] + B,
}
# Members that follow one another somewhere inside these proxies.
RUNS = {
    'Worksheet': ['call_000_RefreshPivotTables', 'get_Protection', 'get_UniqueId', 'set_UniqueId',
                  'get_Workbook'],
    'Workbook': ['call_000_RemovePersonalInformation', 'get_Settings', 'get_Worksheets', 'get_Colors'],
}

ORDERS = {
    'UnionRange': [
        'call_000_SetOutlineBorders', 'call_001_SetOutlineBorders', 'call_000_Intersect', 'call_001_Intersect',
        'call_002_Intersect', 'call_000_Union', 'call_001_Union', 'call_002_Union',
        'call_000_Merge', 'call_000_UnMerge', 'call_000_PutValue', 'call_000_SetStyle',
        'call_000_ApplyStyle', 'call_000_Copy', 'call_000_GetEnumerator', 'get_FirstRow',
        'get_FirstColumn', 'get_RowCount', 'get_ColumnCount', 'get_Value',
        'set_Value', 'get_Name', 'set_Name', 'get_RefersTo',
        'get_HasRange', 'get_Hyperlinks', 'get_CellCount', 'get_RangeCount',
        'get_Ranges', 'btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj',
        'btp_CastAs', 'btp_IsAssignable',
    ],
    'Validation': [
        'call_000_GetFormula1', 'call_001_GetFormula1', 'call_000_GetFormula2', 'call_001_GetFormula2',
        'call_000_AddArea', 'call_001_AddArea', 'call_000_SetFormula1', 'call_000_SetFormula2',
        'call_000_GetListValue', 'call_000_AddAreas', 'call_000_RemoveArea', 'call_000_RemoveAreas',
        'call_000_RemoveACell', 'call_000_Copy', 'get_Operator', 'set_Operator',
        'get_AlertStyle', 'set_AlertStyle', 'get_Type', 'set_Type',
        'get_InputMessage', 'set_InputMessage', 'get_InputTitle', 'set_InputTitle',
        'get_ErrorMessage', 'set_ErrorMessage', 'get_ErrorTitle', 'set_ErrorTitle',
        'get_ShowInput', 'set_ShowInput', 'get_ShowError', 'set_ShowError',
        'get_IgnoreBlank', 'set_IgnoreBlank', 'get_Formula1', 'set_Formula1',
        'get_Formula2', 'set_Formula2', 'get_Value1', 'set_Value1',
        'get_Value2', 'set_Value2', 'get_InCellDropDown', 'set_InCellDropDown',
        'get_Areas', 'btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj',
        'btp_CastAs', 'btp_IsAssignable',
    ],
    'ValidationCollection': [
        'call_000_Add', 'call_001_Add', 'call_000_CopyTo', 'call_001_CopyTo',
        'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf',
        'call_002_LastIndexOf', 'call_000_RemoveACell', 'call_000_RemoveArea', 'call_000_GetValidationInCell',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity', 'btp_TypeOf',
        'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable',
    ],
    'VerticalPageBreak': [
        'get_StartRow', 'get_EndRow', 'get_Column', 'btp_TypeOf',
        'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable',
    ],
    'VerticalPageBreakCollection': [
        'call_000_Add', 'call_001_Add', 'call_002_Add', 'call_003_Add',
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_BinarySearch',
        'get_Capacity', 'set_Capacity', 'btp_TypeOf', 'btp_CastTo',
        'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable',
    ],
    'XmlMap': [
        'get_Name', 'set_Name', 'get_RootElementName', 'get_DataBinding',
        'btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs',
        'btp_IsAssignable',
    ],
    'XmlMapCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity', 'btp_TypeOf',
        'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable',
    ],
    'XmlDataBinding': [
        'get_Url', 'btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj',
        'btp_CastAs', 'btp_IsAssignable',
    ],
    'XmlColumnProperty': [
        'ctor_000_XmlColumnProperty', 'btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj',
        'btp_CastAs', 'btp_IsAssignable',
    ],
    'WriteProtection': [
        'ctor_000_WriteProtection', 'call_000_ValidatePassword', 'get_Author', 'set_Author',
        'get_RecommendReadOnly', 'set_RecommendReadOnly', 'get_IsWriteProtected', 'btp_TypeOf',
        'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable',
    ],
    'WorksheetCollection': [
        'call_000_Get', 'call_001_Get', 'call_000_Add', 'call_001_Add', 'call_002_Add',
        'call_000_RegisterAddInFunction', 'call_001_RegisterAddInFunction', 'call_000_AddCopy', 'call_001_AddCopy',
        'call_000_GetRangeByName', 'call_001_GetRangeByName', 'call_000_CopyTo', 'call_001_CopyTo',
        'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf',
        'call_002_LastIndexOf', 'call_000_CreateRange', 'call_000_CreateUnionRange', 'call_000_GetSheetByCodeName',
        'call_000_SortNames', 'call_000_SwapSheet', 'call_000_RemoveAt', 'call_000_GetNamedRanges',
        'call_000_GetNamedRangesAndTables', 'call_000_SetOleSize', 'call_000_ClearPivottables',
        'call_000_RefreshPivotTables', 'call_000_BinarySearch', 'get_WebExtensionTaskPanes', 'get_WebExtensions',
        'get_ThreadedCommentAuthors', 'get_IsRefreshAllConnections', 'set_IsRefreshAllConnections', 'get_Names',
        'get_ActiveSheetName', 'set_ActiveSheetName', 'get_ActiveSheetIndex', 'set_ActiveSheetIndex', 'get_Dxfs',
        'get_XmlMaps', 'set_XmlMaps', 'get_BuiltInDocumentProperties', 'get_CustomDocumentProperties',
        'get_OleSize', 'set_OleSize', 'get_ExternalLinks', 'get_TableStyles', 'get_RevisionLogs', 'get_Capacity',
        'set_Capacity'] + B,
    'WorkbookDesigner': [
        'ctor_000_WorkbookDesigner', 'ctor_001_WorkbookDesigner', 'call_000_SetDataSource', 'call_001_SetDataSource',
        'call_000_Process', 'call_001_Process', 'call_002_Process', 'call_000_ClearDataSource',
        'call_000_GetSmartMarkers', 'get_Workbook', 'set_Workbook', 'get_RepeatFormulasWithSubtotal',
        'set_RepeatFormulasWithSubtotal', 'get_UpdateEmptyStringAsNull', 'set_UpdateEmptyStringAsNull',
        'get_UpdateReference', 'set_UpdateReference', 'get_CalculateFormula', 'set_CalculateFormula',
        'get_CallBack', 'set_CallBack', 'get_LineByLine', 'set_LineByLine'] + B,
    'WarningInfo': ['get_WarningType', 'get_Description', 'get_ErrorObject', 'get_CorrectedObject',
                    'set_CorrectedObject'] + B,
    'ThreadedComment': ['get_Row', 'get_Column', 'get_Notes', 'set_Notes', 'get_Author', 'set_Author',
                        'get_CreatedTime', 'set_CreatedTime'] + B,
    'ThreadedCommentCollection': ['call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
                                  'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
                                  'call_000_Add', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'] + B,
    'ThreadedCommentAuthor': ['get_Name', 'set_Name', 'get_UserId', 'set_UserId', 'get_ProviderId',
                              'set_ProviderId'] + B,
    'ThreadedCommentAuthorCollection': [
        'ctor_000_ThreadedCommentAuthorCollection', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add',
        'call_000_BinarySearch', 'get_CurrentPerson', 'set_CurrentPerson', 'get_Capacity', 'set_Capacity'] + B,
    'ThemeColor': ['ctor_000_ThemeColor', 'get_ColorType', 'set_ColorType', 'get_Tint', 'set_Tint'] + B,
    'SubtotalSetting': ['get_GroupBy', 'get_SubtotalFunction', 'get_TotalList', 'get_SummaryBelowData'] + B,
    'Top10': ['ctor_000_Top10', 'get_IsPercent', 'set_IsPercent', 'get_IsBottom', 'set_IsBottom', 'get_Rank',
              'set_Rank'] + B,
    'Top10Filter': ['get_IsTop', 'set_IsTop', 'get_IsPercent', 'set_IsPercent', 'get_Items', 'set_Items',
                    'get_Criteria', 'set_Criteria'] + B,
    'TwoColorGradient': ['ctor_000_TwoColorGradient', 'get_Color1', 'set_Color1', 'get_Color2', 'set_Color2',
                         'get_GradientStyleType', 'set_GradientStyleType', 'get_Variant', 'set_Variant'] + B,
}
