"""The built-in interop wrapper types of vornal.zaviz._quelda._interop:
disposables, enumerators, enumerables, plain collections and the type and
cast built-ins. The fixtures at the top are shared by the other
test_interop_* suites."""
import ast
import unittest

import support
from support import Control, reflection_object

import vornal.zaviz

INTEROP = vornal.zaviz._quelda._interop


class Managed(Control):
    """The control API with readers of the stand-in's interop adapters."""

    def calls(self, adapter=""):
        """The call log lines of one adapter ("SiApiCntList"), without its name."""
        prefix = adapter + "." if adapter else ""
        return [line[len(prefix):] for line in self.lines("call_log") if line.startswith(prefix)]

    def items(self, handle):
        return ast.literal_eval(self.list_items(handle).decode("utf-8"))

    def raise_next(self, adapter, member, exception="System.Exception", message="boom"):
        self.raise_on_next_call(("Vornal.Quelda.Interop." + adapter).encode(), member.encode(), exception.encode(),
                                message.encode())


M = Managed()


CLASS_TYPES = (INTEROP._ArrayWrapper, INTEROP._ArrListWrapper, INTEROP._ColBaseWrapper, INTEROP._RoColBaseWrapper,
               INTEROP._StreamWrapper)
# The managed collection behind each kind of fixture, the class type that
# reaches it and the type of the fixture.
KINDS = {"list": ("arraylist", INTEROP._ArrListWrapper, INTEROP._IListWrapper),
         "arraylist": ("arraylist", INTEROP._ArrListWrapper, INTEROP._ArrListWrapper),
         "array": ("array", INTEROP._ArrayWrapper, INTEROP._ArrayWrapper),
         "colbase": ("colbase", INTEROP._ColBaseWrapper, INTEROP._ColBaseWrapper),
         "rocolbase": ("rocolbase", INTEROP._RoColBaseWrapper, INTEROP._RoColBaseWrapper),
         "collection": ("rocolbase", INTEROP._RoColBaseWrapper, INTEROP._IColWrapper)}


def wrap(handle, wrapper_type, via=None):
    """Wraps a handle (taken over) the ways the module itself offers:
    _reinterpret_obj of a class type over a reflection object, then, for an
    interface type, _cast_to from that class wrapper."""
    wrapped = (via or wrapper_type)._reinterpret_obj(reflection_object(handle))
    return wrapped if via is None else wrapper_type._cast_to(wrapped).value


class BalancedCase(support.BalancedCase):
    """A balanced case with its own managed fixtures."""

    def managed(self, kind="list", values=5):
        """(wrapper, handle of the same managed collection): values is a count
        (the ints 0 to count - 1) or a list of values."""
        managed_kind, class_type, wrapper_type = KINDS[kind]
        if isinstance(values, int):
            handle = M.new_list(managed_kind.encode(), values)
        else:
            handle = M.new_list_from(managed_kind.encode(), list(values))
        shared = M.share_handle(handle)
        self.addCleanup(M.free_handle, shared)
        wrapped = wrap(handle, wrapper_type, None if class_type is wrapper_type else class_type)
        M.clear_logs()
        return wrapped, shared

    def option(self, name, value):
        previous = M.interop_option(name.encode(), value)
        self.addCleanup(M.interop_option, name.encode(), previous)


class DisposableTests(BalancedCase):
    def resource(self):
        """A managed stream seen as a disposable."""
        resource = wrap(M.new_stream(b"", 0, 0), INTEROP._IDisposableWrapper, INTEROP._StreamWrapper)
        self.assertIs(type(resource), INTEROP._IDisposableWrapper)
        M.clear_logs()
        return resource

    def test_with_disposes_once_and_lets_the_error_through(self):
        resource = self.resource()
        with resource as entered:
            self.assertIs(entered, resource)
        with self.assertRaises(KeyError):
            with resource:
                raise KeyError("inside")
        self.assertEqual(M.calls("System.IO.MemoryStream"), ["Dispose()", "Dispose()"])

    def test_exit_ignores_its_arguments(self):
        resource = self.resource()
        self.assertIsNone(resource.__exit__())
        self.assertIsNone(resource.__exit__(1, 2, 3))
        self.assertEqual(len(M.calls("System.IO.MemoryStream")), 2)

    def test_a_failing_dispose_raises_from_exit(self):
        resource = self.resource()
        M.raise_on_next_call(b"Vornal.Quelda.Interop.ObjectHost", b"Dispose", b"System.IO.IOException", b"busy")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.IO.IOException\): busy$"):
            with resource:
                pass

    def test_enumerators_are_no_context_managers(self):
        items, _ = self.managed()
        self.assertFalse(hasattr(iter(items), "__enter__"))


class EnumerationTests(BalancedCase):
    def test_an_enumerator_iterates_in_managed_order_and_stays_exhausted(self):
        items, _ = self.managed(values=["a", "b", "c"])
        iterator = iter(items)
        self.assertIs(type(iterator), INTEROP._IterWrapper)
        self.assertIs(iter(iterator), iterator)
        self.assertEqual(list(iterator), ["a", "b", "c"])
        for _ in range(2):
            with self.assertRaises(StopIteration) as caught:
                next(iterator)
            self.assertEqual(caught.exception.args, ())

    def test_two_iterators_advance_independently(self):
        items, _ = self.managed(values=3)
        first, second = iter(items), iter(items)
        self.assertEqual((next(first), next(first), next(second)), (0, 1, 0))
        self.assertEqual(M.calls("SiApiEnumerable").count("GetEnumerator()"), 2)

    def test_no_enumerator_is_refused_by_iter(self):
        items, _ = self.managed()
        self.option("null_enumerator", 1)
        with self.assertRaisesRegex(TypeError, "NoneType"):
            iter(items)

    def test_an_enumerable_view_of_a_collection(self):
        items, _ = self.managed(values=["a", "b"])
        enumerable = INTEROP._IterableWrapper._cast_to(items).value
        self.assertIs(type(enumerable), INTEROP._IterableWrapper)
        self.assertEqual((list(enumerable), list(enumerable)), (["a", "b"], ["a", "b"]))

    def test_an_iterator_made_before_any_other_steps_through_the_proxy_its_creation_bound(self):
        # A fresh interpreter, so that creating the wrapper is its type's
        # first use; stepping its null handle gives the managed side's answer.
        steps = support.fresh("""
result = []
for iterator_type in (z._quelda._interop._IterWrapper, z._quelda._generic._IterWrapper_85366E53):
    iterator = iterator_type.__new__(iterator_type)
    result.append([outcome(lambda: next(iterator)) for _ in range(2)])
report(result + [bound("Vornal.Quelda.Interop.SiApiEnumerator")[0],
                 bound("Vornal.Quelda.Generic.SiApiEnumerator_85366E53")[0]])
""")
        failed = ["RuntimeError", "Proxy error(System.NullReferenceException): Object reference not set to an "
                  "instance of an object.", None, None]
        self.assertEqual(steps, [[failed, failed], [failed, failed], "MoveNext 0", "MoveNext 0"])

    def test_a_failing_enumeration_reaches_the_caller(self):
        items, _ = self.managed()
        M.raise_next("SiApiEnumerator", "MoveNext", "System.InvalidOperationException", "moved")
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidOperationException\): moved$"):
            list(items)
        M.raise_next("SiApiEnumerable", "GetEnumerator")
        with self.assertRaisesRegex(RuntimeError, "boom"):
            iter(items)


class CollectionTests(BalancedCase):
    def test_length_membership_count(self):
        queue, _ = self.managed("collection", ["a", "b", "a"])
        self.assertIs(type(queue), INTEROP._IColWrapper)
        self.assertEqual((len(queue), queue.length), (3, 3))
        self.assertEqual(("a" in queue, "z" in queue, queue.contains("b"), queue.count("a")), (True, False, True, 2))
        for probe in (lambda: object() in queue, lambda: queue.count(object())):
            with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
                probe()

    def test_sequences_are_read_by_enumeration(self):
        queue, _ = self.managed("collection", ["a", "b"])
        cases = [
            (lambda: queue * 2, ["a", "b", "a", "b"]),
            (lambda: 2 * queue, ["a", "b", "a", "b"]),
            (lambda: queue * 0, []),
            (lambda: queue * -3, []),
            (queue.copy, ["a", "b"]),
            (lambda: queue + (1, 2), ["a", "b", 1, 2]),
            (lambda: queue + [1, 2], ["a", "b", 1, 2]),
            (lambda: queue + range(2), ["a", "b", 0, 1]),
            (lambda: queue + iter([1, 2]), ["a", "b", 1, 2]),
        ]
        for operation, expected in cases:
            with self.subTest(expected=expected):
                result = operation()
                self.assertIs(type(result), list)
                self.assertEqual(result, expected)
        doubled = queue * 2
        self.assertIs(doubled[0], doubled[2])
        self.assertNotIn("SqGetItem", " ".join(M.calls()))

    def test_an_empty_collection(self):
        queue, _ = self.managed("collection", 0)
        self.assertEqual((len(queue), queue * 5, queue.copy(), queue + [1, 2]), (0, [], [], [1, 2]))
        # A count of 0 is all repetition and copy read.
        queue, _ = self.managed("collection", 2)
        self.option("length_delta", -2)
        self.assertEqual((queue * 5, queue.copy()), ([], []))
        self.assertNotIn("GetEnumerator", " ".join(M.calls()))

    def test_a_count_that_disagrees_with_the_enumeration(self):
        queue, _ = self.managed("collection", 3)
        for delta in (1, -1):
            with self.subTest(delta=delta):
                self.option("length_delta", delta)
                for operation in (lambda: queue * 2, lambda: queue + [1], queue.copy):
                    with self.assertRaisesRegex(ValueError, "^the collection was modified during the operation$"):
                        operation()

    def test_what_the_collection_does_not_offer(self):
        queue, handle = self.managed("collection", 2)
        with self.assertRaisesRegex(ValueError, "^argument must be iterable or sequence$"):
            queue + 5
        with self.assertRaises(TypeError):
            queue[0]
        name = queue
        name += [1]
        self.assertEqual(name, [0, 1, 1])
        self.assertEqual(M.items(handle), [0, 1])

    def test_read_only_collection_base(self):
        items, _ = self.managed("rocolbase", ["x", "y"])
        self.assertIs(type(items), INTEROP._RoColBaseWrapper)
        self.assertEqual((len(items), list(items), items * 2, "y" in items), (2, ["x", "y"], ["x", "y"] * 2, True))


class BuiltinTests(BalancedCase):
    ALL = [INTEROP._IDisposableWrapper, INTEROP._IterWrapper, INTEROP._IterableWrapper, INTEROP._IColWrapper,
           INTEROP._IListWrapper, INTEROP._ArrayWrapper, INTEROP._ArrListWrapper, INTEROP._ColBaseWrapper,
           INTEROP._RoColBaseWrapper, INTEROP._StreamWrapper]

    def test_type_of_names_the_managed_type(self):
        expected = {INTEROP._IDisposableWrapper: "System.IDisposable",
                    INTEROP._IterWrapper: "System.Collections.IEnumerator",
                    INTEROP._IListWrapper: "System.Collections.IList",
                    INTEROP._ArrayWrapper: "System.Array", INTEROP._StreamWrapper: "System.IO.Stream"}
        for wrapper_type, name in expected.items():
            with self.subTest(wrapper_type=wrapper_type.__name__):
                self.assertEqual(wrapper_type._type_of().full_name, name)

    def test_cast_from_and_refused_arguments_need_no_managed_call(self):
        for wrapper_type in self.ALL:
            with self.subTest(wrapper_type=wrapper_type.__name__):
                for argument in (5, "text", [1]):
                    result = wrapper_type._cast_to(argument)
                    self.assertEqual((result.code, result.value), (0, None))
                self.assertFalse(wrapper_type._is_assignable(None))
        items, _ = self.managed()
        result = items._cast_from(12)
        self.assertEqual((result.code, result.value), (0, None))
        self.assertEqual(M.calls(), [])

    def test_cast_to_and_cast_as(self):
        items, _ = self.managed(values=["a"])
        iterable = INTEROP._IterableWrapper._cast_to(items)
        self.assertEqual(iterable.code, 1)
        self.assertIs(type(iterable.value), INTEROP._IterableWrapper)
        self.assertEqual(list(iterable.value), ["a"])
        self.assertEqual(M.calls("SiApiEnumerable")[0], "btp_CastTo(System.Collections.ArrayList)")
        none = INTEROP._IListWrapper._cast_to(None)
        self.assertEqual((none.code, none.has_value, none.value), (1, True, None))
        self.assertIn("btp_CastTo(null)", M.calls("SiApiCntList"))
        stream = wrap(M.new_stream(b"", 0, 0), INTEROP._StreamWrapper)
        refused = INTEROP._IListWrapper._cast_as(stream)
        self.assertEqual((refused.code, refused.value), (0, None))
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidCastException\): Unable to cast"):
            INTEROP._IListWrapper._cast_to(stream)
        INTEROP._IterableWrapper._cast_as(items)
        self.assertEqual(M.calls("SiApiEnumerable")[-1], "btp_CastAs(System.Collections.ArrayList)")

    def test_is_assignable(self):
        items, _ = self.managed()
        stream = wrap(M.new_stream(b"", 0, 0), INTEROP._StreamWrapper)
        cases = [(INTEROP._IListWrapper, items, True), (INTEROP._IListWrapper, stream, False),
                 (INTEROP._IDisposableWrapper, stream, True), (INTEROP._StreamWrapper, stream, True),
                 (INTEROP._ArrayWrapper, items, False), (INTEROP._IterableWrapper, "text", False)]
        for wrapper_type, argument, expected in cases:
            with self.subTest(wrapper_type=wrapper_type.__name__, argument=type(argument).__name__):
                self.assertIs(wrapper_type._is_assignable(argument), expected)

    def test_reinterpret_obj(self):
        with self.assertRaisesRegex(TypeError, r"^cannot convert from  'vornal.tolmerin.Object' to "
                                               r"'vornal.zaviz._quelda._interop._IListWrapper'$"):
            INTEROP._IListWrapper._reinterpret_obj(reflection_object(M.new_list(b"list", 1)))
        with self.assertRaisesRegex(TypeError, r"^_reinterpret_obj\(\) expects a .Net Object argument, got a str "
                                               r"object$"):
            INTEROP._ArrayWrapper._reinterpret_obj("text")
        self.assertIsNone(INTEROP._ArrayWrapper._reinterpret_obj(reflection_object(M.new_list(b"list", 1))))
        array = INTEROP._ArrayWrapper._reinterpret_obj(reflection_object(M.new_list(b"array", 2)))
        self.assertEqual((type(array), list(array)), (INTEROP._ArrayWrapper, [0, 1]))

    def test_no_type_can_be_called(self):
        for wrapper_type in self.ALL:
            with self.subTest(wrapper_type=wrapper_type.__name__):
                with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
                    wrapper_type()
        with self.assertRaises(TypeError):
            INTEROP._ShlBufferView()

    def test_get_type_of_an_instance(self):
        items, _ = self.managed()
        self.assertEqual(items.get_type().full_name, "System.Collections.ArrayList")


if __name__ == "__main__":
    unittest.main()
