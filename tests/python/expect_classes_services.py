"""Expected host proxies of the class-like types that bind the type and cast
services and nothing else: per type (full Python name) its binding type, the
managed type its objects have, its Python base and the number of entry
points its proxy binds. The project's own record of what each proxy binds:
plain data for the tests, kept apart from bindings/ so that a fault of the
generator cannot hide."""

SERVICES = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']
# The type dictionary of every class: get_type, then the built-ins.
BUILT_INS = ['get_type', '_type_of', '_cast_to', '_cast_from', '_reinterpret_obj', '_cast_as', '_is_assignable']

_D = 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.'
_E = 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Equations.'
_X = 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_ExternalConnections.'
_SHAPE = 'vornal.zaviz.drawing.Shape'
_FILL = 'vornal.zaviz.drawing.Fill'
_NODE = 'vornal.zaviz.drawing.equations.EquationNode'

# Full Python name: (binding type, managed type, Python base or None).
TYPES = {
    'vornal.zaviz.drawing.AutomaticFill': (_D + 'WrpCs_Automati_8755EE34', 'Vornal.Daror.Drawing.AutomaticFill', _FILL),
    'vornal.zaviz.drawing.BaseShapeGuide': (_D + 'WrpCs_BaseShap_05EB8601', 'Vornal.Daror.Drawing.BaseShapeGuide',
                                            None),
    'vornal.zaviz.drawing.Button': (_D + 'WrpCs_Button_B3E14ADD', 'Vornal.Daror.Drawing.Button', _SHAPE),
    'vornal.zaviz.drawing.ZavizDrawing': (_D + 'WrpCs_ZavizDra_B8D75F0F', 'Vornal.Daror.Drawing.ZavizDrawing',
                                          _SHAPE),
    'vornal.zaviz.drawing.CustomXmlShape': (_D + 'WrpCs_CustomXm_A8EDA9E9', 'Vornal.Daror.Drawing.CustomXmlShape',
                                            _SHAPE),
    'vornal.zaviz.drawing.DialogBox': (_D + 'WrpCs_DialogBo_78C7FA29', 'Vornal.Daror.Drawing.DialogBox', _SHAPE),
    'vornal.zaviz.drawing.Fill': (_D + 'WrpCs_Fill_DAE54F50', 'Vornal.Daror.Drawing.Fill', None),
    'vornal.zaviz.drawing.GroupFill': (_D + 'WrpCs_GroupFil_5D37DD1E', 'Vornal.Daror.Drawing.GroupFill', _FILL),
    'vornal.zaviz.drawing.Label': (_D + 'WrpCs_Label_B36D5B40', 'Vornal.Daror.Drawing.Label', _SHAPE),
    'vornal.zaviz.drawing.NoneFill': (_D + 'WrpCs_NoneFill_A0209F70', 'Vornal.Daror.Drawing.NoneFill', _FILL),
    'vornal.zaviz.drawing.Oval': (_D + 'WrpCs_Oval_89F800E5', 'Vornal.Daror.Drawing.Oval', _SHAPE),
    'vornal.zaviz.drawing.RectangleShape': (_D + 'WrpCs_Rectangl_1390E30B', 'Vornal.Daror.Drawing.RectangleShape',
                                            _SHAPE),
    'vornal.zaviz.drawing.VmlShapeGuide': (_D + 'WrpCs_VmlShape_AF6144B0', 'Vornal.Daror.Drawing.VmlShapeGuide',
                                           'vornal.zaviz.drawing.BaseShapeGuide'),
    'vornal.zaviz.drawing.equations.BorderBoxEquationNode': (
        _E + 'WrpCs_BorderBo_C17D7E14', 'Vornal.Daror.Drawing.Equations.BorderBoxEquationNode', _NODE),
    'vornal.zaviz.drawing.equations.BoxEquationNode': (
        _E + 'WrpCs_BoxEquat_85CF8F1B', 'Vornal.Daror.Drawing.Equations.BoxEquationNode', _NODE),
    'vornal.zaviz.drawing.equations.EquationComponentNode': (
        _E + 'WrpCs_Equation_4FF2BA5A', 'Vornal.Daror.Drawing.Equations.EquationComponentNode', _NODE),
    'vornal.zaviz.drawing.equations.FunctionEquationNode': (
        _E + 'WrpCs_Function_FA653989', 'Vornal.Daror.Drawing.Equations.FunctionEquationNode', _NODE),
    'vornal.zaviz.drawing.equations.MathematicalEquationNode': (
        _E + 'WrpCs_Mathemat_E286BEF6', 'Vornal.Daror.Drawing.Equations.MathematicalEquationNode', _NODE),
    'vornal.zaviz.drawing.equations.SubSupEquationNode': (
        _E + 'WrpCs_SubSupEq_526E1EBB', 'Vornal.Daror.Drawing.Equations.SubSupEquationNode', _NODE),
    'vornal.zaviz.drawing.equations.UnknowEquationNode': (
        _E + 'WrpCs_UnknowEq_4E576F43', 'Vornal.Daror.Drawing.Equations.UnknowEquationNode', _NODE),
    'vornal.zaviz.externalconnections.DataModelConnection': (
        _X + 'WrpCs_DataMode_6CFB1606', 'Vornal.Daror.ExternalConnections.DataModelConnection',
        'vornal.zaviz.externalconnections.ExternalConnection'),
}

# The same in the form every expectation module gives: the names are full,
# so no WHERE; every proxy binds the services alone.
WHERE = ''
B = SERVICES
BINDINGS = dict((name, binding) for name, (binding, _, _) in TYPES.items())
SERVICES_ONLY = sorted(TYPES)

# The number of entry points each proxy binds, as stated type by type.
COUNTS = {
    'vornal.zaviz.drawing.AutomaticFill': 5,
    'vornal.zaviz.drawing.BaseShapeGuide': 5,
    'vornal.zaviz.drawing.Button': 5,
    'vornal.zaviz.drawing.ZavizDrawing': 5,
    'vornal.zaviz.drawing.CustomXmlShape': 5,
    'vornal.zaviz.drawing.DialogBox': 5,
    'vornal.zaviz.drawing.Fill': 5,
    'vornal.zaviz.drawing.GroupFill': 5,
    'vornal.zaviz.drawing.Label': 5,
    'vornal.zaviz.drawing.NoneFill': 5,
    'vornal.zaviz.drawing.Oval': 5,
    'vornal.zaviz.drawing.RectangleShape': 5,
    'vornal.zaviz.drawing.VmlShapeGuide': 5,
    'vornal.zaviz.drawing.equations.BorderBoxEquationNode': 5,
    'vornal.zaviz.drawing.equations.BoxEquationNode': 5,
    'vornal.zaviz.drawing.equations.EquationComponentNode': 5,
    'vornal.zaviz.drawing.equations.FunctionEquationNode': 5,
    'vornal.zaviz.drawing.equations.MathematicalEquationNode': 5,
    'vornal.zaviz.drawing.equations.SubSupEquationNode': 5,
    'vornal.zaviz.drawing.equations.UnknowEquationNode': 5,
    'vornal.zaviz.externalconnections.DataModelConnection': 5,
}
