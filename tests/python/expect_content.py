"""Expected host proxies of the worksheet-content types of vornal.zaviz
(comments, ranges, rows, names, hyperlinks, page setup, protection, outline,
panes, error checks, external links, query tables, scenarios), as their
host halves state them: each type's binding type, the entry points its proxy
binds, in binding order, and the counts stated. Plain data for the tests,
held apart from bindings/."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz'

# The five services that end every class's proxy.
B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']

TYPES = 31
ENTRY_POINTS = 705

BINDINGS = {
    'Comment': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Comment_887196B7',
    'CommentCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_CommentC_F63478F7',
    'ErrorCheckOption': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_ErrorChe_FEDC199F',
    'ErrorCheckOptionCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_ErrorChe_C0CDD488',
    'ExternalLink': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_External_FEF1314E',
    'ExternalLinkCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_External_C072FCC5',
    'HeaderFooterCommand': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_HeaderFo_A66CF538',
    'HorizontalPageBreak': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Horizont_5189FE62',
    'HorizontalPageBreakCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Horizont_9F7F375B',
    'Hyperlink': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Hyperlin_35864FCA',
    'HyperlinkCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Hyperlin_7BC149BE',
    'Name': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Name_AC41565C',
    'NameCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_NameColl_122BD538',
    'Outline': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Outline_8BD6545E',
    'PageSetup': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_PageSetu_5787BECB',
    'PaneCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_PaneColl_7FAB2FAB',
    'ProtectedRange': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Protecte_D6B1EFD9',
    'ProtectedRangeCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Protecte_B8B60824',
    'Protection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Protecti_E82F90DE',
    'QueryTable': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_QueryTab_1FAE5656',
    'QueryTableCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_QueryTab_0116A463',
    'Range': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Range_64F7D7B5',
    'RangeCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_RangeCol_EA8A4204',
    'ReferredArea': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Referred_014B3EDB',
    'ReferredAreaCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Referred_AF923CB8',
    'Row': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Row_71C82E40',
    'RowCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_RowColle_7F77575D',
    'Scenario': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Scenario_358AAB90',
    'ScenarioCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Scenario_7B05FB03',
    'ScenarioInputCell': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Scenario_FD4763D1',
    'ScenarioInputCellCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_Scenario_23C205B0',
}

# Every entry point but the five services, in binding order.
ORDERS = {
    'Comment': [
        'call_000_FormatCharacters', 'call_000_Characters', 'call_000_GetCharacters', 'get_Author',
        'set_Author', 'get_CommentShape', 'get_Row', 'get_Column', 'get_IsThreadedComment',
        'get_ThreadedComments', 'get_Note', 'set_Note', 'get_HtmlNote', 'set_HtmlNote', 'get_Font',
        'get_IsVisible', 'set_IsVisible', 'get_TextOrientationType', 'set_TextOrientationType',
        'get_TextHorizontalAlignment', 'set_TextHorizontalAlignment', 'get_TextVerticalAlignment',
        'set_TextVerticalAlignment', 'get_AutoSize', 'set_AutoSize', 'get_HeightCM', 'set_HeightCM',
        'get_WidthCM', 'set_WidthCM', 'get_Width', 'set_Width', 'get_Height', 'set_Height', 'get_WidthInch',
        'set_WidthInch', 'get_HeightInch', 'set_HeightInch'],
    'CommentCollection': [
        'call_000_AddThreadedComment', 'call_001_AddThreadedComment', 'call_000_GetThreadedComments',
        'call_001_GetThreadedComments', 'call_000_Add', 'call_001_Add', 'call_000_RemoveAt',
        'call_001_RemoveAt', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_BinarySearch',
        'get_Capacity', 'set_Capacity'],
    'ErrorCheckOption': [
        'call_000_IsErrorCheck', 'call_000_SetErrorCheck', 'call_000_GetCountOfRange', 'call_000_AddRange',
        'call_000_GetRange', 'call_000_RemoveRange'],
    'ErrorCheckOptionCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf',
        'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add', 'call_000_BinarySearch', 'get_Capacity',
        'set_Capacity'],
    'ExternalLink': [
        'call_000_AddExternalName', 'get_Type', 'get_OriginalDataSource', 'set_OriginalDataSource',
        'get_DataSource', 'set_DataSource', 'get_IsReferred', 'get_IsVisible'],
    'ExternalLinkCollection': [
        'call_000_Add', 'call_001_Add', 'call_000_Clear', 'call_001_Clear', 'call_000_RemoveAt',
        'call_001_RemoveAt', 'get_Count', 'btp_SqGetItem'],
    'HeaderFooterCommand': [
        'get_Type', 'get_Font', 'get_Text'],
    'HorizontalPageBreak': [
        'get_StartColumn', 'get_EndColumn', 'get_Row'],
    'HorizontalPageBreakCollection': [
        'call_000_Add', 'call_001_Add', 'call_002_Add', 'call_003_Add', 'call_000_CopyTo', 'call_001_CopyTo',
        'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf',
        'call_002_LastIndexOf', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'Hyperlink': [
        'call_000_Delete', 'get_Address', 'set_Address', 'get_TextToDisplay', 'set_TextToDisplay', 'get_Area',
        'get_ScreenTip', 'set_ScreenTip', 'get_LinkType'],
    'HyperlinkCollection': [
        'call_000_Add', 'call_001_Add', 'call_002_Add', 'call_000_CopyTo', 'call_001_CopyTo',
        'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf',
        'call_002_LastIndexOf', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'Name': [
        'call_000_GetRefersTo', 'call_001_GetRefersTo', 'call_000_GetRanges', 'call_001_GetRanges',
        'call_000_GetRange', 'call_001_GetRange', 'call_002_GetRange', 'call_000_SetRefersTo',
        'call_000_GetReferredAreas', 'get_Comment', 'set_Comment', 'get_Text', 'set_Text', 'get_FullText',
        'get_RefersTo', 'set_RefersTo', 'get_R1C1RefersTo', 'set_R1C1RefersTo', 'get_IsReferred',
        'get_IsVisible', 'set_IsVisible', 'get_SheetIndex', 'set_SheetIndex'],
    'NameCollection': [
        'call_000_Get', 'call_001_Get', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_Add', 'call_000_Filter', 'call_000_RemoveDuplicateNames', 'call_000_BinarySearch',
        'get_Capacity', 'set_Capacity'],
    'Outline': [
        'get_SummaryRowBelow', 'set_SummaryRowBelow', 'get_SummaryColumnRight', 'set_SummaryColumnRight'],
    'PageSetup': [
        'call_000_GetPicture', 'call_001_GetPicture', 'call_000_Copy', 'call_000_SetFitToPages',
        'call_000_CustomPaperSize', 'call_000_ClearHeaderFooter', 'call_000_GetHeader', 'call_000_GetCommands',
        'call_000_GetFooter', 'call_000_SetHeader', 'call_000_SetFooter', 'call_000_SetEvenHeader',
        'call_000_GetEvenHeader', 'call_000_SetEvenFooter', 'call_000_GetEvenFooter',
        'call_000_SetFirstPageHeader', 'call_000_GetFirstPageHeader', 'call_000_SetFirstPageFooter',
        'call_000_GetFirstPageFooter', 'call_000_SetHeaderPicture', 'call_000_SetFooterPicture',
        'call_000_SetPicture', 'get_ODSPageBackground', 'get_PrintArea', 'set_PrintArea',
        'get_PrintTitleColumns', 'set_PrintTitleColumns', 'get_PrintTitleRows', 'set_PrintTitleRows',
        'get_BlackAndWhite', 'set_BlackAndWhite', 'get_CenterHorizontally', 'set_CenterHorizontally',
        'get_CenterVertically', 'set_CenterVertically', 'get_PrintDraft', 'set_PrintDraft', 'get_FooterMargin',
        'set_FooterMargin', 'get_FooterMarginInch', 'set_FooterMarginInch', 'get_HeaderMargin',
        'set_HeaderMargin', 'get_HeaderMarginInch', 'set_HeaderMarginInch', 'get_PrinterSettings',
        'set_PrinterSettings', 'get_LeftMargin', 'set_LeftMargin', 'get_LeftMarginInch', 'set_LeftMarginInch',
        'get_RightMargin', 'set_RightMargin', 'get_RightMarginInch', 'set_RightMarginInch', 'get_TopMargin',
        'set_TopMargin', 'get_TopMarginInch', 'set_TopMarginInch', 'get_BottomMargin', 'set_BottomMargin',
        'get_BottomMarginInch', 'set_BottomMarginInch', 'get_FirstPageNumber', 'set_FirstPageNumber',
        'get_FitToPagesTall', 'set_FitToPagesTall', 'get_FitToPagesWide', 'set_FitToPagesWide',
        'get_IsPercentScale', 'set_IsPercentScale', 'get_Order', 'set_Order', 'get_IsAutomaticPaperSize',
        'get_PaperSize', 'set_PaperSize', 'get_PaperWidth', 'get_PaperHeight', 'get_Orientation',
        'set_Orientation', 'get_PrintComments', 'set_PrintComments', 'get_PrintErrors', 'set_PrintErrors',
        'get_PrintHeadings', 'set_PrintHeadings', 'get_PrintGridlines', 'set_PrintGridlines', 'get_Zoom',
        'set_Zoom', 'get_IsAutoFirstPageNumber', 'set_IsAutoFirstPageNumber', 'get_PrintQuality',
        'set_PrintQuality', 'get_PrintCopies', 'set_PrintCopies', 'get_IsHFDiffOddEven', 'set_IsHFDiffOddEven',
        'get_IsHFDiffFirst', 'set_IsHFDiffFirst', 'get_IsHFScaleWithDoc', 'set_IsHFScaleWithDoc',
        'get_IsHFAlignMargins', 'set_IsHFAlignMargins'],
    'PaneCollection': [
        'get_FirstVisibleRowOfBottomPane', 'set_FirstVisibleRowOfBottomPane',
        'get_FirstVisibleColumnOfRightPane', 'set_FirstVisibleColumnOfRightPane', 'get_AcitvePaneType',
        'set_AcitvePaneType'],
    'ProtectedRange': [
        'call_000_GetAreas', 'call_000_AddArea', 'get_Name', 'set_Name', 'get_CellArea',
        'get_IsProtectedWithPassword', 'get_Password', 'set_Password', 'get_SecurityDescriptor',
        'set_SecurityDescriptor'],
    'ProtectedRangeCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf',
        'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add', 'call_000_BinarySearch', 'get_Capacity',
        'set_Capacity'],
    'Protection': [
        'call_000_Copy', 'call_000_GetPasswordHash', 'call_000_VerifyPassword', 'get_AllowDeletingColumn',
        'set_AllowDeletingColumn', 'get_IsDeletingColumnsAllowed', 'set_IsDeletingColumnsAllowed',
        'get_AllowDeletingRow', 'set_AllowDeletingRow', 'get_IsDeletingRowsAllowed',
        'set_IsDeletingRowsAllowed', 'get_AllowFiltering', 'set_AllowFiltering', 'get_IsFilteringAllowed',
        'set_IsFilteringAllowed', 'get_AllowFormattingCell', 'set_AllowFormattingCell',
        'get_IsFormattingZavizAllowed', 'set_IsFormattingZavizAllowed', 'get_AllowFormattingColumn',
        'set_AllowFormattingColumn', 'get_IsFormattingColumnsAllowed', 'set_IsFormattingColumnsAllowed',
        'get_AllowFormattingRow', 'set_AllowFormattingRow', 'get_IsFormattingRowsAllowed',
        'set_IsFormattingRowsAllowed', 'get_AllowInsertingColumn', 'set_AllowInsertingColumn',
        'get_IsInsertingColumnsAllowed', 'set_IsInsertingColumnsAllowed', 'get_AllowInsertingHyperlink',
        'set_AllowInsertingHyperlink', 'get_IsInsertingHyperlinksAllowed', 'set_IsInsertingHyperlinksAllowed',
        'get_AllowInsertingRow', 'set_AllowInsertingRow', 'get_IsInsertingRowsAllowed',
        'set_IsInsertingRowsAllowed', 'get_AllowSorting', 'set_AllowSorting', 'get_IsSortingAllowed',
        'set_IsSortingAllowed', 'get_AllowUsingPivotTable', 'set_AllowUsingPivotTable',
        'get_IsUsingPivotTablesAllowed', 'set_IsUsingPivotTablesAllowed', 'get_AllowEditingContent',
        'set_AllowEditingContent', 'get_IsEditingContentsAllowed', 'set_IsEditingContentsAllowed',
        'get_AllowEditingObject', 'set_AllowEditingObject', 'get_IsEditingObjectsAllowed',
        'set_IsEditingObjectsAllowed', 'get_AllowEditingScenario', 'set_AllowEditingScenario',
        'get_IsEditingScenariosAllowed', 'set_IsEditingScenariosAllowed', 'get_Password', 'set_Password',
        'get_IsProtectedWithPassword', 'get_AllowSelectingLockedCell', 'set_AllowSelectingLockedCell',
        'get_IsSelectingLockedZavizAllowed', 'set_IsSelectingLockedZavizAllowed',
        'get_AllowSelectingUnlockedCell', 'set_AllowSelectingUnlockedCell',
        'get_IsSelectingUnlockedZavizAllowed', 'set_IsSelectingUnlockedZavizAllowed'],
    'QueryTable': [
        'get_ConnectionId', 'get_ExternalConnection', 'get_Name', 'get_ResultRange', 'get_PreserveFormatting',
        'set_PreserveFormatting', 'get_AdjustColumnWidth', 'set_AdjustColumnWidth'],
    'QueryTableCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf',
        'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'Range': [
        'call_000_AutoFill', 'call_001_AutoFill', 'call_000_SetStyle', 'call_001_SetStyle',
        'call_000_SetOutlineBorders', 'call_001_SetOutlineBorders', 'call_002_SetOutlineBorders',
        'call_000_SetOutlineBorder', 'call_001_SetOutlineBorder', 'call_000_Copy', 'call_001_Copy',
        'call_000_GetEnumerator', 'call_000_IsIntersect', 'call_000_Intersect', 'call_000_Union',
        'call_000_Merge', 'call_000_UnMerge', 'call_000_PutValue', 'call_000_ApplyStyle',
        'call_000_SetInsideBorders', 'call_000_MoveTo', 'call_000_CopyData', 'call_000_CopyValue',
        'call_000_CopyStyle', 'call_000_GetCellOrNull', 'call_000_GetOffset', 'get_CurrentRegion',
        'get_Hyperlinks', 'get_RowCount', 'get_ColumnCount', 'get_CellCount', 'get_Name', 'set_Name',
        'get_RefersTo', 'get_Address', 'get_Left', 'get_Top', 'get_Width', 'get_Height', 'get_FirstRow',
        'get_FirstColumn', 'get_Value', 'set_Value', 'get_ColumnWidth', 'set_ColumnWidth', 'get_RowHeight',
        'set_RowHeight', 'get_EntireColumn', 'get_EntireRow', 'get_Worksheet'],
    'RangeCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf',
        'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add', 'call_000_BinarySearch', 'get_Capacity',
        'set_Capacity'],
    'ReferredArea': [
        'call_000_GetValues', 'call_001_GetValues', 'call_000_GetValue', 'call_001_GetValue',
        'get_IsExternalLink', 'get_ExternalFileName', 'get_SheetName', 'get_IsArea', 'get_EndColumn',
        'get_StartColumn', 'get_EndRow', 'get_StartRow'],
    'ReferredAreaCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf',
        'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'Row': [
        'call_000_GetCellByIndex', 'call_000_GetEnumerator', 'call_000_GetCellOrNull', 'call_000_GetStyle',
        'call_000_SetStyle', 'call_000_CopySettings', 'call_000_ApplyStyle', 'call_000_Equals', 'get_IsBlank',
        'get_IsCollapsed', 'set_IsCollapsed', 'get_Height', 'set_Height', 'get_IsHidden', 'set_IsHidden',
        'get_Index', 'get_GroupLevel', 'set_GroupLevel', 'get_IsHeightMatched', 'set_IsHeightMatched',
        'get_Style', 'get_HasCustomStyle', 'get_FirstCell', 'get_FirstDataCell', 'get_LastCell',
        'get_LastDataCell', 'btp_SqGetItem'],
    'RowCollection': [
        'call_000_GetEnumerator', 'call_000_GetRowByIndex', 'call_000_Clear', 'call_000_RemoveAt', 'get_Count',
        'btp_SqGetItem'],
    'Scenario': [
        'get_Comment', 'set_Comment', 'get_Name', 'set_Name', 'get_User', 'get_IsHidden', 'set_IsHidden',
        'get_IsLocked', 'set_IsLocked', 'get_InputZaviz'],
    'ScenarioCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf',
        'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add', 'call_000_BinarySearch',
        'get_ActiveIndex', 'set_ActiveIndex', 'get_LastSelected', 'set_LastSelected', 'get_Capacity',
        'set_Capacity'],
    'ScenarioInputCell': [
        'get_Row', 'get_Column', 'get_Name', 'get_Value', 'set_Value', 'get_IsDeleted', 'set_IsDeleted'],
    'ScenarioInputCellCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf',
        'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add', 'call_000_BinarySearch', 'get_Capacity',
        'set_Capacity'],
}

# How many entry points each type's proxy binds (its five services included).
COUNTS = {
    'Comment': 42,
    'CommentCollection': 23,
    'ErrorCheckOption': 11,
    'ErrorCheckOptionCollection': 16,
    'ExternalLink': 13,
    'ExternalLinkCollection': 13,
    'HeaderFooterCommand': 8,
    'HorizontalPageBreak': 8,
    'HorizontalPageBreakCollection': 19,
    'Hyperlink': 14,
    'HyperlinkCollection': 18,
    'Name': 28,
    'NameCollection': 20,
    'Outline': 9,
    'PageSetup': 109,
    'PaneCollection': 11,
    'ProtectedRange': 15,
    'ProtectedRangeCollection': 16,
    'Protection': 75,
    'QueryTable': 13,
    'QueryTableCollection': 15,
    'Range': 55,
    'RangeCollection': 16,
    'ReferredArea': 17,
    'ReferredAreaCollection': 15,
    'Row': 32,
    'RowCollection': 11,
    'Scenario': 15,
    'ScenarioCollection': 20,
    'ScenarioInputCell': 12,
    'ScenarioInputCellCollection': 16,
}

# The list collections and their element classes.
LISTS = {
    'CommentCollection': 'Comment',
    'ErrorCheckOptionCollection': 'ErrorCheckOption',
    'HorizontalPageBreakCollection': 'HorizontalPageBreak',
    'HyperlinkCollection': 'Hyperlink',
    'NameCollection': 'Name',
    'ProtectedRangeCollection': 'ProtectedRange',
    'QueryTableCollection': 'QueryTable',
    'RangeCollection': 'Range',
    'ReferredAreaCollection': 'ReferredArea',
    'ScenarioCollection': 'Scenario',
    'ScenarioInputCellCollection': 'ScenarioInputCell',
}
