"""Expected host proxies of the connection, query-table, utility, metadata,
SQL-script, Numbers and ODS types: the module and binding type of each type,
the number of entry points its proxy binds and those entry points in binding
order (the type and cast services, last in every proxy, written B). The
project's own record of what each proxy binds: plain data for the tests,
kept apart from bindings/ so that a fault of the generator cannot hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz'

B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']

MODULES = {
    'externalconnections': [
        'ConnectionParameter', 'ConnectionParameterCollection', 'DBConnection', 'DataModelConnection',
        'ExternalConnection', 'ExternalConnectionCollection', 'WebQueryConnection',
    ],
    'querytables': [
        'DataMashup', 'PowerQueryFormula', 'PowerQueryFormulaCollection', 'PowerQueryFormulaFunction',
        'PowerQueryFormulaItem', 'PowerQueryFormulaItemCollection', 'PowerQueryFormulaParameter',
        'PowerQueryFormulaParameterCollection',
    ],
    'utility': [
        'ExportRangeToJsonOptions', 'JsonLayoutOptions', 'JsonUtility',
    ],
    'metadata': [
        'MetadataOptions', 'WorkbookMetadata',
    ],
    'saving': [
        'SqlScriptColumnTypeMap', 'SqlScriptSaveOptions',
    ],
    'numbers': [
        'NumbersLoadOptions',
    ],
    'ods': [
        'OdsCellField', 'OdsCellFieldCollection', 'OdsPageBackground',
    ],
}

BINDINGS = {
    'ConnectionParameter': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_ExternalConnections.WrpCs_Connecti_DA848F13',
    'ConnectionParameterCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_ExternalConnections.WrpCs_Connecti_A498CB35',
    'DBConnection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_ExternalConnections.WrpCs_DBConnec_853E5642',
    'DataModelConnection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_ExternalConnections.WrpCs_DataMode_6CFB1606',
    'ExternalConnection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_ExternalConnections.WrpCs_External_06494B91',
    'ExternalConnectionCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_ExternalConnections.WrpCs_External_48E8B482',
    'WebQueryConnection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_ExternalConnections.WrpCs_WebQuery_594B7951',
    'DataMashup': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_QueryTables.WrpCs_DataMash_1895DB93',
    'PowerQueryFormula': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_QueryTables.WrpCs_PowerQue_D9DEC3E6',
    'PowerQueryFormulaCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_QueryTables.WrpCs_PowerQue_07EC6EC8',
    'PowerQueryFormulaFunction': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_QueryTables.WrpCs_PowerQue_53AC5820',
    'PowerQueryFormulaItem': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_QueryTables.WrpCs_PowerQue_44B65381',
    'PowerQueryFormulaItemCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_QueryTables.WrpCs_PowerQue_0AC4475E',
    'PowerQueryFormulaParameter': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_QueryTables.WrpCs_PowerQue_1006B1DC',
    'PowerQueryFormulaParameterCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_QueryTables.WrpCs_PowerQue_7E1B1D45',
    'ExportRangeToJsonOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Utility.WrpCs_ExportRa_65DCD8D2',
    'JsonLayoutOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Utility.WrpCs_JsonLayo_0F5DE4B5',
    'JsonUtility': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Utility.WrpCs_JsonUtil_7DDD8CE4',
    'MetadataOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Metadata.WrpCs_Metadata_756B79D8',
    'WorkbookMetadata': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Metadata.WrpCs_Workbook_4DFCFDBD',
    'SqlScriptColumnTypeMap': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Saving.WrpCs_SqlScrip_1AF12AD0',
    'SqlScriptSaveOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Saving.WrpCs_SqlScrip_D1E98EB9',
    'NumbersLoadOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Numbers.WrpCs_NumbersL_5335FEEC',
    'OdsCellField': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Ods.WrpCs_OdsCellF_519B5A5F',
    'OdsCellFieldCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Ods.WrpCs_OdsCellF_9F31F3F5',
    'OdsPageBackground': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Ods.WrpCs_OdsPageB_C83B1961',
}

# How many entry points each type's proxy binds.
COUNTS = {
    'ConnectionParameter': 19, 'ConnectionParameterCollection': 15, 'DBConnection': 14,
    'DataModelConnection': 5, 'ExternalConnection': 47, 'ExternalConnectionCollection': 16,
    'WebQueryConnection': 33,
    'DataMashup': 7, 'PowerQueryFormula': 9, 'PowerQueryFormulaCollection': 15, 'PowerQueryFormulaFunction':
    7, 'PowerQueryFormulaItem': 8, 'PowerQueryFormulaItemCollection': 15, 'PowerQueryFormulaParameter': 11,
    'PowerQueryFormulaParameterCollection': 16,
    'ExportRangeToJsonOptions': 14, 'JsonLayoutOptions': 24, 'JsonUtility': 9,
    'MetadataOptions': 11, 'WorkbookMetadata': 12,
    'SqlScriptColumnTypeMap': 8, 'SqlScriptSaveOptions': 36,
    'NumbersLoadOptions': 8,
    'OdsCellField': 13, 'OdsCellFieldCollection': 17, 'OdsPageBackground': 19,
}

ORDERS = {
    'ConnectionParameter': [
        'get_SqlType', 'set_SqlType', 'get_RefreshOnChange', 'set_RefreshOnChange', 'get_Prompt',
        'set_Prompt', 'get_Type', 'set_Type', 'get_Name', 'set_Name', 'get_CellReference',
        'set_CellReference', 'get_Value', 'set_Value',
    ] + B,
    'ConnectionParameterCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_BinarySearch',
        'get_Capacity', 'set_Capacity',
    ] + B,
    'DBConnection': [
        'get_ConnectionInfo', 'set_ConnectionInfo', 'get_PowerQueryFormula', 'get_CommandType',
        'set_CommandType', 'get_Command', 'set_Command', 'get_SeverCommand', 'set_SeverCommand',
    ] + B,
    'DataModelConnection': B,
    'ExternalConnection': [
        'get_Id', 'get_PowerQueryFormula', 'get_Type', 'set_Type', 'get_SourceFile', 'set_SourceFile',
        'get_SSOId', 'set_SSOId', 'get_SavePassword', 'set_SavePassword', 'get_SaveData', 'set_SaveData',
        'get_RefreshOnLoad', 'set_RefreshOnLoad', 'get_ReconnectionMethodType',
        'set_ReconnectionMethodType', 'get_ReconnectionMethod', 'set_ReconnectionMethod',
        'get_OnlyUseConnectionFile', 'set_OnlyUseConnectionFile', 'get_OdcFile', 'set_OdcFile', 'get_IsNew',
        'set_IsNew', 'get_Name', 'set_Name', 'get_KeepAlive', 'set_KeepAlive', 'get_RefreshInternal',
        'set_RefreshInternal', 'get_ConnectionId', 'get_ConnectionDescription', 'set_ConnectionDescription',
        'get_IsDeleted', 'set_IsDeleted', 'get_CredentialsMethodType', 'set_CredentialsMethodType',
        'get_Credentials', 'set_Credentials', 'get_BackgroundRefresh', 'set_BackgroundRefresh',
        'get_Parameters',
    ] + B,
    'ExternalConnectionCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_GetExternalConnectionById', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity',
    ] + B,
    'WebQueryConnection': [
        'get_IsXml', 'set_IsXml', 'get_IsXl97', 'set_IsXl97', 'get_IsXl2000', 'set_IsXl2000', 'get_Url',
        'set_Url', 'get_IsTextDates', 'set_IsTextDates', 'get_IsXmlSourceData', 'set_IsXmlSourceData',
        'get_Post', 'set_Post', 'get_IsParsePre', 'set_IsParsePre', 'get_IsHtmlTables', 'set_IsHtmlTables',
        'get_HtmlFormat', 'set_HtmlFormat', 'get_IsSameSettings', 'set_IsSameSettings', 'get_EditWebPage',
        'set_EditWebPage', 'get_EditPage', 'set_EditPage', 'get_IsConsecutive', 'set_IsConsecutive',
    ] + B,
    'DataMashup': [
        'get_PowerQueryFormulas', 'get_PowerQueryFormulaParameters',
    ] + B,
    'PowerQueryFormula': [
        'get_FormulaDefinition', 'get_Name', 'set_Name', 'get_PowerQueryFormulaItems',
    ] + B,
    'PowerQueryFormulaCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_BinarySearch',
        'get_Capacity', 'set_Capacity',
    ] + B,
    'PowerQueryFormulaFunction': [
        'get_F', 'set_F',
    ] + B,
    'PowerQueryFormulaItem': [
        'get_Name', 'get_Value', 'set_Value',
    ] + B,
    'PowerQueryFormulaItemCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_BinarySearch',
        'get_Capacity', 'set_Capacity',
    ] + B,
    'PowerQueryFormulaParameter': [
        'ctor_000_PowerQueryFormulaParameter', 'get_Name', 'set_Name', 'get_Value', 'set_Value',
        'get_ParameterDefinition',
    ] + B,
    'PowerQueryFormulaParameterCollection': [
        'ctor_000_PowerQueryFormulaParameterCollection', 'call_000_CopyTo', 'call_001_CopyTo',
        'call_000_IndexOf', 'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf',
        'call_002_LastIndexOf', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity',
    ] + B,
    'ExportRangeToJsonOptions': [
        'ctor_000_ExportRangeToJsonOptions', 'get_HasHeaderRow', 'set_HasHeaderRow', 'get_ExportAsString',
        'set_ExportAsString', 'get_ExportEmptyZaviz', 'set_ExportEmptyZaviz', 'get_Indent', 'set_Indent',
    ] + B,
    'JsonLayoutOptions': [
        'ctor_000_JsonLayoutOptions', 'get_ArrayAsTable', 'set_ArrayAsTable', 'get_IgnoreNull',
        'set_IgnoreNull', 'get_IgnoreArrayTitle', 'set_IgnoreArrayTitle', 'get_IgnoreObjectTitle',
        'set_IgnoreObjectTitle', 'get_IgnoreTitle', 'set_IgnoreTitle', 'get_ConvertNumericOrDate',
        'set_ConvertNumericOrDate', 'get_NumberFormat', 'set_NumberFormat', 'get_DateFormat',
        'set_DateFormat', 'get_TitleStyle', 'set_TitleStyle',
    ] + B,
    'JsonUtility': [
        'ctor_000_JsonUtility', 'call_000_ExportRangeToJson', 'call_001_ExportRangeToJson',
        'call_000_ImportData',
    ] + B,
    'MetadataOptions': [
        'ctor_000_MetadataOptions', 'get_MetadataType', 'get_Password', 'set_Password', 'get_KeyLength',
        'set_KeyLength',
    ] + B,
    'WorkbookMetadata': [
        'ctor_000_WorkbookMetadata', 'ctor_001_WorkbookMetadata', 'call_000_Save', 'call_001_Save',
        'get_Options', 'get_BuiltInDocumentProperties', 'get_CustomDocumentProperties',
    ] + B,
    'SqlScriptColumnTypeMap': [
        'ctor_000_SqlScriptColumnTypeMap', 'call_000_GetStringType', 'call_000_GetNumbericType',
    ] + B,
    'SqlScriptSaveOptions': [
        'ctor_000_SqlScriptSaveOptions', 'get_CheckIfTableExists', 'set_CheckIfTableExists',
        'get_ColumnTypeMap', 'set_ColumnTypeMap', 'get_CheckAllDataForColumnType',
        'set_CheckAllDataForColumnType', 'get_AddBlankLineBetweenRows', 'set_AddBlankLineBetweenRows',
        'get_Separator', 'set_Separator', 'get_OperatorType', 'set_OperatorType', 'get_PrimaryKey',
        'set_PrimaryKey', 'get_CreateTable', 'set_CreateTable', 'get_IdName', 'set_IdName', 'get_StartId',
        'set_StartId', 'get_TableName', 'set_TableName', 'get_ExportAsString', 'set_ExportAsString',
        'get_SheetIndexes', 'set_SheetIndexes', 'get_ExportArea', 'set_ExportArea', 'get_HasHeaderRow',
        'set_HasHeaderRow',
    ] + B,
    'NumbersLoadOptions': [
        'ctor_000_NumbersLoadOptions', 'get_LoadTableType', 'set_LoadTableType',
    ] + B,
    'OdsCellField': [
        'get_CustomFormat', 'set_CustomFormat', 'get_FieldType', 'set_FieldType', 'get_Row', 'set_Row',
        'get_Column', 'set_Column',
    ] + B,
    'OdsCellFieldCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add',
        'call_000_UpdateFieldsValue', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity',
    ] + B,
    'OdsPageBackground': [
        'ctor_000_OdsPageBackground', 'get_Type', 'set_Type', 'get_Color', 'set_Color', 'get_GraphicType',
        'set_GraphicType', 'get_GraphicPositionType', 'set_GraphicPositionType', 'get_IsLink',
        'get_LinkedGraphic', 'set_LinkedGraphic', 'get_GraphicData', 'set_GraphicData',
    ] + B,
}

# The root classes these types derive from or take, whose binding types the
# tests fail on purpose.
ROOT_BINDINGS = {
    'SaveOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_SaveOpti_127A22EC',
    'LoadOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpCs_LoadOpti_35662940',
}
