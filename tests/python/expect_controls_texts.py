"""Expected host proxies of the types of vornal.zaviz.drawing.activexcontrols,
.equations and .texts: each type's binding type, the entry points its proxy
binds, in binding order, the count stated for it, and the module that holds
it. The project's own record of what each proxy binds: plain data for the
tests, kept apart from bindings/ so that a fault of the generator cannot
hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz.drawing'

# The five services that end every class's proxy.
B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']

# The types of each module, in the order the module readies them.
MODULES = {
    'activexcontrols': [
        'ActiveXControl', 'ActiveXControlBase', 'CheckBoxActiveXControl', 'ComboBoxActiveXControl',
        'CommandButtonActiveXControl', 'ImageActiveXControl', 'LabelActiveXControl',
        'ListBoxActiveXControl', 'RadioButtonActiveXControl', 'ScrollBarActiveXControl',
        'SpinButtonActiveXControl', 'TextBoxActiveXControl', 'ToggleButtonActiveXControl', 'UnknownControl'],
    'equations': [
        'AccentEquationNode', 'BarEquationNode', 'BorderBoxEquationNode', 'BoxEquationNode',
        'DelimiterEquationNode', 'EquationComponentNode', 'EquationNode', 'EquationNodeParagraph',
        'FractionEquationNode', 'FunctionEquationNode', 'GroupCharacterEquationNode',
        'MathematicalEquationNode', 'MatrixEquationNode', 'NaryEquationNode', 'RadicalEquationNode',
        'SubSupEquationNode', 'TextRunEquationNode', 'UnknowEquationNode'],
    'texts': [
        'AutoNumberedBulletValue', 'Bullet', 'BulletValue', 'CharacterBulletValue', 'FontSettingCollection',
        'NoneBulletValue', 'PictureBulletValue', 'ShapeTextAlignment', 'TextOptions', 'TextParagraph',
        'TextParagraphCollection', 'TextTabStop', 'TextTabStopCollection'],
}

BINDINGS = {
    'ActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_ActiveXC_00533AF6',
    'ActiveXControlBase': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_ActiveXC_4590C09B',
    'CheckBoxActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_CheckBox_FBC346BB',
    'ComboBoxActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_ComboBox_814E05E3',
    'CommandButtonActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_CommandB_C9CB902A',
    'ImageActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_ImageAct_C7461BC1',
    'LabelActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_LabelAct_5E23EEB1',
    'ListBoxActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_ListBoxA_F78E0DBE',
    'RadioButtonActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_RadioBut_BF7EBAC5',
    'ScrollBarActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_ScrollBa_AC5D3DD8',
    'SpinButtonActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_SpinButt_BAF2C26A',
    'TextBoxActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_TextBoxA_000492D6',
    'ToggleButtonActiveXControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_ToggleBu_C41F481E',
    'UnknownControl': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_ActiveXControls.WrpCs_UnknownC_6C3602B6',
    'AccentEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_AccentEq_0E6D6C6B',
    'BarEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_BarEquat_4180BBD7',
    'BorderBoxEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_BorderBo_C17D7E14',
    'BoxEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_BoxEquat_85CF8F1B',
    'DelimiterEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_Delimite_EBB5C376',
    'EquationComponentNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_Equation_4FF2BA5A',
    'EquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_Equation_40AAF1D1',
    'EquationNodeParagraph': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_Equation_0E944654',
    'FractionEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_Fraction_6A0CF113',
    'FunctionEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_Function_FA653989',
    'GroupCharacterEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_GroupCha_76A0B297',
    'MathematicalEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_Mathemat_E286BEF6',
    'MatrixEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_MatrixEq_53DB4B37',
    'NaryEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_NaryEqua_345CBBC6',
    'RadicalEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_RadicalE_08D7F606',
    'SubSupEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_SubSupEq_526E1EBB',
    'TextRunEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_TextRunE_24675B44',
    'UnknowEquationNode': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.WrpCs_UnknowEq_4E576F43',
    'AutoNumberedBulletValue': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_AutoNumb_DD4FD9D2',
    'Bullet': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_Bullet_5B630279',
    'BulletValue': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_BulletVa_3038D797',
    'CharacterBulletValue': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_Characte_914924E5',
    'FontSettingCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_FontSett_1E1239CF',
    'NoneBulletValue': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_NoneBull_5A2E377E',
    'PictureBulletValue': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_PictureB_ECB80B10',
    'ShapeTextAlignment': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_ShapeTex_700F5940',
    'TextOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_TextOpti_985EFAD7',
    'TextParagraph': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_TextPara_FE6B3775',
    'TextParagraphCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_TextPara_C00C5A58',
    'TextTabStop': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_TextTabS_6F659A49',
    'TextTabStopCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_TextTabS_713EC4AF',
}

# Every entry point but the five services, in binding order.
ORDERS = {
    'ActiveXControl': [
        'get_IsEnabled', 'set_IsEnabled', 'get_IsLocked', 'set_IsLocked', 'get_IsTransparent',
        'set_IsTransparent', 'get_IsAutoSize', 'set_IsAutoSize', 'get_IMEMode', 'set_IMEMode', 'get_Font',
        'get_TextAlign', 'set_TextAlign', 'get_Data'],
    'ActiveXControlBase': [
        'get_Workbook', 'get_Type', 'get_Width', 'set_Width', 'get_Height', 'set_Height', 'get_MouseIcon',
        'set_MouseIcon', 'get_MousePointer', 'set_MousePointer', 'get_ForeOleColor', 'set_ForeOleColor',
        'get_BackOleColor', 'set_BackOleColor', 'get_IsVisible', 'set_IsVisible', 'get_Shadow',
        'set_Shadow', 'get_LinkedCell', 'set_LinkedCell', 'get_ListFillRange', 'set_ListFillRange',
        'get_Data'],
    'CheckBoxActiveXControl': [
        'get_Type', 'get_GroupName', 'set_GroupName', 'get_Alignment', 'set_Alignment', 'get_IsWordWrapped',
        'set_IsWordWrapped', 'get_Caption', 'set_Caption', 'get_PicturePosition', 'set_PicturePosition',
        'get_SpecialEffect', 'set_SpecialEffect', 'get_Picture', 'set_Picture', 'get_Accelerator',
        'set_Accelerator', 'get_Value', 'set_Value', 'get_IsTripleState', 'set_IsTripleState'],
    'ComboBoxActiveXControl': [
        'get_Type', 'get_MaxLength', 'set_MaxLength', 'get_ListWidth', 'set_ListWidth', 'get_BoundColumn',
        'set_BoundColumn', 'get_TextColumn', 'set_TextColumn', 'get_ColumnCount', 'set_ColumnCount',
        'get_ListRows', 'set_ListRows', 'get_MatchEntry', 'set_MatchEntry', 'get_DropButtonStyle',
        'set_DropButtonStyle', 'get_ShowDropButtonTypeWhen', 'set_ShowDropButtonTypeWhen', 'get_ListStyle',
        'set_ListStyle', 'get_BorderStyle', 'set_BorderStyle', 'get_BorderOleColor', 'set_BorderOleColor',
        'get_SpecialEffect', 'set_SpecialEffect', 'get_IsEditable', 'set_IsEditable', 'get_ShowColumnHeads',
        'set_ShowColumnHeads', 'get_IsDragBehaviorEnabled', 'set_IsDragBehaviorEnabled',
        'get_EnterFieldBehavior', 'set_EnterFieldBehavior', 'get_IsAutoWordSelected',
        'set_IsAutoWordSelected', 'get_SelectionMargin', 'set_SelectionMargin', 'get_Value', 'set_Value',
        'get_HideSelection', 'set_HideSelection', 'get_ColumnWidths', 'set_ColumnWidths'],
    'CommandButtonActiveXControl': [
        'get_Type', 'get_Caption', 'set_Caption', 'get_PicturePosition', 'set_PicturePosition',
        'get_Picture', 'set_Picture', 'get_Accelerator', 'set_Accelerator', 'get_TakeFocusOnClick',
        'set_TakeFocusOnClick', 'get_IsWordWrapped', 'set_IsWordWrapped'],
    'ImageActiveXControl': [
        'get_Type', 'get_IsAutoSize', 'set_IsAutoSize', 'get_BorderOleColor', 'set_BorderOleColor',
        'get_BorderStyle', 'set_BorderStyle', 'get_PictureSizeMode', 'set_PictureSizeMode',
        'get_SpecialEffect', 'set_SpecialEffect', 'get_Picture', 'set_Picture', 'get_PictureAlignment',
        'set_PictureAlignment', 'get_IsTiled', 'set_IsTiled'],
    'LabelActiveXControl': [
        'get_Type', 'get_Caption', 'set_Caption', 'get_PicturePosition', 'set_PicturePosition',
        'get_BorderOleColor', 'set_BorderOleColor', 'get_BorderStyle', 'set_BorderStyle',
        'get_SpecialEffect', 'set_SpecialEffect', 'get_Picture', 'set_Picture', 'get_Accelerator',
        'set_Accelerator', 'get_IsWordWrapped', 'set_IsWordWrapped'],
    'ListBoxActiveXControl': [
        'get_Type', 'get_ScrollBars', 'set_ScrollBars', 'get_ListWidth', 'set_ListWidth', 'get_BoundColumn',
        'set_BoundColumn', 'get_TextColumn', 'set_TextColumn', 'get_ColumnCount', 'set_ColumnCount',
        'get_MatchEntry', 'set_MatchEntry', 'get_ListStyle', 'set_ListStyle', 'get_SelectionType',
        'set_SelectionType', 'get_Value', 'set_Value', 'get_BorderStyle', 'set_BorderStyle',
        'get_BorderOleColor', 'set_BorderOleColor', 'get_SpecialEffect', 'set_SpecialEffect',
        'get_ShowColumnHeads', 'set_ShowColumnHeads', 'get_IntegralHeight', 'set_IntegralHeight',
        'get_ColumnWidths', 'set_ColumnWidths'],
    'RadioButtonActiveXControl': [
        'get_Type', 'get_GroupName', 'set_GroupName', 'get_Alignment', 'set_Alignment', 'get_IsWordWrapped',
        'set_IsWordWrapped'],
    'ScrollBarActiveXControl': [
        'get_Type', 'get_LargeChange', 'set_LargeChange'],
    'SpinButtonActiveXControl': [
        'get_Type', 'get_Min', 'set_Min', 'get_Max', 'set_Max', 'get_Position', 'set_Position',
        'get_SmallChange', 'set_SmallChange', 'get_Orientation', 'set_Orientation'],
    'TextBoxActiveXControl': [
        'get_Type', 'get_BorderStyle', 'set_BorderStyle', 'get_BorderOleColor', 'set_BorderOleColor',
        'get_SpecialEffect', 'set_SpecialEffect', 'get_MaxLength', 'set_MaxLength', 'get_ScrollBars',
        'set_ScrollBars', 'get_PasswordChar', 'set_PasswordChar', 'get_IsEditable', 'set_IsEditable',
        'get_IntegralHeight', 'set_IntegralHeight', 'get_IsDragBehaviorEnabled',
        'set_IsDragBehaviorEnabled', 'get_EnterKeyBehavior', 'set_EnterKeyBehavior',
        'get_EnterFieldBehavior', 'set_EnterFieldBehavior', 'get_TabKeyBehavior', 'set_TabKeyBehavior',
        'get_HideSelection', 'set_HideSelection', 'get_IsAutoTab', 'set_IsAutoTab', 'get_IsMultiLine',
        'set_IsMultiLine', 'get_IsAutoWordSelected', 'set_IsAutoWordSelected', 'get_IsWordWrapped',
        'set_IsWordWrapped', 'get_Text', 'set_Text', 'get_DropButtonStyle', 'set_DropButtonStyle',
        'get_ShowDropButtonTypeWhen', 'set_ShowDropButtonTypeWhen'],
    'ToggleButtonActiveXControl': [
        'get_Type', 'get_Caption', 'set_Caption', 'get_PicturePosition', 'set_PicturePosition',
        'get_SpecialEffect', 'set_SpecialEffect', 'get_Picture', 'set_Picture', 'get_Accelerator',
        'set_Accelerator', 'get_Value', 'set_Value', 'get_IsTripleState', 'set_IsTripleState'],
    'UnknownControl': [
        'call_000_GetRelationshipData', 'get_Data', 'get_Type'],
    'AccentEquationNode': [
        'get_AccentCharacter', 'set_AccentCharacter', 'get_AccentCharacterType', 'set_AccentCharacterType'],
    'BarEquationNode': [
        'get_BarPosition', 'set_BarPosition'],
    'BorderBoxEquationNode': [],
    'BoxEquationNode': [],
    'DelimiterEquationNode': [
        'get_BeginChar', 'set_BeginChar', 'get_EndChar', 'set_EndChar', 'get_NaryGrow', 'set_NaryGrow',
        'get_SeparatorChar', 'set_SeparatorChar', 'get_DelimiterShape', 'set_DelimiterShape'],
    'EquationComponentNode': [],
    'EquationNode': [
        'call_000_AddChild', 'call_001_AddChild', 'call_000_RemoveChild', 'call_001_RemoveChild',
        'call_000_InsertChild', 'call_000_InsertAfter', 'call_000_InsertBefore', 'call_000_GetChild',
        'call_000_Remove', 'call_000_RemoveAllChildren', 'call_000_CreateNode', 'get_ParentNode',
        'set_ParentNode', 'get_Type', 'get_EquationType'],
    'EquationNodeParagraph': [
        'get_Justification', 'set_Justification'],
    'FractionEquationNode': [
        'get_FractionType', 'set_FractionType'],
    'FunctionEquationNode': [],
    'GroupCharacterEquationNode': [
        'get_GroupChr', 'set_GroupChr', 'get_ChrType', 'set_ChrType', 'get_Position', 'set_Position',
        'get_VertJc', 'set_VertJc'],
    'MathematicalEquationNode': [],
    'MatrixEquationNode': [
        'get_BaseJc', 'set_BaseJc', 'get_IsHidePlaceholder', 'set_IsHidePlaceholder'],
    'NaryEquationNode': [
        'get_IsHideSubscript', 'set_IsHideSubscript', 'get_IsHideSuperscript', 'set_IsHideSuperscript',
        'get_LimitLocation', 'set_LimitLocation', 'get_NaryOperator', 'set_NaryOperator',
        'get_NaryOperatorType', 'set_NaryOperatorType', 'get_NaryGrow', 'set_NaryGrow'],
    'RadicalEquationNode': [
        'get_IsDegHide', 'set_IsDegHide'],
    'SubSupEquationNode': [],
    'TextRunEquationNode': [
        'get_Text', 'set_Text'],
    'UnknowEquationNode': [],
    'AutoNumberedBulletValue': [
        'ctor_000_AutoNumberedBulletValue', 'get_Type', 'get_StartAt', 'set_StartAt',
        'get_AutonumberScheme', 'set_AutonumberScheme'],
    'Bullet': [
        'get_BulletValue', 'get_Type', 'set_Type', 'get_FontName', 'set_FontName'],
    'BulletValue': [
        'get_Type'],
    'CharacterBulletValue': [
        'ctor_000_CharacterBulletValue', 'get_Type', 'get_Character', 'set_Character'],
    'FontSettingCollection': [
        'call_000_Replace', 'call_001_Replace', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_SetWordArtStyle', 'call_000_GetParagraphEnumerator', 'call_000_AppendText',
        'call_000_InsertText', 'call_000_DeleteText', 'call_000_Format', 'call_000_BinarySearch',
        'get_TextAlignment', 'get_TextParagraphs', 'get_Text', 'set_Text', 'get_HtmlString',
        'set_HtmlString', 'get_Capacity', 'set_Capacity'],
    'NoneBulletValue': [
        'ctor_000_NoneBulletValue', 'get_Type'],
    'PictureBulletValue': [
        'ctor_000_PictureBulletValue', 'get_Type', 'get_ImageData', 'set_ImageData'],
    'ShapeTextAlignment': [
        'get_IsTextWrapped', 'set_IsTextWrapped', 'get_RotateTextWithShape', 'set_RotateTextWithShape',
        'get_TextVerticalOverflow', 'set_TextVerticalOverflow', 'get_TextHorizontalOverflow',
        'set_TextHorizontalOverflow', 'get_RotationAngle', 'set_RotationAngle', 'get_TextVerticalType',
        'set_TextVerticalType', 'get_IsLockedText', 'set_IsLockedText', 'get_AutoSize', 'set_AutoSize',
        'get_TextShapeType', 'set_TextShapeType', 'get_TopMarginPt', 'set_TopMarginPt',
        'get_BottomMarginPt', 'set_BottomMarginPt', 'get_LeftMarginPt', 'set_LeftMarginPt',
        'get_RightMarginPt', 'set_RightMarginPt', 'get_IsAutoMargin', 'set_IsAutoMargin',
        'get_NumberOfColumns', 'set_NumberOfColumns'],
    'TextOptions': [
        'get_Name', 'set_Name', 'get_LanguageCode', 'set_LanguageCode', 'get_LatinName', 'set_LatinName',
        'get_FarEastName', 'set_FarEastName', 'get_Fill', 'get_Outline', 'get_Shadow', 'get_UnderlineColor',
        'set_UnderlineColor', 'get_Kerning', 'set_Kerning', 'get_Spacing', 'set_Spacing'],
    'TextParagraph': [
        'get_Bullet', 'get_Type', 'get_LineSpaceSizeType', 'set_LineSpaceSizeType', 'get_LineSpace',
        'set_LineSpace', 'get_SpaceAfterSizeType', 'set_SpaceAfterSizeType', 'get_SpaceAfter',
        'set_SpaceAfter', 'get_SpaceBeforeSizeType', 'set_SpaceBeforeSizeType', 'get_SpaceBefore',
        'set_SpaceBefore', 'get_Stops', 'get_IsLatinLineBreak', 'set_IsLatinLineBreak',
        'get_IsEastAsianLineBreak', 'set_IsEastAsianLineBreak', 'get_IsHangingPunctuation',
        'set_IsHangingPunctuation', 'get_RightMargin', 'set_RightMargin', 'get_LeftMargin',
        'set_LeftMargin', 'get_FirstLineIndent', 'set_FirstLineIndent', 'get_FontAlignType',
        'set_FontAlignType', 'get_AlignmentType', 'set_AlignmentType', 'get_DefaultTabSize',
        'set_DefaultTabSize', 'get_Children'],
    'TextParagraphCollection': [
        'call_000_GetEnumerator', 'get_Count', 'btp_SqGetItem'],
    'TextTabStop': [
        'get_TabAlignment', 'set_TabAlignment', 'get_TabPosition', 'set_TabPosition'],
    'TextTabStopCollection': [
        'ctor_000_TextTabStopCollection', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_Add', 'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
}

# How many entry points each type's proxy binds, services included.
COUNTS = {
    'ActiveXControl': 19, 'ActiveXControlBase': 28, 'CheckBoxActiveXControl': 26, 'ComboBoxActiveXControl':
    50, 'CommandButtonActiveXControl': 18, 'ImageActiveXControl': 22, 'LabelActiveXControl': 22,
    'ListBoxActiveXControl': 36, 'RadioButtonActiveXControl': 12, 'ScrollBarActiveXControl': 8,
    'SpinButtonActiveXControl': 16, 'TextBoxActiveXControl': 46, 'ToggleButtonActiveXControl': 20,
    'UnknownControl': 8,
    'AccentEquationNode': 9, 'BarEquationNode': 7, 'BorderBoxEquationNode': 5, 'BoxEquationNode': 5,
    'DelimiterEquationNode': 15, 'EquationComponentNode': 5, 'EquationNode': 20, 'EquationNodeParagraph': 7,
    'FractionEquationNode': 7, 'FunctionEquationNode': 5, 'GroupCharacterEquationNode': 13,
    'MathematicalEquationNode': 5, 'MatrixEquationNode': 9, 'NaryEquationNode': 17, 'RadicalEquationNode':
    7, 'SubSupEquationNode': 5, 'TextRunEquationNode': 7, 'UnknowEquationNode': 5,
    'AutoNumberedBulletValue': 11, 'Bullet': 10, 'BulletValue': 6, 'CharacterBulletValue': 9,
    'FontSettingCollection': 29, 'NoneBulletValue': 7, 'PictureBulletValue': 9, 'ShapeTextAlignment': 35,
    'TextOptions': 22, 'TextParagraph': 39, 'TextParagraphCollection': 8, 'TextTabStop': 9,
    'TextTabStopCollection': 17,
}

# What each module states in all: types and entry points.
TOTALS = {'activexcontrols': (14, 331), 'equations': (18, 153), 'texts': (13, 211)}
# The binding types of these namespaces are this module's types' alone.
NAMESPACES = ['.WrpNs_ActiveXControls.', '.WrpNs_Equations.', '.WrpNs_Texts.']
