"""Expected host proxies of the load and save options, settings, font sources,
format detection and callback interfaces of vornal.zaviz: the binding type
of each type, the number of entry points its proxy binds and, where the
order matters most, the members in order. The project's own record of what
each proxy binds: plain data for the tests, kept apart from bindings/ so
that a fault of the generator cannot hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz'

B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']
# An interface binds no btp_ReInterpretObj.
I = ['btp_TypeOf', 'btp_CastTo', 'btp_CastAs', 'btp_IsAssignable']
NS = 'WrpNs_Vornal.WrpNs_Zaviz.'

BINDINGS = {
    'IZavizDataTable': NS + 'WrpCs_IZavizDa_39BC00DB',
    'ICustomFunction': NS + 'WrpCs_ICustomF_9B5F9FDE',
    'ICustomParser': NS + 'WrpCs_ICustomP_16E76545',
    'IExportObjectListener': NS + 'WrpCs_IExportO_C5729ADF',
    'IFilePathProvider': NS + 'WrpCs_IFilePat_A051182F',
    'ISmartMarkerCallBack': NS + 'WrpCs_ISmartMa_C8B02399',
    'IStreamProvider': NS + 'WrpCs_IStreamP_3F24412F',
    'IWarningCallback': NS + 'WrpCs_IWarning_E138DAB7',
    'LightZavizDataHandler': NS + 'WrpCs_LightCel_4051B0FE',
    'LightZavizDataProvider': NS + 'WrpCs_LightCel_C9038ED9',
    'ExportObjectEvent': NS + 'WrpCs_ExportOb_36958DCA',
    'LoadOptions': NS + 'WrpCs_LoadOpti_35662940',
    'AbstractTextLoadOptions': NS + 'WrpCs_Abstract_B0F060A6',
    'TxtLoadOptions': NS + 'WrpCs_TxtLoadO_35D9FD58',
    'HtmlLoadOptions': NS + 'WrpCs_HtmlLoad_C0D92FEA',
    'JsonLoadOptions': NS + 'WrpCs_JsonLoad_E53FD264',
    'OdsLoadOptions': NS + 'WrpCs_OdsLoadO_152CF27F',
    'XmlLoadOptions': NS + 'WrpCs_XmlLoadO_6C145DB6',
    'LoadFilter': NS + 'WrpCs_LoadFilt_2D8DA46D',
    'InterruptMonitor': NS + 'WrpCs_Interrup_60BD083C',
    'HtmlTableLoadOption': NS + 'WrpCs_HtmlTabl_0579982B',
    'HtmlTableLoadOptions': NS + 'WrpCs_HtmlTabl_660D5802',
    'SaveOptions': NS + 'WrpCs_SaveOpti_127A22EC',
    'PaginatedSaveOptions': NS + 'WrpCs_Paginate_4F5DFEA6',
    'PdfSaveOptions': NS + 'WrpCs_PdfSaveO_68B0CA19',
    'XpsSaveOptions': NS + 'WrpCs_XpsSaveO_C1522F6A',
    'PptxSaveOptions': NS + 'WrpCs_PptxSave_FEA6D7E7',
    'DocxSaveOptions': NS + 'WrpCs_DocxSave_DA8C63AC',
    'ImageSaveOptions': NS + 'WrpCs_ImageSav_CDF124DB',
    'SvgSaveOptions': NS + 'WrpCs_SvgSaveO_D8252E96',
    'OoxmlSaveOptions': NS + 'WrpCs_OoxmlSav_C301C0F6',
    'XlsSaveOptions': NS + 'WrpCs_XlsSaveO_8D81EFD2',
    'XlsbSaveOptions': NS + 'WrpCs_XlsbSave_2FB7FFE8',
    'SpreadsheetML2003SaveOptions': NS + 'WrpCs_Spreadsh_2CC6438B',
    'OdsSaveOptions': NS + 'WrpCs_OdsSaveO_720D4859',
    'TxtSaveOptions': NS + 'WrpCs_TxtSaveO_12EDF604',
    'JsonSaveOptions': NS + 'WrpCs_JsonSave_C2A73BF6',
    'MarkdownSaveOptions': NS + 'WrpCs_Markdown_65A96E07',
    'XmlSaveOptions': NS + 'WrpCs_XmlSaveO_BB28EC42',
    'HtmlSaveOptions': NS + 'WrpCs_HtmlSave_374772D1',
    'DifSaveOptions': NS + 'WrpCs_DifSaveO_B911020A',
    'StreamProviderOptions': NS + 'WrpCs_StreamPr_DEE6508B',
    'AbstractGlobalizationSettings': NS + 'WrpCs_Abstract_ABB6902F',
    'GlobalizationSettings': NS + 'WrpCs_Globaliz_B3A4B990',
    'FormulaSettings': NS + 'WrpCs_FormulaS_88E392D7',
    'FormulaParseOptions': NS + 'WrpCs_FormulaP_E00412A1',
    'CalculationOptions': NS + 'WrpCs_Calculat_728E7DCD',
    'CustomImplementationFactory': NS + 'WrpCs_CustomIm_A6AC0F42',
    'AutoFitterOptions': NS + 'WrpCs_AutoFitt_8CE33C54',
    'FontSourceBase': NS + 'WrpCs_FontSour_1888285E',
    'FileFontSource': NS + 'WrpCs_FileFont_2B44C731',
    'FolderFontSource': NS + 'WrpCs_FolderFo_D3420333',
    'MemoryFontSource': NS + 'WrpCs_MemoryFo_24EB0C76',
    'FontConfigs': NS + 'WrpCs_FontConf_A155DA9E',
    'IndividualFontConfigs': NS + 'WrpCs_Individu_280E75F6',
    'FileFormatInfo': NS + 'WrpCs_FileForm_68F1715A',
    'FileFormatUtil': NS + 'WrpCs_FileForm_6A88ECB2',
}

COUNTS = {
    'IZavizDataTable': 9, 'ICustomFunction': 5, 'ICustomParser': 6, 'IExportObjectListener': 5,
    'IFilePathProvider': 5, 'ISmartMarkerCallBack': 5, 'IStreamProvider': 6, 'IWarningCallback': 5,
    'LightZavizDataHandler': 9, 'LightZavizDataProvider': 10, 'ExportObjectEvent': 6, 'LoadOptions': 50,
    'AbstractTextLoadOptions': 15, 'TxtLoadOptions': 27, 'HtmlLoadOptions': 25, 'JsonLoadOptions': 12,
    'OdsLoadOptions': 11, 'XmlLoadOptions': 13, 'LoadFilter': 11, 'InterruptMonitor': 8,
    'HtmlTableLoadOption': 16, 'HtmlTableLoadOptions': 9, 'SaveOptions': 26, 'PaginatedSaveOptions': 39,
    'PdfSaveOptions': 39, 'XpsSaveOptions': 7, 'PptxSaveOptions': 7, 'DocxSaveOptions': 7,
    'ImageSaveOptions': 10, 'SvgSaveOptions': 9, 'OoxmlSaveOptions': 19, 'XlsSaveOptions': 13,
    'XlsbSaveOptions': 13, 'SpreadsheetML2003SaveOptions': 13, 'OdsSaveOptions': 11, 'TxtSaveOptions': 33,
    'JsonSaveOptions': 26, 'MarkdownSaveOptions': 14, 'XmlSaveOptions': 18, 'HtmlSaveOptions': 112,
    'DifSaveOptions': 6, 'StreamProviderOptions': 14, 'AbstractGlobalizationSettings': 6,
    'GlobalizationSettings': 39, 'FormulaSettings': 25, 'FormulaParseOptions': 14, 'CalculationOptions': 24,
    'CustomImplementationFactory': 6, 'AutoFitterOptions': 24, 'FontSourceBase': 6, 'FileFontSource': 8,
    'FolderFontSource': 9, 'MemoryFontSource': 8, 'FontConfigs': 17, 'IndividualFontConfigs': 12,
    'FileFormatInfo': 10, 'FileFormatUtil': 17,
}
ENTRY_POINTS = 929

INTERFACES = ['IZavizDataTable', 'ICustomFunction', 'ICustomParser', 'IExportObjectListener', 'IFilePathProvider',
              'ISmartMarkerCallBack', 'IStreamProvider', 'IWarningCallback', 'LightZavizDataHandler',
              'LightZavizDataProvider']

ORDERS = {
    'IZavizDataTable': ['call_000_BeforeFirst', 'call_000_Next', 'get_Columns', 'get_Count', 'btp_SqGetItem'] + I,
    'StreamProviderOptions': ['ctor_000_StreamProviderOptions', 'ctor_001_StreamProviderOptions',
                              'get_ResourceLoadingType', 'set_ResourceLoadingType', 'get_DefaultPath',
                              'get_CustomPath', 'set_CustomPath', 'get_Stream', 'set_Stream'] + B,
    'FileFormatUtil': ['call_000_DetectFileFormat', 'call_001_DetectFileFormat', 'call_002_DetectFileFormat',
                       'call_003_DetectFileFormat', 'call_000_VerifyPassword', 'call_000_FileFormatToSaveFormat',
                       'call_000_ExtensionToSaveFormat', 'call_000_IsTemplateFormat',
                       'call_000_LoadFormatToExtension', 'call_000_LoadFormatToSaveFormat',
                       'call_000_SaveFormatToExtension', 'call_000_SaveFormatToLoadFormat'] + B,
}

# The subclasses in this module that a failed bind of their base reaches.
SAVE_OPTIONS = ['PaginatedSaveOptions', 'PdfSaveOptions', 'XpsSaveOptions', 'PptxSaveOptions', 'DocxSaveOptions',
                'ImageSaveOptions', 'SvgSaveOptions', 'OoxmlSaveOptions', 'XlsSaveOptions', 'XlsbSaveOptions',
                'SpreadsheetML2003SaveOptions', 'OdsSaveOptions', 'TxtSaveOptions', 'JsonSaveOptions',
                'MarkdownSaveOptions', 'XmlSaveOptions', 'HtmlSaveOptions', 'DifSaveOptions']
LOAD_OPTIONS = ['AbstractTextLoadOptions', 'TxtLoadOptions', 'HtmlLoadOptions', 'JsonLoadOptions', 'OdsLoadOptions',
                'XmlLoadOptions']
FONT_SOURCES = ['FileFontSource', 'FolderFontSource', 'MemoryFontSource']

# FontConfigs' method table, in its order.
FONT_CONFIGS_METHODS = ['is_font_available', 'set_font_substitutes', 'get_font_substitutes', 'set_font_folder',
                        'set_font_folders', 'set_font_sources', 'get_font_sources', 'get_type',
                        'set_default_font_name', 'set_prefer_system_font_substitutes', '_type_of', '_cast_to',
                        '_cast_from', '_reinterpret_obj', '_cast_as', '_is_assignable']
