"""Expected catalogues of the generic adapters (iterator, array, collection and
list adapters), transcribed on their own and kept apart from bindings/generic/
so that tests can hold the two against each other. Plain data for the tests."""

# The 95 instantiation ids of the iterator and enumerable adapters, in the order
# of the generated iterator types _IterWrapper_<id>.
ITERATOR_IDS = [
    '1344F7D2', 'AC41565C', '69D7EEB3', '368AD0F4', 'FACDA20C', '989C2BCE',
    '689D8406', '50E28895', '65E0958E', '519B5A5F', 'C502DFC8', 'FCE75CE4',
    'FA41ED18', 'DA848F13', 'FEDC199F', '1CFC247A', '6F659A49', '2E562D66',
    '4D654397', '7C33D5A5', 'D6B1EFD9', '35864FCA', '5189FE62', '06494B91',
    '65F8090A', '1FAE5656', '7FCFA8B4', '60400D60', '97E79F80', 'BAF6A64C',
    'BF93C95B', 'F172108D', 'A6982769', '23C8F252', '2EF75410', '85366E53',
    '91AF1206', '0548CD33', 'A9DFB770', '76120FE8', '076F187C', '659FB64B',
    '014B3EDB', '64F7D7B5', '1006B1DC', '44B65381', 'D9DEC3E6', 'AF254F48',
    '645CD677', '7682F9D5', 'CF562E9D', 'FD4763D1', '358AAB90', '4A0B2EB8',
    '66822B09', '3BFF456D', 'E932A1B5', 'EF9FFDEB', '2EB84F58', '11338BB2',
    'FCEBCFD0', '70B57623', 'DFBE1C46', '06965E91', '21546C07', '5EC83F3F',
    '4DF6E4EF', '225A181B', '887196B7', 'A0EAE156', 'BD541765', 'EDDE9AFC',
    'C79EA650', '1BD7491A', 'B188DE31', 'A16A6E7D', 'C891806D', '0579982B',
    'CBE911FC', 'FAC80651', 'A4A29720', '3AC634AC', 'A66CF538', '1888285E',
    'F372CE9B', 'ADFCB9C9', '3D924EC9', '90621FEC', '8390C5AB', 'FCB07591',
    '5539E32F', 'F25B175D', '2A1D6ECF', '942897B5', '16E76545',
]

# The generic callback table handed to the managed side: 182 entries, the list
# readers of ARRAY_ORDER[i] at entry i and their sequence readers at 91 + i.
GENERIC_TABLE_ENTRIES = 182

# The 91 array instantiations with list and sequence readers, in the fixed order
# of the generic callback table.
ARRAY_ORDER = [
    'FAC80651', '99671B1E', 'FCEBCFD0', '5EC83F3F', 'DFBE1C46', '21546C07',
    'EF9FFDEB', 'C891806D', 'EDDE9AFC', 'BD541765', '887196B7', 'B188DE31',
    '11338BB2', '70B57623', 'E932A1B5', '06965E91', '3BFF456D', '2EB84F58',
    'A16A6E7D', '225A181B', 'A0EAE156', 'C79EA650', '1BD7491A', '7C33D5A5',
    '4D654397', '6F659A49', 'FEDC199F', 'DA848F13', '06494B91', '65F8090A',
    '2E562D66', '1888285E', '4DF6E4EF', '5189FE62', '35864FCA', '16E76545',
    '689D8406', '368AD0F4', '69D7EEB3', 'AC41565C', '519B5A5F', '7AD42B63',
    'FA41ED18', 'C502DFC8', '65E0958E', '1344F7D2', '50E28895', 'FACDA20C',
    '989C2BCE', 'FCE75CE4', 'D6B1EFD9', '1FAE5656', 'D9DEC3E6', '44B65381',
    '1006B1DC', '64F7D7B5', '014B3EDB', '66822B09', '4A0B2EB8', '358AAB90',
    'FD4763D1', '7682F9D5', 'CF562E9D', '1CFC247A', '645CD677', 'AF254F48',
    'F172108D', 'BF93C95B', '97E79F80', 'BAF6A64C', 'A6982769', '60400D60',
    '7FCFA8B4', '23C8F252', '659FB64B', '76120FE8', '076F187C', 'A9DFB770',
    '0548CD33', '91AF1206', '8390C5AB', '85366E53', '2EF75410', '3AC634AC',
    '1BA766B5', 'ADFCB9C9', 'A4A29720', 'F372CE9B', '3D924EC9', 'FCB07591',
    'CBE911FC',
]

# The 25 full arrays (with a Python type _ArrayWrapper_<id>), in the order their
# types are created and added to the generic module.
FULL_ARRAYS = [
    'CBE911FC', '1344F7D2', 'AC41565C', '64F7D7B5', '014B3EDB', 'FAC80651',
    'A4A29720', '3AC634AC', 'A66CF538', '2E562D66', '1888285E', 'F372CE9B',
    '35864FCA', 'ADFCB9C9', '3D924EC9', '90621FEC', '8390C5AB', 'FCB07591',
    '5539E32F', 'F25B175D', '2A1D6ECF', '4DF6E4EF', '942897B5', '225A181B',
    '16E76545',
]

# The six full arrays that are results only (no argument converter, no readers):
# HeaderFooterCommand, Font, Cell, Single[], PointF, charts.TickLabelItem.
RESULT_ONLY = [
    'A66CF538', '90621FEC', '5539E32F', 'F25B175D', '2A1D6ECF', '942897B5',
]

# The 78 collection adapter instances, numbered from 1 in this order.
COLLECTION_IDS = [
    'FCEBCFD0', '5EC83F3F', 'DFBE1C46', '21546C07', 'EF9FFDEB', 'C891806D',
    'EDDE9AFC', 'BD541765', '887196B7', '4DF6E4EF', 'B188DE31', '11338BB2',
    '70B57623', 'E932A1B5', '06965E91', '3BFF456D', '2EB84F58', 'A16A6E7D',
    '225A181B', 'A0EAE156', 'C79EA650', '1BD7491A', '7C33D5A5', '4D654397',
    '2E562D66', '6F659A49', '1CFC247A', 'FEDC199F', 'DA848F13', '06494B91',
    '65F8090A', '5189FE62', '0579982B', '35864FCA', '689D8406', '368AD0F4',
    '69D7EEB3', 'AC41565C', '519B5A5F', 'FA41ED18', 'C502DFC8', '65E0958E',
    '1344F7D2', '50E28895', 'FCE75CE4', 'FACDA20C', '989C2BCE', 'D6B1EFD9',
    '1FAE5656', 'D9DEC3E6', '44B65381', '1006B1DC', '64F7D7B5', '014B3EDB',
    '66822B09', '4A0B2EB8', '358AAB90', 'FD4763D1', 'CF562E9D', '7682F9D5',
    '645CD677', 'AF254F48', 'F172108D', 'BF93C95B', 'BAF6A64C', '97E79F80',
    'A6982769', '60400D60', '7FCFA8B4', '23C8F252', '659FB64B', '076F187C',
    '76120FE8', 'A9DFB770', '0548CD33', '91AF1206', '85366E53', '2EF75410',
]

# The 78 list adapter instances, numbered from 1 in this order (instance N shares
# its id with collection adapter instance N).
LIST_IDS = [
    'FCEBCFD0', '5EC83F3F', 'DFBE1C46', '21546C07', 'EF9FFDEB', 'C891806D',
    'EDDE9AFC', 'BD541765', '887196B7', '4DF6E4EF', 'B188DE31', '11338BB2',
    '70B57623', 'E932A1B5', '06965E91', '3BFF456D', '2EB84F58', 'A16A6E7D',
    '225A181B', 'A0EAE156', 'C79EA650', '1BD7491A', '7C33D5A5', '4D654397',
    '2E562D66', '6F659A49', '1CFC247A', 'FEDC199F', 'DA848F13', '06494B91',
    '65F8090A', '5189FE62', '0579982B', '35864FCA', '689D8406', '368AD0F4',
    '69D7EEB3', 'AC41565C', '519B5A5F', 'FA41ED18', 'C502DFC8', '65E0958E',
    '1344F7D2', '50E28895', 'FCE75CE4', 'FACDA20C', '989C2BCE', 'D6B1EFD9',
    '1FAE5656', 'D9DEC3E6', '44B65381', '1006B1DC', '64F7D7B5', '014B3EDB',
    '66822B09', '4A0B2EB8', '358AAB90', 'FD4763D1', 'CF562E9D', '7682F9D5',
    '645CD677', 'AF254F48', 'F172108D', 'BF93C95B', 'BAF6A64C', '97E79F80',
    'A6982769', '60400D60', '7FCFA8B4', '23C8F252', '659FB64B', '076F187C',
    '76120FE8', 'A9DFB770', '0548CD33', '91AF1206', '85366E53', '2EF75410',
]

# Sample rows. Keys are those of the lines in bindings/generic/; element types are
# named relative to vornal.zaviz; an attribute that a line does not carry is
# absent from its sample.

_GN = 'Vornal.Quelda.Generic.'

ITERATOR_SAMPLES = {
    '1344F7D2': {'element': 'pivot.PivotTable', 'kind': 'class'},
    'AC41565C': {'element': 'Name', 'kind': 'class'},
    '85366E53': {'element': 'Worksheet', 'kind': 'class'},
    '1888285E': {'element': 'FontSourceBase', 'kind': 'class'},
    '6F659A49': {'element': 'drawing.texts.TextTabStop', 'kind': 'class'},
    'FAC80651': {'element': 'CellArea', 'kind': 'struct',
                 'to_python': 'wrpPy_conv_clr_to_py_FAEE18BA_CellArea'},
    '16E76545': {'element': 'ICustomParser', 'kind': 'interface',
                 'to_python': 'wrpPy_conv_clr_to_py_163D5002_ICustomParser'},
    'CBE911FC': {'element': 'string', 'kind': 'string'},
    'F372CE9B': {'element': 'object', 'kind': 'object'},
    'A4A29720': {'element': 'int', 'kind': 'int'},
    '3AC634AC': {'element': 'bool', 'kind': 'bool'},
    'FCB07591': {'element': 'float', 'kind': 'float'},
    'ADFCB9C9': {'element': 'Color', 'kind': 'Color',
                 'to_python': 'wrpPyl_convcaps_clr_to_py_52DA2AC5_Color'},
    '2A1D6ECF': {'element': 'PointF', 'kind': 'PointF',
                 'to_python': 'wrpPyl_convcaps_clr_to_py_EDE1485C_PointF'},
    '3D924EC9': {'element': 'object[]', 'kind': 'object[]',
                 'to_python': 'fn_conv_clr_clsobj_to_py_clsobj', 'wrap': '_ArrayWrapper_F372CE9B'},
    'F25B175D': {'element': 'float[]', 'kind': 'float[]',
                 'to_python': 'fn_conv_clr_clsobj_to_py_clsobj', 'wrap': '_ArrayWrapper_FCB07591'},
}
for _h, _row in ITERATOR_SAMPLES.items():
    _row['enumerator'] = _GN + 'SiApiEnumerator_' + _h
    _row['enumerable'] = _GN + 'SiApiEnumerable_' + _h

# Array samples: (callback table index or None for a result-only array, row).
ARRAY_SAMPLES = {
    'FAC80651': (0, {'element': 'CellArea', 'type': 'FAEE18BA', 'kind': 'value-type', 'form': 'full', 'readers': 'yes', 'ready': '5'}),
    '99671B1E': (1, {'element': 'CellBorderType', 'type': '99AD34F3', 'kind': 'enumeration', 'form': 'opaque', 'readers': 'yes'}),
    '5EC83F3F': (3, {'element': 'charts.Chart', 'type': '3EABE515', 'kind': 'class', 'form': 'opaque', 'readers': 'yes'}),
    '225A181B': (19, {'element': 'drawing.Shape', 'type': '42E4F154', 'kind': 'class', 'form': 'full', 'readers': 'yes', 'ready': '23'}),
    '16E76545': (35, {'element': 'ICustomParser', 'type': '163D5002', 'kind': 'interface', 'form': 'full', 'readers': 'yes', 'ready': '24'}),
    '7AD42B63': (41, {'element': 'ParameterType', 'type': '7A2A1620', 'kind': 'enumeration', 'form': 'opaque', 'readers': 'yes'}),
    '8390C5AB': (80, {'element': 'Workbook', 'type': '83B6D714', 'kind': 'class', 'form': 'full', 'readers': 'yes', 'ready': '16'}),
    '2EF75410': (82, {'element': 'XmlMap', 'type': '2EBDF001', 'kind': 'class', 'form': 'opaque', 'readers': 'yes'}),
    '3AC634AC': (83, {'element': 'Boolean', 'kind': 'Boolean', 'form': 'full', 'readers': 'yes', 'ready': '7'}),
    '1BA766B5': (84, {'element': 'Double', 'kind': 'Double', 'form': 'opaque', 'readers': 'yes'}),
    '3D924EC9': (88, {'element': 'Object[]', 'kind': 'nested-array', 'form': 'full', 'readers': 'yes', 'ready': '14',
                      'wrap': '_ArrayWrapper_F372CE9B'}),
    'CBE911FC': (90, {'element': 'String', 'kind': 'String', 'form': 'full', 'readers': 'yes', 'ready': '0'}),
    'A66CF538': (None, {'element': 'HeaderFooterCommand', 'type': 'A6E26FEF', 'kind': 'class', 'form': 'full', 'readers': 'no', 'ready': '8'}),
    'F25B175D': (None, {'element': 'Single[]', 'kind': 'nested-array', 'form': 'full', 'readers': 'no', 'ready': '19',
                        'wrap': '_ArrayWrapper_FCB07591'}),
    '2A1D6ECF': (None, {'element': 'PointF', 'kind': 'PointF', 'form': 'full', 'readers': 'no', 'ready': '20'}),
    '942897B5': (None, {'element': 'charts.TickLabelItem', 'type': '74E5A259', 'kind': 'class', 'form': 'full', 'readers': 'no', 'ready': '22'}),
}
for _h, (_i, _row) in ARRAY_SAMPLES.items():
    _row['id'] = _h
    _row['adapter'] = _GN + 'SiApiArray_' + _h

_DOCPROPS = ('properties.DocumentPropertyCollection,'
             'properties.BuiltInDocumentPropertyCollection,'
             'properties.CustomDocumentPropertyCollection')

# Collection samples by instance number.
COLLECTION_SAMPLES = {
    1: {'id': 'FCEBCFD0', 'element': 'CellWatch', 'collection': 'CellWatchCollection',
        'to_managed': 'wrpPy_conv_py_to_clr_FC815DDB_CellWatch'},
    10: {'id': '4DF6E4EF', 'element': 'FormatConditionCollection', 'collection': 'ConditionalFormattingCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_4D8CF5F8_FormatConditionCollection'},
    21: {'id': 'C79EA650', 'element': 'drawing.ShapePath', 'collection': 'drawing.ShapePathCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_27E8563A_ShapePath'},
    25: {'id': '2E562D66', 'element': 'FontSetting', 'collection': 'drawing.texts.FontSettingCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_2E4C7EB9_FontSetting'},
    27: {'id': '1CFC247A', 'element': 'Style', 'collection': 'DxfCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_1CD22DA6_Style'},
    33: {'id': '0579982B', 'element': 'HtmlTableLoadOption', 'collection': 'HtmlTableLoadOptions',
         'to_managed': 'wrpPy_conv_py_to_clr_05EF12E2_HtmlTableLoadOption'},
    40: {'id': 'FA41ED18', 'element': 'pivot.PivotAreaFilter', 'collection': 'pivot.PivotAreaFilterCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_9A30D397_PivotAreaFilter'},
    45: {'id': 'FCE75CE4', 'element': 'properties.DocumentProperty', 'collection': _DOCPROPS,
         'to_managed': 'wrpPy_conv_py_to_clr_DC4CFC08_DocumentProperty'},
    77: {'id': '85366E53', 'element': 'Worksheet', 'collection': 'WorksheetCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_85CCFB5D_Worksheet'},
}
for _row in COLLECTION_SAMPLES.values():
    _row['adapter'] = _GN + 'SiApiCntCollection_' + _row['id']

# List samples by adapter number.
LIST_SAMPLES = {
    1: {'id': 'FCEBCFD0', 'element': 'CellWatch', 'collection': 'CellWatchCollection',
        'to_managed': 'wrpPy_conv_py_to_clr_FC815DDB_CellWatch',
        'to_python': 'wrpPy_conv_clr_to_py_FC815DDB_CellWatch'},
    19: {'id': '225A181B', 'element': 'drawing.Shape', 'collection': 'drawing.ShapeCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_42E4F154_Shape',
         'to_python': 'wrpPy_conv_clr_to_py_42E4F154_Shape'},
    25: {'id': '2E562D66', 'element': 'FontSetting', 'collection': 'drawing.texts.FontSettingCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_2E4C7EB9_FontSetting',
         'to_python': 'wrpPy_conv_clr_to_py_2E4C7EB9_FontSetting'},
    43: {'id': '1344F7D2', 'element': 'pivot.PivotTable', 'collection': 'pivot.PivotTableCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_B3F3CD83_PivotTable',
         'to_python': 'wrpPy_conv_clr_to_py_B3F3CD83_PivotTable'},
    45: {'id': 'FCE75CE4', 'element': 'properties.DocumentProperty', 'collection': _DOCPROPS,
         'to_managed': 'wrpPy_conv_py_to_clr_DC4CFC08_DocumentProperty',
         'to_python': 'wrpPy_conv_clr_to_py_DC4CFC08_DocumentProperty'},
    56: {'id': '4A0B2EB8', 'element': 'revisions.RevisionLog', 'collection': 'revisions.RevisionLogCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_2ADE2AC9_RevisionLog',
         'to_python': 'wrpPy_conv_clr_to_py_2ADE2AC9_RevisionLog'},
    57: {'id': '358AAB90', 'element': 'Scenario', 'collection': 'ScenarioCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_35B0BDF9_Scenario',
         'to_python': 'wrpPy_conv_clr_to_py_35B0BDF9_Scenario'},
    77: {'id': '85366E53', 'element': 'Worksheet', 'collection': 'WorksheetCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_85CCFB5D_Worksheet',
         'to_python': 'wrpPy_conv_clr_to_py_85CCFB5D_Worksheet'},
    78: {'id': '2EF75410', 'element': 'XmlMap', 'collection': 'XmlMapCollection',
         'to_managed': 'wrpPy_conv_py_to_clr_2EBDF001_XmlMap',
         'to_python': 'wrpPy_conv_clr_to_py_2EBDF001_XmlMap'},
}
for _row in LIST_SAMPLES.values():
    _row['adapter'] = _GN + 'SiApiCntList_' + _row['id']
del _h, _i, _row
