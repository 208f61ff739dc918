"""Expected host proxies of the 31 drawing-format types of
vornal.zaviz.drawing: each type's binding type, the entry points its proxy
binds, in binding order, and the count each states. The project's own record
of what each proxy binds: plain data for the tests, kept apart from
bindings/ so that a fault of the generator cannot hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz.drawing'

# The five services that end every class's proxy.
B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']

TYPES = 31
ENTRY_POINTS = 560

# The binding type of each.
BINDINGS = {
    'Area': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Area_F2EF71B7',
    'AutomaticFill': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Automati_8755EE34',
    'Bevel': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Bevel_CDE26FDB',
    'ColorHelper': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_ColorHel_EE6B5585',
    'Fill': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Fill_DAE54F50',
    'FillFormat': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_FillForm_09C21157',
    'Format3D': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Format3D_0962C090',
    'GlowEffect': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_GlowEffe_9964B7FF',
    'GradientFill': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Gradient_F4E95B59',
    'GradientStop': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Gradient_3BFF456D',
    'GradientStopCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Gradient_A5009B1F',
    'GroupFill': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_GroupFil_5D37DD1E',
    'Line': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Line_53FF9B88',
    'LineFormat': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_LineForm_90A5D29F',
    'MsoFillFormat': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_MsoFillF_10D9F177',
    'MsoFillFormatHelper': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_MsoFillF_6E11447C',
    'MsoFormatPicture': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_MsoForma_CBD04678',
    'MsoLineFormat': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_MsoLineF_19BF28AD',
    'MsoLineFormatHelper': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_MsoLineF_D7761AF4',
    'MsoTextFrame': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_MsoTextF_2481024B',
    'NoneFill': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_NoneFill_A0209F70',
    'PatternFill': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_PatternF_A2DCBF1A',
    'PicFormatOption': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_PicForma_FF4BDBF9',
    'ReflectionEffect': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_Reflecti_7DF9AE5A',
    'ShadowEffect': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_ShadowEf_1C062859',
    'ShapePropertyCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_ShapePro_83779ABC',
    'SolidFill': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_SolidFil_370B2E73',
    'TextEffectFormat': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_TextEffe_D46B24B3',
    'TextureFill': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_TextureF_1DFBBC22',
    'ThreeDFormat': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_ThreeDFo_1CB8EBA2',
    'TilePicOption': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_TilePicO_F8B9AF9C',
}

# The entry points each type's own members bind, before the five services.
ORDERS = {
    'Area': [
        'get_BackgroundColor', 'set_BackgroundColor', 'get_ForegroundColor', 'set_ForegroundColor',
        'get_Formatting', 'set_Formatting', 'get_InvertIfNegative', 'set_InvertIfNegative',
        'get_FillFormat', 'get_Transparency', 'set_Transparency'],
    'AutomaticFill': [],
    'Bevel': [
        'get_Width', 'set_Width', 'get_Height', 'set_Height', 'get_Type', 'set_Type'],
    'ColorHelper': [
        'call_000_FromOleColor', 'call_000_ToOleColor'],
    'Fill': [],
    'FillFormat': [
        'call_000_SetTwoColorGradient', 'call_001_SetTwoColorGradient',
        'call_000_SetOneColorGradient', 'call_000_SetPresetColorGradient', 'get_Type', 'set_Type',
        'get_FillType', 'set_FillType', 'get_Transparency', 'set_Transparency', 'get_SetType',
        'set_SetType', 'get_GradientFill', 'get_TextureFill', 'get_SolidFill', 'get_PatternFill',
        'get_GradientColorType', 'get_GradientStyle', 'get_GradientColor1', 'get_GradientColor2',
        'get_GradientDegree', 'get_GradientVariant', 'get_PresetColor', 'get_Texture',
        'set_Texture', 'get_Pattern', 'set_Pattern', 'get_PictureFormatType',
        'set_PictureFormatType', 'get_Scale', 'set_Scale', 'get_ImageData', 'set_ImageData'],
    'Format3D': [
        'call_000_HasTopBevelData', 'get_TopBevel', 'get_SurfaceMaterialType',
        'set_SurfaceMaterialType', 'get_SurfaceLightingType', 'set_SurfaceLightingType',
        'get_LightingAngle', 'set_LightingAngle'],
    'GlowEffect': [
        'get_Color', 'set_Color', 'get_Radius', 'set_Radius', 'get_Size', 'set_Size',
        'get_Transparency', 'set_Transparency'],
    'GradientFill': [
        'call_000_SetTwoColorGradient', 'call_001_SetTwoColorGradient', 'call_000_SetGradient',
        'call_000_SetPresetThemeGradient', 'call_000_SetOneColorGradient', 'get_GradientStops',
        'get_FillType', 'get_DirectionType', 'get_Angle', 'set_Angle'],
    'GradientStop': [
        'get_Position', 'set_Position', 'get_ZavizColor', 'get_Transparency', 'set_Transparency'],
    'GradientStopCollection': [
        'call_000_Add', 'call_001_Add', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'GroupFill': [],
    'Line': [
        'get_CompoundType', 'set_CompoundType', 'get_DashType', 'set_DashType', 'get_CapType',
        'set_CapType', 'get_JoinType', 'set_JoinType', 'get_BeginType', 'set_BeginType',
        'get_EndType', 'set_EndType', 'get_BeginArrowLength', 'set_BeginArrowLength',
        'get_EndArrowLength', 'set_EndArrowLength', 'get_BeginArrowWidth', 'set_BeginArrowWidth',
        'get_EndArrowWidth', 'set_EndArrowWidth', 'get_ThemeColor', 'set_ThemeColor', 'get_Color',
        'set_Color', 'get_Transparency', 'set_Transparency', 'get_Style', 'set_Style', 'get_Weight',
        'set_Weight', 'get_WeightPt', 'set_WeightPt', 'get_WeightPx', 'set_WeightPx',
        'get_FormattingType', 'set_FormattingType', 'get_IsAutomaticColor', 'get_IsVisible',
        'set_IsVisible', 'get_IsAuto', 'set_IsAuto', 'get_GradientFill'],
    'LineFormat': [
        'get_CompoundType', 'set_CompoundType', 'get_DashStyle', 'set_DashStyle', 'get_CapType',
        'set_CapType', 'get_JoinType', 'set_JoinType', 'get_BeginArrowheadStyle',
        'set_BeginArrowheadStyle', 'get_BeginArrowheadWidth', 'set_BeginArrowheadWidth',
        'get_BeginArrowheadLength', 'set_BeginArrowheadLength', 'get_EndArrowheadStyle',
        'set_EndArrowheadStyle', 'get_EndArrowheadWidth', 'set_EndArrowheadWidth',
        'get_EndArrowheadLength', 'set_EndArrowheadLength', 'get_Weight', 'set_Weight'],
    'MsoFillFormat': [
        'call_000_SetOneColorGradient', 'get_ForeColor', 'set_ForeColor', 'get_Transparency',
        'set_Transparency', 'get_BackColor', 'set_BackColor', 'get_ImageData', 'set_ImageData',
        'get_Texture', 'get_IsVisible', 'set_IsVisible'],
    'MsoFillFormatHelper': [
        'call_000_SetOneColorGradient', 'get_ForeColor', 'set_ForeColor',
        'get_ForeColorTransparency', 'set_ForeColorTransparency', 'get_BackColor', 'set_BackColor',
        'get_ImageData', 'set_ImageData', 'get_Texture', 'get_IsVisible', 'set_IsVisible'],
    'MsoFormatPicture': [
        'get_TopCrop', 'set_TopCrop', 'get_BottomCrop', 'set_BottomCrop', 'get_LeftCrop',
        'set_LeftCrop', 'get_RightCrop', 'set_RightCrop', 'get_Transparency', 'set_Transparency',
        'get_TransparentColor', 'set_TransparentColor', 'get_Contrast', 'set_Contrast',
        'get_Brightness', 'set_Brightness', 'get_Gamma', 'set_Gamma', 'get_IsBiLevel',
        'set_IsBiLevel', 'get_IsGray', 'set_IsGray'],
    'MsoLineFormat': [
        'get_IsVisible', 'set_IsVisible', 'get_Style', 'set_Style', 'get_ForeColor',
        'set_ForeColor', 'get_BackColor', 'set_BackColor', 'get_DashStyle', 'set_DashStyle',
        'get_Transparency', 'set_Transparency', 'get_Weight', 'set_Weight'],
    'MsoLineFormatHelper': [
        'get_IsVisible', 'set_IsVisible', 'get_Style', 'set_Style', 'get_ForeColor',
        'set_ForeColor', 'get_BackColor', 'set_BackColor', 'get_DashStyle', 'set_DashStyle',
        'get_Transparency', 'set_Transparency', 'get_Weight', 'set_Weight'],
    'MsoTextFrame': [
        'get_AutoSize', 'set_AutoSize', 'get_IsAutoMargin', 'set_IsAutoMargin',
        'get_RotateTextWithShape', 'set_RotateTextWithShape', 'get_LeftMarginPt',
        'set_LeftMarginPt', 'get_RightMarginPt', 'set_RightMarginPt', 'get_TopMarginPt',
        'set_TopMarginPt', 'get_BottomMarginPt', 'set_BottomMarginPt'],
    'NoneFill': [],
    'PatternFill': [
        'get_Pattern', 'set_Pattern', 'get_BackgroundColor', 'set_BackgroundColor',
        'get_BackgroundZavizColor', 'set_BackgroundZavizColor', 'get_ForegroundColor',
        'set_ForegroundColor', 'get_ForegroundZavizColor', 'set_ForegroundZavizColor',
        'get_ForeTransparency', 'set_ForeTransparency', 'get_BackTransparency',
        'set_BackTransparency'],
    'PicFormatOption': [
        'ctor_000_PicFormatOption', 'get_Type', 'set_Type', 'get_Scale', 'set_Scale', 'get_Left',
        'set_Left', 'get_Top', 'set_Top', 'get_Bottom', 'set_Bottom', 'get_Right', 'set_Right'],
    'ReflectionEffect': [
        'get_Type', 'set_Type', 'get_Transparency', 'set_Transparency', 'get_Size', 'set_Size',
        'get_Blur', 'set_Blur', 'get_Direction', 'set_Direction', 'get_Distance', 'set_Distance',
        'get_FadeDirection', 'set_FadeDirection', 'get_RotWithShape', 'set_RotWithShape'],
    'ShadowEffect': [
        'get_PresetType', 'set_PresetType', 'get_Color', 'set_Color', 'get_Transparency',
        'set_Transparency', 'get_Size', 'set_Size', 'get_Blur', 'set_Blur', 'get_Angle',
        'set_Angle', 'get_Distance', 'set_Distance'],
    'ShapePropertyCollection': [
        'call_000_ClearGlowEffect', 'call_000_HasGlowEffect', 'call_000_HasFormat3D',
        'call_000_ClearFormat3D', 'call_000_ClearShadowEffect', 'call_000_HasShadowEffect',
        'get_GlowEffect', 'get_Format3D', 'get_SoftEdgeRadius', 'set_SoftEdgeRadius',
        'get_ShadowEffect'],
    'SolidFill': [
        'get_Color', 'set_Color', 'get_ZavizColor', 'set_ZavizColor', 'get_Transparency',
        'set_Transparency'],
    'TextEffectFormat': [
        'call_000_SetTextEffect', 'get_Text', 'set_Text', 'get_FontName', 'set_FontName',
        'get_FontBold', 'set_FontBold', 'get_FontItalic', 'set_FontItalic', 'get_RotatedChars',
        'set_RotatedChars', 'get_FontSize', 'set_FontSize', 'get_PresetShape', 'set_PresetShape'],
    'TextureFill': [
        'get_Type', 'set_Type', 'get_ImageData', 'set_ImageData', 'get_IsTiling', 'set_IsTiling',
        'get_PicFormatOption', 'set_PicFormatOption', 'get_TilePicOption', 'set_TilePicOption',
        'get_PictureFormatType', 'set_PictureFormatType', 'get_Scale', 'set_Scale',
        'get_Transparency', 'set_Transparency'],
    'ThreeDFormat': [
        'get_BottomBevelWidth', 'set_BottomBevelWidth', 'get_BottomBevelHeight',
        'set_BottomBevelHeight', 'get_BottomBevelType', 'set_BottomBevelType', 'get_TopBevelWidth',
        'set_TopBevelWidth', 'get_TopBevelHeight', 'set_TopBevelHeight', 'get_TopBevelType',
        'set_TopBevelType', 'get_Material', 'set_Material', 'get_ContourColor', 'set_ContourColor',
        'get_ContourWidth', 'set_ContourWidth', 'get_ExtrusionColor', 'set_ExtrusionColor',
        'get_ExtrusionHeight', 'set_ExtrusionHeight', 'get_Z', 'set_Z', 'get_LightAngle',
        'set_LightAngle', 'get_Lighting', 'set_Lighting', 'get_LightingDirection',
        'set_LightingDirection', 'get_Perspective', 'set_Perspective', 'get_RotationX',
        'set_RotationX', 'get_RotationY', 'set_RotationY', 'get_RotationZ', 'set_RotationZ',
        'get_PresetCameraType', 'set_PresetCameraType'],
    'TilePicOption': [
        'ctor_000_TilePicOption', 'get_OffsetX', 'set_OffsetX', 'get_OffsetY', 'set_OffsetY',
        'get_ScaleX', 'set_ScaleX', 'get_ScaleY', 'set_ScaleY', 'get_MirrorType', 'set_MirrorType',
        'get_AlignmentType', 'set_AlignmentType'],
}

# The count each type's binding list states.
COUNTS = {
    'Area': 16,
    'AutomaticFill': 5,
    'Bevel': 11,
    'ColorHelper': 7,
    'Fill': 5,
    'FillFormat': 38,
    'Format3D': 13,
    'GlowEffect': 13,
    'GradientFill': 15,
    'GradientStop': 10,
    'GradientStopCollection': 17,
    'GroupFill': 5,
    'Line': 47,
    'LineFormat': 27,
    'MsoFillFormat': 17,
    'MsoFillFormatHelper': 17,
    'MsoFormatPicture': 27,
    'MsoLineFormat': 19,
    'MsoLineFormatHelper': 19,
    'MsoTextFrame': 19,
    'NoneFill': 5,
    'PatternFill': 19,
    'PicFormatOption': 18,
    'ReflectionEffect': 21,
    'ShadowEffect': 19,
    'ShapePropertyCollection': 16,
    'SolidFill': 11,
    'TextEffectFormat': 20,
    'TextureFill': 21,
    'ThreeDFormat': 45,
    'TilePicOption': 18,
}
