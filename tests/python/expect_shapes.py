"""Expected host proxies of the shape types of vornal.zaviz.drawing: each
type's binding type and the number of entry points its proxy binds
(constructors, method overloads, accessors, the indexer and the five type
and cast services), and a few binding orders written out in full. The
project's own record of what each proxy binds: plain data for the tests,
kept apart from bindings/ so that a fault of the generator cannot hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz.drawing'

P = "WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpCs_"

# The five services that end every class's proxy.
B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']

# name: (binding type, entry points)
TYPES = {
    'Shape': (P + 'Shape_225A181B', 197),
    'ShapeCollection': (P + 'ShapeCol_EC059FC8', 60),
    'ArcShape': (P + 'ArcShape_3A5DCA8D', 17),
    'LineShape': (P + 'LineShap_EC031FF0', 17),
    'Oval': (P + 'Oval_89F800E5', 5),
    'RectangleShape': (P + 'Rectangl_1390E30B', 5),
    'Picture': (P + 'Picture_A16A6E7D', 35),
    'OleObject': (P + 'OleObjec_2EB84F58', 38),
    'PictureCollection': (P + 'PictureC_0FC365A3', 21),
    'OleObjectCollection': (P + 'OleObjec_D0829082', 17),
    'CheckBox': (P + 'CheckBox_06965E91', 13),
    'CheckBoxCollection': (P + 'CheckBox_48457122', 16),
    'RadioButton': (P + 'RadioBut_32482EE8', 11),
    'GroupBox': (P + 'GroupBox_AF9D7DCE', 7),
    'ComboBox': (P + 'ComboBox_7C15608A', 13),
    'ListBox': (P + 'ListBox_4A182504', 17),
    'ScrollBar': (P + 'ScrollBa_518B9529', 19),
    'Button': (P + 'Button_B3E14ADD', 5),
    'Label': (P + 'Label_B36D5B40', 5),
    'DialogBox': (P + 'DialogBo_78C7FA29', 5),
    'Geometry': (P + 'Geometry_EFEE236E', 6),
    'CustomGeometry': (P + 'CustomGe_2C1CF28F', 6),
    'BaseShapeGuide': (P + 'BaseShap_05EB8601', 5),
    'ShapeGuide': (P + 'ShapeGui_A0EAE156', 7),
    'ShapeGuideCollection': (P + 'ShapeGui_EE827B2F', 17),
    'ShapePath': (P + 'ShapePat_C79EA650', 7),
    'ShapePathCollection': (P + 'ShapePat_69C8EF31', 16),
    'ShapePathPoint': (P + 'ShapePat_1BD7491A', 9),
    'ShapePathPointCollection': (P + 'ShapePat_C598E089', 17),
    'GroupShape': (P + 'GroupSha_5D889B77', 8),
    'ZavizDrawing': (P + 'ZavizDra_B8D75F0F', 5),
    'ChartShape': (P + 'ChartSha_86810BF5', 6),
    'CommentShape': (P + 'CommentS_1934FA51', 6),
    'CustomXmlShape': (P + 'CustomXm_A8EDA9E9', 5),
    'SmartArtShape': (P + 'SmartArt_9CCC9D5C', 6),
    'Spinner': (P + 'Spinner_A8BC69E7', 17),
    'TextBox': (P + 'TextBox_4D654397', 7),
    'WebExtensionShape': (P + 'WebExten_EBB53B5C', 7),
    'VmlShapeGuide': (P + 'VmlShape_AF6144B0', 5),
    'SignatureLine': (P + 'Signatur_67A4F57C', 24),
    'ShapeSegmentPath': (P + 'ShapeSeg_7C33D5A5', 7),
    'ShapeSegmentPathCollection': (P + 'ShapeSeg_C257DB44', 17),
    'TextBoxCollection': (P + 'TextBoxC_53FC46C3', 16),
}
ENTRY_POINTS = 749
BINDINGS = dict((name, binding) for name, (binding, _) in TYPES.items())
COUNTS = dict((name, count) for name, (_, count) in TYPES.items())

# The types that bind the five services and nothing else.
SERVICES_ONLY = ['Oval', 'RectangleShape', 'Button', 'Label', 'DialogBox', 'ZavizDrawing', 'CustomXmlShape',
                 'BaseShapeGuide', 'VmlShapeGuide']

# Full binding orders of a few types, services included.
ORDERS = {
    'GroupShape': ['call_000_Ungroup', 'call_000_GetGroupedShapes', 'btp_SqGetItem'] + B,
    'SignatureLine': ['ctor_000_SignatureLine', 'get_Id', 'set_Id', 'get_ProviderId', 'set_ProviderId',
                      'get_Signer', 'set_Signer', 'get_Title', 'set_Title', 'get_Email', 'set_Email',
                      'get_IsLine', 'set_IsLine', 'get_AllowComments', 'set_AllowComments',
                      'get_ShowSignedDate', 'set_ShowSignedDate', 'get_Instructions', 'set_Instructions'] + B,
    'TextBox': ['call_000_GetEquationParagraph', 'call_001_GetEquationParagraph'] + B,
    'ShapeSegmentPath': ['get_Type', 'get_Points'] + B,
}
# The first members of Shape's proxy and the last before its services.
PREFIXES = {'Shape': ['call_000_ToImage', 'call_001_ToImage', 'call_002_ToImage', 'call_000_FormatCharacters',
                      'call_001_FormatCharacters', 'call_000_GetResultOfSmartArt']}
SUFFIXES = {'Shape': ['get_ControlData', 'get_ActiveXControl', 'get_Paths', 'get_Geometry', 'get_CreateId',
                      'set_CreateId'] + B}

# The list adapter of the segment paths (its element's binding id).
SEGMENT_LIST = "Vornal.Quelda.Generic.SiApiCntList_7C33D5A5"
