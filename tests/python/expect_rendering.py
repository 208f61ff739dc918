"""Expected host proxies of the types of vornal.zaviz.rendering and its child
.pdfsecurity: each type's binding type, the entry points its proxy binds, in
binding order, and the counts stated. The project's own record of what each
proxy binds: plain data for the tests, kept apart from bindings/ so that a
fault of the generator cannot hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz'

# The services that end every proxy: five for a class, four for an interface.
B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']
I = ['btp_TypeOf', 'btp_CastTo', 'btp_CastAs', 'btp_IsAssignable']

# The types of each module, in the order the module readies them.
MODULES = {
    'rendering': [
        'DrawObject', 'DrawObjectEventHandler', 'IPageSavingCallback', 'ImageOrPrintOptions',
        'PageEndSavingArgs', 'PageSavingArgs', 'PageStartSavingArgs', 'PdfBookmarkEntry', 'RenderingFont',
        'RenderingWatermark', 'SheetPrintingPreview', 'SheetRender', 'SheetSet', 'WorkbookPrintingPreview',
        'WorkbookRender'],
    'rendering.pdfsecurity': ['PdfSecurityOptions'],
}

BINDINGS = {
    'DrawObject': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_DrawObje_324AF6F9',
    'DrawObjectEventHandler': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_DrawObje_B6BF1AC4',
    'IPageSavingCallback': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_IPageSav_9080D394',
    'ImageOrPrintOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_ImageOrP_F4451127',
    'PageEndSavingArgs': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_PageEndS_B0045C7C',
    'PageSavingArgs': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_PageSavi_A71D6D58',
    'PageStartSavingArgs': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_PageStar_87F23830',
    'PdfBookmarkEntry': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_PdfBookm_DD78098E',
    'PdfSecurityOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpNs_PdfSecurity.WrpCs_PdfSecur_A1128602',
    'RenderingFont': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_Renderin_F699E545',
    'RenderingWatermark': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_Renderin_EDAEACD9',
    'SheetPrintingPreview': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_SheetPri_8B8EA75F',
    'SheetRender': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_SheetRen_A2EFBD9C',
    'SheetSet': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_SheetSet_BAEFF7A7',
    'WorkbookPrintingPreview': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_Workbook_3CF6B6B8',
    'WorkbookRender': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Rendering.WrpCs_Workbook_CDAE96DD',
}

# Every entry point but the services, in binding order.
ORDERS = {
    'DrawObject': [
        'get_Cell', 'get_Shape', 'get_ImageBytes', 'get_Type', 'get_CurrentPage', 'get_TotalPages',
        'get_SheetIndex'],
    'DrawObjectEventHandler': [
        'call_000_Draw'],
    'IPageSavingCallback': [
        'call_000_PageStartSaving', 'call_000_PageEndSaving'],
    'ImageOrPrintOptions': [
        'ctor_000_ImageOrPrintOptions', 'call_000_SetDesiredSize', 'call_001_SetDesiredSize',
        'get_SaveFormat', 'set_SaveFormat', 'get_PrintWithStatusDialog', 'set_PrintWithStatusDialog',
        'get_HorizontalResolution', 'set_HorizontalResolution', 'get_VerticalResolution',
        'set_VerticalResolution', 'get_TiffCompression', 'set_TiffCompression', 'get_TiffColorDepth',
        'set_TiffColorDepth', 'get_TiffBinarizationMethod', 'set_TiffBinarizationMethod', 'get_PrintingPage',
        'set_PrintingPage', 'get_Quality', 'set_Quality', 'get_ImageType', 'set_ImageType',
        'get_IsCellAutoFit', 'set_IsCellAutoFit', 'get_OnePagePerSheet', 'set_OnePagePerSheet',
        'get_AllColumnsInOnePagePerSheet', 'set_AllColumnsInOnePagePerSheet', 'get_DrawObjectEventHandler',
        'set_DrawObjectEventHandler', 'get_EmbededImageNameInSvg', 'set_EmbededImageNameInSvg',
        'get_SVGFitToViewPort', 'set_SVGFitToViewPort', 'get_OnlyArea', 'set_OnlyArea', 'get_Transparent',
        'set_Transparent', 'get_WarningCallback', 'set_WarningCallback', 'get_PageSavingCallback',
        'set_PageSavingCallback', 'get_IsFontSubstitutionCharGranularity',
        'set_IsFontSubstitutionCharGranularity', 'get_PageIndex', 'set_PageIndex', 'get_PageCount',
        'set_PageCount', 'get_IsOptimized', 'set_IsOptimized', 'get_DefaultFont', 'set_DefaultFont',
        'get_CheckWorkbookDefaultFont', 'set_CheckWorkbookDefaultFont',
        'get_OutputBlankPageWhenNothingToPrint', 'set_OutputBlankPageWhenNothingToPrint', 'get_GridlineType',
        'set_GridlineType', 'get_TextCrossType', 'set_TextCrossType', 'get_DefaultEditLanguage',
        'set_DefaultEditLanguage', 'get_SheetSet', 'set_SheetSet'],
    'PageEndSavingArgs': [
        'get_HasMorePages', 'set_HasMorePages'],
    'PageSavingArgs': [
        'get_PageIndex', 'get_PageCount'],
    'PageStartSavingArgs': [
        'get_IsToOutput', 'set_IsToOutput'],
    'PdfBookmarkEntry': [
        'ctor_000_PdfBookmarkEntry', 'get_Text', 'set_Text', 'get_Destination', 'set_Destination',
        'get_DestinationName', 'set_DestinationName', 'get_SubEntry', 'set_SubEntry', 'get_IsOpen',
        'set_IsOpen', 'get_IsCollapse', 'set_IsCollapse'],
    'PdfSecurityOptions': [
        'ctor_000_PdfSecurityOptions', 'get_UserPassword', 'set_UserPassword', 'get_OwnerPassword',
        'set_OwnerPassword', 'get_PrintPermission', 'set_PrintPermission', 'get_ModifyDocumentPermission',
        'set_ModifyDocumentPermission', 'get_ExtractContentPermissionObsolete',
        'set_ExtractContentPermissionObsolete', 'get_AnnotationsPermission', 'set_AnnotationsPermission',
        'get_FillFormsPermission', 'set_FillFormsPermission', 'get_ExtractContentPermission',
        'set_ExtractContentPermission', 'get_AccessibilityExtractContent', 'set_AccessibilityExtractContent',
        'get_AssembleDocumentPermission', 'set_AssembleDocumentPermission', 'get_FullQualityPrintPermission',
        'set_FullQualityPrintPermission'],
    'RenderingFont': [
        'ctor_000_RenderingFont', 'get_Name', 'get_Size', 'get_Bold', 'set_Bold', 'get_Italic', 'set_Italic',
        'get_Color', 'set_Color'],
    'RenderingWatermark': [
        'ctor_000_RenderingWatermark', 'ctor_001_RenderingWatermark', 'get_Rotation', 'set_Rotation',
        'get_ScaleToPagePercent', 'set_ScaleToPagePercent', 'get_Opacity', 'set_Opacity', 'get_IsBackground',
        'set_IsBackground', 'get_Text', 'get_Font', 'get_Image', 'get_HAlignment', 'set_HAlignment',
        'get_VAlignment', 'set_VAlignment', 'get_OffsetX', 'set_OffsetX', 'get_OffsetY', 'set_OffsetY'],
    'SheetPrintingPreview': [
        'ctor_000_SheetPrintingPreview', 'get_EvaluatedPageCount'],
    'SheetRender': [
        'ctor_000_SheetRender', 'call_000_ToImage', 'call_001_ToImage', 'call_000_ToTiff', 'call_001_ToTiff',
        'call_000_GetPageSizeInch', 'get_PageCount', 'get_PageScale'],
    'SheetSet': [
        'ctor_000_SheetSet', 'getsa_Active', 'getsa_Visible', 'getsa_All'],
    'WorkbookPrintingPreview': [
        'ctor_000_WorkbookPrintingPreview', 'get_EvaluatedPageCount'],
    'WorkbookRender': [
        'ctor_000_WorkbookRender', 'call_000_ToImage', 'call_001_ToImage', 'call_002_ToImage',
        'call_003_ToImage', 'call_000_GetPageSizeInch', 'get_PageCount'],
}

# How many entry points each type's proxy binds.
COUNTS = {
    'DrawObject': 12,
    'DrawObjectEventHandler': 6,
    'IPageSavingCallback': 6,
    'ImageOrPrintOptions': 70,
    'PageEndSavingArgs': 7,
    'PageSavingArgs': 7,
    'PageStartSavingArgs': 7,
    'PdfBookmarkEntry': 18,
    'PdfSecurityOptions': 28,
    'RenderingFont': 14,
    'RenderingWatermark': 26,
    'SheetPrintingPreview': 7,
    'SheetRender': 13,
    'SheetSet': 9,
    'WorkbookPrintingPreview': 7,
    'WorkbookRender': 12,
}
TYPES = 16
ENTRY_POINTS = 249
# The interfaces, whose proxies end in I.
INTERFACES = ['IPageSavingCallback']
# The binding types of these namespaces are this module's types' alone.
NAMESPACES = ['.WrpNs_Rendering.']

# The types a user may construct.
CONSTRUCTIBLE = ['ImageOrPrintOptions', 'PdfBookmarkEntry', 'RenderingFont', 'RenderingWatermark',
                 'SheetPrintingPreview', 'SheetRender', 'SheetSet', 'WorkbookPrintingPreview', 'WorkbookRender',
                 'PdfSecurityOptions']
