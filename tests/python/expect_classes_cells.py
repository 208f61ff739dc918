"""Expected host proxies of the cell and calculation classes of vornal.zaviz:
the binding type of each class, the number of entry points its proxy binds
and, where the member order matters most (the struct form, the static-member
form, the indexer), the members in order. The project's own record of what
each proxy binds: plain data for the tests, kept apart from bindings/ so
that a fault of the generator cannot hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz'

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
ENTRY_POINTS = 601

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
PREFIXES = {'Daror': ['call_000_CreateRange', 'call_001_CreateRange', 'call_002_CreateRange', 'call_003_CreateRange',
                      'call_000_Get', 'call_001_Get']}
SUFFIXES = {'Daror': ['get_Columns', 'get_Ranges', 'get_LastCell', 'get_MaxDisplayRange', 'get_FirstCell',
                      'btp_SqGetItem'] + B}

# The static settings of DazuzOdadar, in the order they are installed.
STATIC_FIELDS = ['significant_digits', 'dpi', 'startup_path', 'alt_start_path', 'library_path',
                 'custom_implementation_factory', 'is_cloud_platform']

# Daror's method and property tables (own members, get_type and the
# built-ins; no dunder names but the disposable ones).
DAROR_METHODS = [
    '__enter__', '__exit__', 'create_range', 'get', 'import_object_array', 'import_array', 'import_csv',
    'merge', 'copy_columns', 'copy_rows', 'group_columns', 'ungroup_rows', 'group_rows', 'delete_column',
    'delete_rows', 'delete_blank_columns', 'delete_blank_rows', 'insert_columns', 'insert_column',
    'insert_rows', 'clear_range', 'clear_contents', 'clear_formats', 'find', 'end_cell_in_row',
    'end_cell_in_column', 'insert_range', 'import_custom_objects', 'subtotal', 'remove_duplicates',
    'get_row_enumerator', 'get_cell', 'get_row', 'check_cell', 'check_row', 'check_column', 'is_row_hidden',
    'is_column_hidden', 'add_range', 'clear', 'import_data', 'import_array_list', 'import_formula_array',
    'text_to_columns', 'un_merge', 'clear_merged_zaviz', 'hide_row', 'unhide_row', 'hide_rows', 'unhide_rows',
    'set_row_height_pixel', 'set_row_height_inch', 'set_row_height', 'get_row_original_height_point',
    'hide_column', 'unhide_column', 'hide_columns', 'unhide_columns', 'get_row_height', 'get_view_row_height',
    'get_row_height_pixel', 'get_row_height_inch', 'get_view_row_height_inch', 'set_column_width_pixel',
    'set_column_width_inch', 'set_column_width', 'get_column_width_pixel', 'get_column_width_inch',
    'get_column_width', 'get_view_column_width_pixel', 'set_view_column_width_pixel', 'get_last_data_row',
    'apply_column_style', 'apply_row_style', 'apply_style', 'copy_column', 'copy_row',
    'get_grouped_row_outline_level', 'get_grouped_column_outline_level', 'get_max_grouped_column_outline_level',
    'get_max_grouped_row_outline_level', 'show_group_detail', 'hide_group_detail', 'ungroup_columns',
    'delete_columns', 'is_deleting_range_enabled', 'delete_row', 'is_blank_column', 'insert_row',
    'link_to_xml_map', 'find_formula', 'find_formula_contains', 'move_range', 'insert_cut_zaviz',
    'delete_range', 'retrieve_subtotal_setting', 'remove_formulas', 'convert_string_to_numeric_value',
    'get_dependents', 'get_dependents_in_calculation', 'get_cell_style', 'get_type', '_type_of', '_cast_to',
    '_cast_from', '_reinterpret_obj', '_cast_as', '_is_assignable']
DAROR_PROPERTIES = [
    'ods_cell_fields', 'count', 'count_large', 'rows', 'merged_zaviz', 'multi_thread_reading', 'memory_setting',
    'style', 'standard_width_inch', 'standard_width_pixels', 'standard_width', 'standard_height',
    'standard_height_pixels', 'standard_height_inch', 'preserve_string', 'min_row', 'max_row', 'min_column',
    'max_column', 'min_data_row', 'max_data_row', 'min_data_column', 'max_data_column',
    'is_default_row_height_matched', 'is_default_row_hidden', 'columns', 'ranges', 'last_cell',
    'max_display_range', 'first_cell']
CELL_METHODS = [
    'calculate', 'put_value', 'get_display_style', 'get_style', 'set_style', 'set_formula', 'set_array_formula',
    'set_shared_formula', 'get_leafs', 'set_dynamic_array_formula', 'set_table_formula', 'get_characters',
    'get_string_value', 'get_width_of_value', 'get_height_of_value', 'get_format_conditions', 'get_formula',
    'get_precedents', 'get_dependents', 'get_precedents_in_calculation', 'get_dependents_in_calculation',
    'get_array_range', 'remove_array_formula', 'copy', 'characters', 'is_rich_text', 'set_characters',
    'get_merged_range', 'get_html_string', 'to_json', 'equals', 'get_conditional_formatting_result',
    'get_validation', 'get_validation_value', 'get_table', 'get_type', '_type_of', '_cast_to', '_cast_from',
    '_reinterpret_obj', '_cast_as', '_is_assignable']
CELL_PROPERTIES = [
    'worksheet', 'date_time_value', 'row', 'column', 'is_formula', 'type', 'name', 'is_error_value',
    'is_numeric_value', 'string_value', 'string_value_without_format', 'number_category_type',
    'display_string_value', 'int_value', 'double_value', 'float_value', 'bool_value', 'has_custom_style',
    'shared_style_index', 'formula', 'formula_local', 'r1c1_formula', 'contains_external_link',
    'is_array_header', 'is_dynamic_array_formula', 'is_array_formula', 'is_in_array', 'is_shared_formula',
    'is_table_formula', 'is_in_table', 'value', 'is_style_set', 'is_merged', 'comment', 'html_string']
