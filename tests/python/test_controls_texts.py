"""ActiveX controls, equation nodes and texts: which class's entry point a
re-declared or inherited member runs (read off the stand-in's call log), the
strict values they take, the node methods' overloads, the paragraphs'
integer indexer, the declared types of results and the kinds reached by
cast, and the constructible bullet values and tab-stop collection.

A shape hands out its control and its text's runs; the control of a kind is
planted in the shape through the control API. Controls of a class and
bullets, which no member returns as such, are made through the control API
too. What the nodes, paragraphs and text options inherit from FontSetting
and Font is held in test_styles."""
import gc
import traceback
import unittest

import expect_controls_texts as expect
import vornal.zaviz as z
from support import MembersCase, control, handle, new_wrapper, run_python, store

A, E, T = z.drawing.activexcontrols, z.drawing.equations, z.drawing.texts
CONTROL = control()

CONTROLS = "Vornal.Daror.Drawing.ActiveXControls."
TEXTS = "Vornal.Daror.Drawing.Texts."
BOOK = "<Vornal.Daror.Workbook>"
ONE_UNIT = "string must contain one UTF-16 code unit"
NULL_REFERENCE = r"^Proxy error\(System\.NullReferenceException\)"


def control_of(cls):
    """A control of the class, wrapped as its class."""
    return new_wrapper(cls, CONTROLS + cls.__name__)


def managed_name(wrapper):
    return CONTROL.type_name(handle(wrapper)).decode()


class OtherInt(int):
    pass


class DrawingCase(MembersCase):
    """The shapes of a new workbook's first sheet, released at the end."""

    def setUp(self):
        super(DrawingCase, self).setUp()
        self.book = z.Workbook()
        self.shapes = self.book.worksheets.get(0).shapes
        CONTROL.clear_logs()

    def tearDown(self):
        del self.book, self.shapes

    def handed_out(self, kind):
        """A managed control of the kind in a new shape, read back through the
        shape's getter, which hands it out as its declared type."""
        shape = self.shapes.add_active_x_control(A.ControlType.COMMAND_BUTTON, 0, 0, 0, 0, 40, 20)
        planted = CONTROL.new_object((CONTROLS + kind).encode())
        CONTROL.bag_store_object(handle(shape), b"ActiveXControl", planted)
        CONTROL.free_handle(planted)
        return shape.active_x_control

    def text_body(self, text=None):
        """The runs of a new text box's text (a real list), holding the text."""
        runs = self.shapes.add_text_box(0, 0, 0, 0, 20, 40).text_body
        if text is not None:
            runs.text = text
        return runs


class ControlMemberTests(DrawingCase):
    def test_a_redeclared_member_runs_its_own_class_entry_point(self):
        box, other = control_of(A.TextBoxActiveXControl), control_of(A.TextBoxActiveXControl)
        store(box, "Type", 5)
        self.assertIs(self.assertCalls(lambda: box.type, ["TextBoxActiveXControl.get_Type()"]), A.ControlType(5))
        # The base's descriptor on the same object: the base's entry point, the same managed object.
        self.assertIs(self.assertCalls(lambda: A.ActiveXControlBase.type.__get__(box),
                                       ["ActiveXControlBase.get_Type()"]), A.ControlType(5))
        self.assertEqual(other.type, 0)
        image = control_of(A.ImageActiveXControl)
        self.assertCalls(lambda: setattr(image, "is_auto_size", True), ["ImageActiveXControl.set_IsAutoSize(True)"])
        self.assertCalls(lambda: A.ActiveXControl.is_auto_size.__set__(image, False),
                         ["ActiveXControl.set_IsAutoSize(False)"])
        del box, other, image

    def test_inherited_members_run_the_base_entry_points_with_the_object_handle(self):
        radio, other = control_of(A.RadioButtonActiveXControl), control_of(A.RadioButtonActiveXControl)
        self.assertCalls(lambda: setattr(radio, "caption", "Yes"), ["ToggleButtonActiveXControl.set_Caption('Yes')"])
        self.assertEqual(self.assertCalls(lambda: radio.caption, ["ToggleButtonActiveXControl.get_Caption()"]), "Yes")
        self.assertIsNone(other.caption)
        self.assertCalls(lambda: radio.type, ["RadioButtonActiveXControl.get_Type()"])
        self.assertCalls(lambda: radio.group_name, ["RadioButtonActiveXControl.get_GroupName()"])
        bar, spin = control_of(A.ScrollBarActiveXControl), control_of(A.SpinButtonActiveXControl)
        store(bar, "Min", 3)
        self.assertEqual(self.assertCalls(lambda: bar.min, ["SpinButtonActiveXControl.get_Min()"]), 3)
        self.assertEqual(spin.min, 0)
        self.assertCalls(lambda: bar.large_change, ["ScrollBarActiveXControl.get_LargeChange()"])
        self.assertCalls(lambda: bar.width, ["ActiveXControlBase.get_Width()"])
        self.assertFalse(hasattr(spin, "large_change"))
        self.assertTrue(issubclass(A.ScrollBarActiveXControl, A.SpinButtonActiveXControl))
        self.assertTrue(issubclass(A.RadioButtonActiveXControl, A.ToggleButtonActiveXControl))
        self.assertFalse(issubclass(A.CheckBoxActiveXControl, A.ToggleButtonActiveXControl))
        del radio, other, bar, spin

    def test_data_is_what_the_managed_side_built(self):
        control, base = self.handed_out("CommandButtonActiveXControl"), control_of(A.ActiveXControlBase)
        planted = CONTROL.new_object((CONTROLS + "LabelActiveXControl").encode())
        CONTROL.bag_store_object(handle(control), b"Data", planted)
        CONTROL.free_handle(planted)
        data = self.assertCalls(lambda: control.data, ["ActiveXControl.get_Data()"])
        self.assertIs(type(data), A.LabelActiveXControl)  # built by its managed type, not declared
        self.assertIsNone(self.assertCalls(lambda: base.data, ["ActiveXControlBase.get_Data()"]))
        unknown = control_of(A.UnknownControl)
        self.assertCalls(lambda: unknown.data, ["UnknownControl.get_Data()"])
        self.assertCalls(lambda: unknown.get_relationship_data(None),
                         ["UnknownControl.call_000_GetRelationshipData(None)"])
        self.assertCalls(lambda: unknown.get_relationship_data(rel_id="rId3"),
                         ["UnknownControl.call_000_GetRelationshipData('rId3')"])
        self.assertOwnError(lambda: unknown.get_relationship_data(rel_id=5), TypeError, "can't build String from 'int'")
        self.assertOwnError(lambda: unknown.get_relationship_data(), TypeError, None)
        self.assertOwnError(lambda: unknown.get_relationship_data("a", "b"), TypeError, None)
        del control, base, data, unknown

    def test_read_only_properties(self):
        box = control_of(A.TextBoxActiveXControl)
        for name in ("workbook", "type", "font", "data"):
            with self.subTest(name=name):
                self.assertOwnError(lambda: setattr(box, name, None), AttributeError, None)
        self.assertIsInstance(box.workbook, z.Workbook)
        self.assertIsInstance(box.font, z.Font)
        del box

    def test_an_object_made_by_new_alone_holds_no_managed_object(self):
        # __new__ alone gives an object without a managed object: the managed side refuses the null.
        for cls, name in ((A.TextBoxActiveXControl, "text"), (E.FractionEquationNode, "fraction_type")):
            with self.subTest(name=name):
                empty = cls.__new__(cls)
                with self.assertRaisesRegex(RuntimeError, NULL_REFERENCE):
                    getattr(empty, name)
                del empty


class ControlValueTests(DrawingCase):
    def test_char_properties(self):
        button, box = control_of(A.CommandButtonActiveXControl), control_of(A.TextBoxActiveXControl)
        for target, name, entry in ((button, "accelerator", "CommandButtonActiveXControl.set_Accelerator"),
                                    (box, "password_char", "TextBoxActiveXControl.set_PasswordChar")):
            with self.subTest(name=name):
                for refused in ("", "ab", "\U0001F600"):
                    self.assertOwnError(lambda: setattr(target, name, refused), TypeError, ONE_UNIT)
                self.assertOwnError(lambda: setattr(target, name, 65), TypeError, "can't build Char from 'int'")
                self.assertOwnError(lambda: setattr(target, name, None), TypeError,
                                    "can't build Char from 'NoneType'")
                self.assertCalls(lambda: setattr(target, name, "*"), [entry + "(u+002A)"])
                self.assertEqual(getattr(target, name), "*")
                # A lone surrogate crosses both ways.
                self.assertCalls(lambda: setattr(target, name, "\ud800"), [entry + "(u+D800)"])
                self.assertEqual(getattr(target, name), "\ud800")
        del button, box

    def test_strict_scalars_and_enumerations(self):
        box = control_of(A.TextBoxActiveXControl)
        cases = [
            ("fore_ole_color", True, "can't build 'Int32' from 'bool'"),
            ("fore_ole_color", 1.0, "can't build 'Int32' from 'float'"),
            ("fore_ole_color", OtherInt(1), None),
            ("fore_ole_color", A.ControlBorderType.SINGLE, None),
            ("width", 3, "can't build 'Double' from 'int'"),
            ("is_visible", 1, "can't build bool from 'int'"),
            ("border_style", 1, "can't build ControlBorderType value from 'int'"),
            ("scroll_bars", A.ControlBorderType.SINGLE,
             "can't build ControlScrollBarType value from 'ControlBorderType'"),
            ("text_align", A.ControlBorderType.SINGLE, "can't build TextAlignmentType value from 'ControlBorderType'"),
            ("mouse_icon", "icon", "can't build byte[] from 'str'"),
            ("text", 5, "can't build String from 'int'"),
        ]
        for name, value, text in cases:
            with self.subTest(name=name, value=value):
                self.assertOwnError(lambda: setattr(box, name, value), TypeError, text)
        self.assertOwnError(lambda: setattr(box, "fore_ole_color", 2 ** 31), OverflowError, None)
        self.assertOwnError(lambda: setattr(box, "mouse_icon", memoryview(b"abcd")[::2]), BufferError,
                            "buffer is not contiguous")
        accepted = [
            ("fore_ole_color", 0x00FF00FF, "set_ForeOleColor(16711935)"),
            ("fore_ole_color", -1, "set_ForeOleColor(-1)"),
            ("border_style", A.ControlBorderType.SINGLE, "set_BorderStyle(1)"),
            ("scroll_bars", A.ControlScrollBarType(3), "set_ScrollBars(3)"),
            ("text_align", z.TextAlignmentType.LEFT, "set_TextAlign(257)"),
            ("width", 2.5, "set_Width(2.5)"),
            ("linked_cell", None, "set_LinkedCell(None)"),
            ("mouse_icon", bytearray(b"ab"), "set_MouseIcon(bytes(2))"),
            ("mouse_icon", memoryview(b"abc"), "set_MouseIcon(bytes(3))"),
            ("mouse_icon", None, "set_MouseIcon(None)"),
        ]
        for name, value, logged in accepted:
            with self.subTest(name=name, value=value):
                owner = "ActiveXControlBase" if name in ("fore_ole_color", "width", "linked_cell", "mouse_icon") else (
                    "ActiveXControl" if name == "text_align" else "TextBoxActiveXControl")
                self.assertCalls(lambda: setattr(box, name, value), ["%s.%s" % (owner, logged)])
        self.assertIs(box.border_style, A.ControlBorderType.SINGLE)
        self.assertEqual(box.mouse_icon, None)
        box.mouse_icon = b"\x00\x01"
        self.assertEqual(box.mouse_icon, bytearray(b"\x00\x01"))
        # A value no member has: the enumeration's ValueError.
        store(box, "BorderStyle", 99)
        with self.assertRaises(ValueError):
            box.border_style
        del box

    def test_a_password_passes_unchanged_and_is_never_shown(self):
        word = "hunter2"
        secret = "%s-\U0001F511-e\u0301-\x00-end" % word
        box = control_of(A.TextBoxActiveXControl)
        box.password_char = "*"
        self.assertCalls(lambda: setattr(box, "text", secret), ["TextBoxActiveXControl.set_Text(<hidden>)"])
        self.assertEqual(box.text, secret)
        self.assertNotIn(word, repr(box) + str(box))
        # A refused value is named by its type alone, a managed failure by the managed side.
        for action, text in ((lambda: setattr(box, "password_char", secret), ONE_UNIT),
                             (lambda: setattr(box, "text", secret.encode()), "can't build String from 'bytes'")):
            with self.assertRaises(TypeError) as caught:
                action()
            self.assertEqual(caught.exception.args, (text,))
            self.assertNotIn(word, "".join(traceback.format_exception(
                type(caught.exception), caught.exception, caught.exception.__traceback__)))
        CONTROL.raise_on_next_call(expect.BINDINGS["TextBoxActiveXControl"].encode(), b"set_Text",
                                   b"System.ArgumentException", b"refused")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentException\): refused$"):
            box.text = secret
        self.assertNotIn(word, CONTROL.call_log().decode("utf-8", "replace"))
        # Nor in the host's trace.
        status, out, err = run_python("""
import expect_controls_texts as expect
import vornal.zaviz as z
from support import new_wrapper
box = new_wrapper(z.drawing.activexcontrols.TextBoxActiveXControl,
                  "Vornal.Daror.Drawing.ActiveXControls.TextBoxActiveXControl")
box.text = %r
assert box.text == %r
print("done")
""" % (secret, secret), extra_env={"COREHOST_TRACE": "1"})
        self.assertEqual(status, 0, err)
        self.assertIn("CLR host tracing enabled", out + err)
        self.assertIn("done", out.splitlines())
        self.assertNotIn(word, out + err)
        del box, caught


class ControlCastTests(DrawingCase):
    def test_a_handed_out_control_reads_as_its_declared_type(self):
        control = self.handed_out("CommandButtonActiveXControl")
        self.assertIs(type(control), A.ActiveXControl)
        self.assertFalse(hasattr(control, "caption"))
        for built_in in (A.CommandButtonActiveXControl._cast_to, A.CommandButtonActiveXControl._cast_as):
            with self.subTest(built_in=built_in.__name__):
                result = built_in(control)
                self.assertEqual(result.code, 1)
                self.assertIs(type(result.value), A.CommandButtonActiveXControl)
                self.assertEqual(result.value, control)
                result.value.caption = "OK"
                self.assertEqual(result.value.caption, "OK")
                del result
        self.assertEqual(A.LabelActiveXControl._cast_as(control).code, 0)
        self.assertIsNone(A.LabelActiveXControl._cast_as(control).value)
        self.assertEqual(A.ActiveXControlBase._cast_to(42).code, 0)
        self.assertEqual(A.ActiveXControlBase._cast_as(None).code, 0)
        self.assertIs(A.ActiveXControlBase._is_assignable("x"), False)
        self.assertIs(A.ActiveXControl._is_assignable(control), True)
        self.assertEqual(control._cast_from(control).code, 0)
        with self.assertRaisesRegex(TypeError, "^_reinterpret_obj\\(\\) expects a .Net Object argument, got a str"):
            A.ActiveXControl._reinterpret_obj("x")
        # A managed scroll bar cast to a spin button stays a spin button.
        bar = self.handed_out("ScrollBarActiveXControl")
        self.assertIs(type(A.SpinButtonActiveXControl._cast_to(bar).value), A.SpinButtonActiveXControl)
        del control, bar


class EquationTests(DrawingCase):
    def setUp(self):
        super(EquationTests, self).setUp()
        self.root = E.EquationNode.create_node(E.EquationNodeType.EQUATION_PARAGRAPH, self.book, None)
        CONTROL.clear_logs()

    def tearDown(self):
        del self.root
        super(EquationTests, self).tearDown()

    def test_create_node_is_static(self):
        node = self.assertCalls(lambda: E.EquationNode.create_node(E.EquationNodeType.FRACTION_EQUATION, self.book,
                                                                   None),
                                ["EquationNode.call_000_CreateNode(202, %s, None)" % BOOK])
        self.assertIs(type(node), E.EquationNode)
        child = self.assertCalls(lambda: self.root.create_node(equation_type=E.EquationNodeType.TEXT,
                                                               workbook=self.book, parent=self.root),
                                 ["EquationNode.call_000_CreateNode(1, %s, "
                                  "<Vornal.Daror.Drawing.Equations.EquationNodeParagraph>)" % BOOK])
        self.assertEqual(child.parent_node, self.root)
        self.assertEqual(self.root.get_child(0), child)
        self.assertOwnError(lambda: E.EquationNode.create_node(202, self.book, None), TypeError,
                            "can't build EquationNodeType value from 'int'")
        del node, child

    def test_overloads(self):
        child = self.root.add_child(E.EquationNodeType.TEXT)
        self.root.add_child(E.EquationNodeType.BOX_EQUATION)
        node = "<Vornal.Daror.Drawing.Equations.TextRunEquationNode>"
        cases = [
            (lambda: self.root.add_child(E.EquationNodeType.FRACTION_EQUATION), "call_000_AddChild(202)"),
            (lambda: self.root.add_child(None), "call_001_AddChild(None)"),
            (lambda: self.root.add_child(node=child), "call_001_AddChild(%s)" % node),
            (lambda: self.root.remove_child(2), "call_001_RemoveChild(2)"),
            (lambda: self.root.remove_child(None), "call_000_RemoveChild(None)"),
            (lambda: self.root.remove_child(index=0), "call_001_RemoveChild(0)"),
            (lambda: self.root.remove_child(child), "call_000_RemoveChild(%s)" % node),
        ]
        for action, logged in cases:
            with self.subTest(logged=logged):
                self.assertCalls(action, ["EquationNode." + logged])
        self.assertRefused(lambda: self.root.add_child(5), ["can't build EquationNodeType value from 'int'",
                                                            "can't build EquationNode value from 'int'"])
        self.assertRefused(lambda: self.root.add_child(E.EquationNodeType(1).value), [None, None])
        self.assertRefused(lambda: self.root.remove_child(True), ["can't build EquationNode value from 'bool'", None])
        self.assertRefused(lambda: self.root.remove_child(E.EquationNodeType.TEXT), [None, None])
        self.assertOwnError(lambda: self.root.insert_child(0, 1), TypeError,
                            "can't build EquationNodeType value from 'int'")
        self.assertOwnError(lambda: self.root.remove(1), TypeError, None)
        self.assertOwnError(lambda: self.root.remove_all_children(x=1), TypeError, None)
        del child

    def test_node_results_are_equation_nodes_and_kinds_come_by_cast(self):
        fraction = self.root.add_child(E.EquationNodeType.FRACTION_EQUATION)
        self.assertIs(type(fraction), E.EquationNode)
        self.assertEqual(managed_name(fraction), "Vornal.Daror.Drawing.Equations.FractionEquationNode")
        self.assertIs(fraction.equation_type, E.EquationNodeType.FRACTION_EQUATION)
        self.assertIs(fraction.type, T.TextNodeType.EQUATION)
        self.assertFalse(hasattr(fraction, "fraction_type"))
        child = self.assertCalls(lambda: self.root.get_child(0), ["EquationNode.call_000_GetChild(0)"])
        self.assertIs(type(child), E.EquationNode)
        self.assertEqual(child, fraction)
        self.assertIsNot(child, fraction)
        self.assertIs(type(fraction.parent_node), E.EquationNode)
        for built_in in (E.FractionEquationNode._cast_as, E.FractionEquationNode._cast_to):
            with self.subTest(built_in=built_in.__name__):
                result = built_in(child)
                self.assertEqual(result.code, 1)
                self.assertIs(type(result.value), E.FractionEquationNode)
                self.assertCalls(lambda: setattr(result.value, "fraction_type", E.EquationFractionType(1)),
                                 ["FractionEquationNode.set_FractionType(1)"])
                # The base's members on the kind.
                self.assertCalls(lambda: result.value.equation_type, ["EquationNode.get_EquationType()"])
                del result
        wrong = E.MatrixEquationNode._cast_as(child)
        self.assertEqual((wrong.code, wrong.value), (0, None))
        del fraction, child, wrong

    def test_the_tree(self):
        T_ = E.EquationNodeType
        first = self.root.add_child(T_.NARY_EQUATION)
        last = self.root.add_child(T_.MATRIX_EQUATION)
        middle = first.insert_after(T_.RADICAL_EQUATION)
        head = first.insert_before(T_.ACCENT_EQUATION)
        inserted = self.root.insert_child(1, T_.BAR_EQUATION)
        kinds = [self.root.get_child(i).equation_type for i in range(5)]
        self.assertEqual(kinds, [T_.ACCENT_EQUATION, T_.BAR_EQUATION, T_.NARY_EQUATION, T_.RADICAL_EQUATION,
                                 T_.MATRIX_EQUATION])
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentOutOfRangeException\)"):
            self.root.get_child(5)
        middle.remove()
        self.assertIsNone(middle.parent_node)
        last.parent_node = first
        self.assertEqual(first.get_child(0), last)
        self.root.remove_child(0)
        self.assertEqual(self.root.get_child(0), inserted)
        self.root.remove_all_children()
        with self.assertRaises(RuntimeError):
            self.root.get_child(0)
        self.assertCalls(lambda: setattr(first, "parent_node", None), ["EquationNode.set_ParentNode(None)"])
        self.assertOwnError(lambda: setattr(first, "parent_node", 1), TypeError,
                            "can't build EquationNode value from 'int'")
        self.assertOwnError(lambda: setattr(first, "equation_type", T_.TEXT), AttributeError, None)
        del first, last, middle, head, inserted

    def test_a_node_refuses_itself_or_an_ancestor_as_a_child(self):
        # As a tree does: such a node would hold itself, and the nodes would
        # outlive their workbook.
        gc.collect()
        objects = CONTROL.sizes()["objects"]
        root = E.EquationNode.create_node(E.EquationNodeType.EQUATION_PARAGRAPH, z.Workbook(), None)
        child = root.add_child(E.EquationNodeType.TEXT)
        grandchild = child.add_child(E.EquationNodeType.FRACTION_EQUATION)
        cases = [
            ("itself", lambda: root.add_child(node=root)),
            ("its parent", lambda: child.add_child(node=root)),
            ("an ancestor", lambda: grandchild.add_child(node=root)),
            ("itself as its parent", lambda: setattr(child, "parent_node", child)),
            ("its child as its parent", lambda: setattr(child, "parent_node", grandchild)),
            ("a descendant as its parent", lambda: setattr(root, "parent_node", grandchild)),
        ]
        for name, action in cases:
            with self.subTest(case=name):
                with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.ArgumentException\): A node cannot "
                                                          r"be a child of itself or of one of its descendants\.$"):
                    action()
                self.assertEqual([root.parent_node, child.parent_node, grandchild.parent_node], [None, root, child])
                self.assertEqual([root.get_child(0), child.get_child(0)], [child, grandchild])
        grandchild.parent_node = root  # a move that makes no cycle
        self.assertEqual(root.get_child(1), grandchild)
        del root, child, grandchild, cases, action
        gc.collect()
        self.assertEqual(CONTROL.sizes()["objects"], objects)

    def test_kind_properties(self):
        accent = E.AccentEquationNode._cast_as(self.root.add_child(E.EquationNodeType.ACCENT_EQUATION)).value
        self.assertOwnError(lambda: setattr(accent, "accent_character_type", 3), TypeError,
                            "can't build EquationCombiningCharacterType value from 'int'")
        self.assertCalls(lambda: setattr(accent, "accent_character", "\u0302"),
                         ["AccentEquationNode.set_AccentCharacter('\u0302')"])
        group = E.GroupCharacterEquationNode._cast_as(self.root.add_child(E.EquationNodeType.GROUP_CHARACTER_EQUATION))
        self.assertCalls(lambda: setattr(group.value, "vert_jc", E.EquationCharacterPositionType(1)),
                         ["GroupCharacterEquationNode.set_VertJc(1)"])
        self.assertOwnError(lambda: setattr(group.value, "vert_jc", E.EquationVerticalJustificationType.BOTTOM),
                            TypeError, "can't build EquationCharacterPositionType value from "
                                       "'EquationVerticalJustificationType'")
        radical = E.RadicalEquationNode._cast_as(self.root.add_child(E.EquationNodeType.RADICAL_EQUATION)).value
        self.assertOwnError(lambda: setattr(radical, "is_deg_hide", 1), TypeError, "can't build bool from 'int'")
        del accent, group, radical


class ParagraphTests(DrawingCase):
    def setUp(self):
        super(ParagraphTests, self).setUp()
        self.runs = self.text_body("one\ntwo")
        self.paragraphs = self.runs.text_paragraphs
        CONTROL.clear_logs()

    def tearDown(self):
        del self.runs, self.paragraphs
        super(ParagraphTests, self).tearDown()

    def test_the_indexer(self):
        p = self.paragraphs
        self.assertEqual(p.count, 2)
        first = self.assertCalls(lambda: p[0], ["TextParagraphCollection.btp_SqGetItem(0)"])
        self.assertIs(type(first), T.TextParagraph)
        # A negative index reaches the managed side as it is: no length is added.
        with self.assertRaisesRegex(IndexError, "^list index out of range$"):
            self.assertCalls(lambda: p[-1], ["TextParagraphCollection.btp_SqGetItem(-1)"])
        self.assertEqual(self.calls(), ["TextParagraphCollection.btp_SqGetItem(-1)"])
        for index in (2 ** 32, 2 ** 31, -2 ** 31 - 1):
            with self.subTest(index=index):
                CONTROL.clear_logs()
                with self.assertRaisesRegex(IndexError, "^list index out of range$"):
                    p[index]
                self.assertEqual(self.calls(), [])
        CONTROL.clear_logs()
        for refused in (lambda: len(p), lambda: p[0:1], lambda: p["0"]):
            with self.assertRaises(TypeError):
                refused()
        self.assertEqual(self.calls(), [])
        # A loop runs the item slot until status 2.
        self.assertEqual([type(item) for item in self.assertCalls(lambda: list(p), [
            "TextParagraphCollection.btp_SqGetItem(%d)" % i for i in range(3)])], [T.TextParagraph] * 2)
        empty = self.text_body().text_paragraphs
        self.assertEqual(self.assertCalls(lambda: list(empty), ["TextParagraphCollection.btp_SqGetItem(0)"]), [])
        self.assertEqual(list(iter(p.get_enumerator())), list(p))
        del first, empty

    def test_other_indexer_statuses(self):
        CONTROL.raise_on_next_call(b"WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Drawing.WrpNs_Texts.WrpCs_TextPara_C00C5A58",
                                   b"btp_SqGetItem", b"System.Exception", b"refused")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System\.Exception\): refused$"):
            self.paragraphs[0]
        store(self.paragraphs, "SqGetItemStatus", 5)
        with self.assertRaises(SystemError):
            self.paragraphs[0]
        self.assertIs(type(self.paragraphs[0]), T.TextParagraph)

    def test_runs_are_font_settings_and_the_enumerator_gives_paragraphs(self):
        runs = list(self.runs)
        self.assertEqual(len(runs), 4)
        self.assertEqual([type(run) for run in runs], [z.FontSetting] * 4)
        self.assertEqual([managed_name(run) for run in runs], [TEXTS + "TextParagraph", "Vornal.Daror.FontSetting"] * 2)
        self.assertIs(type(self.runs[0]), z.FontSetting)
        paragraphs = list(self.assertCalls(self.runs.get_paragraph_enumerator,
                                           ["FontSettingCollection.call_000_GetParagraphEnumerator()"]))
        self.assertEqual([type(paragraph) for paragraph in paragraphs], [T.TextParagraph] * 2)
        self.assertEqual(paragraphs, list(self.paragraphs))
        self.assertIs(type(T.TextParagraph._cast_as(runs[0]).value), T.TextParagraph)
        self.assertEqual(T.TextParagraph._cast_as(runs[1]).code, 0)
        del runs, paragraphs

    def test_text_edits_and_their_overloads(self):
        runs = self.runs
        cases = [
            (lambda: runs.replace(0, 3, "ONE"), "call_000_Replace(0, 3, 'ONE')", "ONE\ntwo"),
            (lambda: runs.replace(index=4, count=3, text="2"), "call_000_Replace(4, 3, '2')", "ONE\n2"),
            (lambda: runs.replace("ONE", "1"), "call_001_Replace('ONE', '1')", "1\n2"),
            (lambda: runs.replace(old_value="2", new_value="22"), "call_001_Replace('2', '22')", "1\n22"),
            (lambda: runs.append_text("3"), "call_000_AppendText('3')", "1\n223"),
            (lambda: runs.delete_text(1, 2), "call_000_DeleteText(1, 2)", "123"),
            (lambda: runs.insert_text(0, "0"), "call_000_InsertText(0, '0')", "0123"),
        ]
        for action, logged, text in cases:
            with self.subTest(logged=logged):
                self.assertCalls(action, ["FontSettingCollection." + logged])
                self.assertEqual(runs.text, text)
        self.assertEqual(self.paragraphs.count, 1)
        self.assertRefused(lambda: runs.replace(1, 2), [None, "can't build String from 'int'"])
        self.assertRefused(lambda: runs.replace(1, 2, 3), ["can't build String from 'int'", None])
        self.assertRefused(lambda: runs.index_of(runs[0]), [None, None])
        self.assertOwnError(lambda: runs.set_word_art_style(1), TypeError,
                            "can't build PresetWordArtStyle value from 'int'")
        self.assertCalls(lambda: setattr(runs, "text", None), ["FontSettingCollection.set_Text(None)"])


class TabStopTests(DrawingCase):
    def test_a_collection_of_stops(self):
        stops = self.assertCalls(T.TextTabStopCollection, ["TextTabStopCollection.ctor_000_TextTabStopCollection()"])
        self.assertEqual(len(stops), 0)
        left = T.TextTabAlignmentType(0)
        self.assertEqual(self.assertCalls(lambda: stops.add(left, 12.5),
                                          ["TextTabStopCollection.call_000_Add(0, 12.5)"]), 0)
        self.assertEqual(stops.add(tab_alignment=T.TextTabAlignmentType(1), tab_position=30.0), 1)
        self.assertEqual([type(stop) for stop in stops], [T.TextTabStop] * 2)
        self.assertEqual((stops[0].tab_alignment, stops[0].tab_position), (left, 12.5))
        self.assertIs(stops[1].tab_alignment, T.TextTabAlignmentType(1))
        self.assertOwnError(lambda: stops.add(1, 2.0), TypeError, "can't build TextTabAlignmentType value from 'int'")
        self.assertOwnError(lambda: stops.add(left, 2), TypeError, "can't build 'Double' from 'int'")
        self.assertOwnError(lambda: T.TextTabStopCollection(1), TypeError, None)
        self.assertOwnError(lambda: setattr(stops[0], "tab_alignment", 1), TypeError,
                            "can't build TextTabAlignmentType value from 'int'")
        del stops


class BulletTests(DrawingCase):
    KINDS = (("NoneBulletValue", 0), ("CharacterBulletValue", 1), ("PictureBulletValue", 2),
             ("AutoNumberedBulletValue", 3))

    def test_a_bullet_value_reads_as_bullet_value_and_its_kind_comes_by_cast(self):
        bullet = new_wrapper(T.Bullet, TEXTS + "Bullet")
        self.assertCalls(lambda: setattr(bullet, "type", T.BulletType.CHARACTER), ["Bullet.set_Type(1)"])
        value = self.assertCalls(lambda: bullet.bullet_value, ["Bullet.get_BulletValue()"])
        self.assertIs(type(value), T.BulletValue)
        self.assertIs(self.assertCalls(lambda: value.type, ["BulletValue.get_Type()"]), T.BulletType.CHARACTER)
        result = T.CharacterBulletValue._cast_as(value)
        self.assertEqual(result.code, 1)
        self.assertIs(type(result.value), T.CharacterBulletValue)
        result.value.character = "\u2022"
        self.assertEqual(result.value.character, "\u2022")
        self.assertEqual(T.PictureBulletValue._cast_as(value).code, 0)
        self.assertOwnError(lambda: setattr(bullet, "type", 2), TypeError, "can't build BulletType value from 'int'")
        self.assertOwnError(lambda: setattr(bullet, "type", T.TextAutonumberScheme.NONE), TypeError,
                            "can't build BulletType value from 'TextAutonumberScheme'")
        bullet.type = T.BulletType.PICTURE
        self.assertEqual(managed_name(bullet.bullet_value), TEXTS + "PictureBulletValue")
        self.assertCalls(lambda: setattr(bullet, "font_name", None), ["Bullet.set_FontName(None)"])
        del bullet, value, result

    def test_the_four_kinds_are_constructible(self):
        for name, kind in self.KINDS:
            with self.subTest(name=name):
                cls = getattr(T, name)
                value = self.assertCalls(cls, ["%s.ctor_000_%s()" % (name, name)])
                self.assertEqual(managed_name(value), TEXTS + name)
                self.assertIs(self.assertCalls(lambda: value.type, ["%s.get_Type()" % name]), T.BulletType(kind))
                self.assertOwnError(lambda: cls(1), TypeError, None)
                self.assertOwnError(lambda: cls(x=1), TypeError, None)
                del value

    def test_initialisation_and_deletion(self):
        value = T.CharacterBulletValue()
        value.character = "q"
        before = handle(value)
        with self.assertRaises(TypeError):
            value.__init__(1)
        # A failed second __init__ keeps the old object.
        self.assertEqual(handle(value), before)
        self.assertEqual(value.character, "q")
        live = CONTROL.live_handles()
        value.__init__()
        self.assertEqual(CONTROL.live_handles(), live)  # the old one released, a new one held
        self.assertEqual(value.character, "\x00")
        empty = T.CharacterBulletValue.__new__(T.CharacterBulletValue)
        with self.assertRaisesRegex(RuntimeError, NULL_REFERENCE):
            empty.character
        self.assertEqual(self.calls()[-1], "CharacterBulletValue.get_Character()")
        del value, empty

    def test_picture_data(self):
        picture = T.PictureBulletValue()
        self.assertIsNone(picture.image_data)
        for data, size in ((b"\x89PNG", 4), (bytearray(b"ab"), 2), (memoryview(b"abc"), 3)):
            with self.subTest(data=data):
                self.assertCalls(lambda: setattr(picture, "image_data", data),
                                 ["PictureBulletValue.set_ImageData(bytes(%d))" % size])
                read = picture.image_data
                self.assertIs(type(read), bytearray)
                self.assertEqual(read, bytes(data))
        self.assertCalls(lambda: setattr(picture, "image_data", None), ["PictureBulletValue.set_ImageData(None)"])
        self.assertOwnError(lambda: setattr(picture, "image_data", "png"), TypeError, "can't build byte[] from 'str'")
        self.assertOwnError(lambda: setattr(picture, "image_data", memoryview(b"abcd")[::2]), BufferError,
                            "buffer is not contiguous")
        numbered = T.AutoNumberedBulletValue()
        self.assertOwnError(lambda: setattr(numbered, "start_at", True), TypeError, "can't build 'Int32' from 'bool'")
        self.assertCalls(lambda: setattr(numbered, "start_at", 3), ["AutoNumberedBulletValue.set_StartAt(3)"])
        del picture, numbered


class TextFormatTests(DrawingCase):
    def test_paragraph_and_alignment_values(self):
        paragraph = new_wrapper(T.TextParagraph, TEXTS + "TextParagraph")
        alignment = new_wrapper(T.ShapeTextAlignment, TEXTS + "ShapeTextAlignment")
        refused = [
            (paragraph, "alignment_type", 1, "can't build TextAlignmentType value from 'int'"),
            (paragraph, "space_after_size_type", 0, "can't build LineSpaceSizeType value from 'int'"),
            (paragraph, "line_space", 1, "can't build 'Double' from 'int'"),
            (alignment, "text_vertical_type", 0, "can't build TextVerticalType value from 'int'"),
            (alignment, "top_margin_pt", 1, "can't build 'Double' from 'int'"),
            (alignment, "number_of_columns", True, "can't build 'Int32' from 'bool'"),
        ]
        for target, name, value, text in refused:
            with self.subTest(name=name):
                self.assertOwnError(lambda: setattr(target, name, value), TypeError, text)
        self.assertCalls(lambda: setattr(paragraph, "alignment_type", z.TextAlignmentType.LEFT),
                         ["TextParagraph.set_AlignmentType(257)"])
        self.assertCalls(lambda: setattr(paragraph, "line_space", 1.0), ["TextParagraph.set_LineSpace(1.0)"])
        self.assertCalls(lambda: setattr(alignment, "text_vertical_type", T.TextVerticalType(0)),
                         ["ShapeTextAlignment.set_TextVerticalType(0)"])
        self.assertIs(type(paragraph.stops), T.TextTabStopCollection)
        self.assertIs(type(paragraph.bullet), T.Bullet)
        self.assertCalls(lambda: paragraph.type, ["TextParagraph.get_Type()"])
        del paragraph, alignment


if __name__ == "__main__":
    unittest.main()
