"""Expected host proxies of the cell and calculation classes of vornal.zaviz,
as their specifications state them: the binding type of each class, the
number of entry points its proxy binds and, where the member order matters
most (the struct form, the static-member form, the indexer), the members in
order. Plain data for the tests, held apart from bindings/."""

B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']
NS = 'WrpNs_Vornal.WrpNs_Zaviz.'

BINDINGS = {
    'Daror': NS + 'WrpCs_Zaviz_968CBA03',
    'Cell': NS + 'WrpCs_Cell_5539E32F',
    'CellArea': NS + 'WrpCs_CellArea_FAC80651',
    'DazuzOdadar': NS + 'WrpCs_ZavizHel_68546835',
    'Column': NS + 'WrpCs_Column_BD541765',
    'ColumnCollection': NS + 'WrpCs_ColumnCo_E38E5889',
    'ZavizFactory': NS + 'WrpCs_ZavizFac_3AF58828',
    'ZavizDataTableFactory': NS + 'WrpCs_ZavizDat_FCE68855',
    'ZavizException': NS + 'WrpCs_ZavizExc_F9690917',
    'AbstractCalculationEngine': NS + 'WrpCs_Abstract_3C00423B',
    'CalculationData': NS + 'WrpCs_Calculat_1ADD0F33',
    'CalculationCell': NS + 'WrpCs_Calculat_A4896B65',
    'AbstractCalculationMonitor': NS + 'WrpCs_Abstract_7658D53C',
    'AbstractInterruptMonitor': NS + 'WrpCs_Abstract_A88B809B',
    'CellWatch': NS + 'WrpCs_CellWatc_FCEBCFD0',
    'CellWatchCollection': NS + 'WrpCs_CellWatc_42389AF5',
    'AutoFilter': NS + 'WrpCs_AutoFilt_5C944889',
    'ColorFilter': NS + 'WrpCs_ColorFil_DEDACF1B',
    'Border': NS + 'WrpCs_Border_CF0B0F3E',
    'BorderCollection': NS + 'WrpCs_BorderCo_1174823A',
    'ZavizColor': NS + 'WrpCs_ZavizCol_238A7EDE',
    'AboveAverage': NS + 'WrpCs_AboveAve_4761F946',
    'ColorScale': NS + 'WrpCs_ColorSca_D6C19151',
}

COUNTS = {
    'Daror': 186, 'Cell': 107, 'CellArea': 17, 'DazuzOdadar': 37, 'Column': 19, 'ColumnCollection': 17,
    'ZavizFactory': 7, 'ZavizDataTableFactory': 12, 'ZavizException': 6, 'AbstractCalculationEngine': 8,
    'CalculationData': 16, 'CalculationCell': 11, 'AbstractCalculationMonitor': 11, 'AbstractInterruptMonitor': 7,
    'CellWatch': 12, 'CellWatchCollection': 18, 'AutoFilter': 31, 'ColorFilter': 8, 'Border': 13,
    'BorderCollection': 11, 'ZavizColor': 19, 'AboveAverage': 12, 'ColorScale': 16,
}
TOTAL = 601

ORDERS = {
    'CellArea': ['ctor_000_CellArea', 'call_000_CreateCellArea', 'call_001_CreateCellArea', 'call_000_CompareTo',
                 'get_StartRow', 'set_StartRow', 'get_EndRow', 'set_EndRow', 'get_StartColumn', 'set_StartColumn',
                 'get_EndColumn', 'set_EndColumn'] + B,
    'DazuzOdadar': ['call_000_CreateSafeSheetName', 'call_001_CreateSafeSheetName', 'call_000_GetTextWidth',
                    'call_000_GetVersion', 'call_000_CellNameToIndex', 'call_000_CellIndexToName',
                    'call_000_ColumnIndexToName', 'call_000_ColumnNameToIndex', 'call_000_RowIndexToName',
                    'call_000_RowNameToIndex', 'call_000_ConvertR1C1FormulaToA1', 'call_000_ConvertA1FormulaToR1C1',
                    'call_000_GetDateTimeFromDouble', 'call_000_GetDoubleFromDateTime', 'call_000_GetUsedColors',
                    'call_000_AddAddInFunction', 'call_000_MergeFiles', 'call_000_InitForDotNetCore',
                    'getsa_SignificantDigits', 'setsa_SignificantDigits', 'getsa_DPI', 'setsa_DPI',
                    'getsa_StartupPath', 'setsa_StartupPath', 'getsa_AltStartPath', 'setsa_AltStartPath',
                    'getsa_LibraryPath', 'setsa_LibraryPath', 'getsa_CustomImplementationFactory',
                    'setsa_CustomImplementationFactory', 'getsa_IsCloudPlatform', 'setsa_IsCloudPlatform'] + B,
    'Column': ['call_000_ApplyStyle', 'call_000_GetStyle', 'call_000_SetStyle', 'get_Index', 'get_Width',
               'set_Width', 'get_GroupLevel', 'set_GroupLevel', 'get_IsHidden', 'set_IsHidden', 'get_HasCustomStyle',
               'get_Style', 'get_IsCollapsed', 'set_IsCollapsed'] + B,
}

# The first members of Daror's proxy (its groups begin), and its last ones:
# the properties' end, the indexer, the services.
DAROR_PREFIX = ['call_000_CreateRange', 'call_001_CreateRange', 'call_002_CreateRange', 'call_003_CreateRange',
                'call_000_Get', 'call_001_Get']
DAROR_SUFFIX = ['get_Columns', 'get_Ranges', 'get_LastCell', 'get_MaxDisplayRange', 'get_FirstCell',
                'btp_SqGetItem'] + B

# The static settings of DazuzOdadar, in the order they are installed.
STATIC_FIELDS = ['significant_digits', 'dpi', 'startup_path', 'alt_start_path', 'library_path',
                 'custom_implementation_factory', 'is_cloud_platform']
