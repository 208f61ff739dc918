// _bench_peer: the same entry points as the floor (floor.cpp), bound the
// way a pybind11 user would: classes over a handle-holding C++ type,
// properties, an overloaded method left to pybind11's own overload
// resolution (the nine of Workbook.replace, in order), the iteration and
// item protocols. pybind11 turns every C++ exception into a Python error
// at its dispatcher; a managed error pending after a call is raised as
// error_already_set.
#include <pybind11/pybind11.h>

#include <initializer_list>
#include <utility>

#include "entries.h"

namespace py = pybind11;

namespace {

// Empty until module initialisation fills it through bench::bind. The Ref destructor and the
// lambdas below call the runtime through this one table, so no Ref may own a handle before then.
bench::Entries E;
bench::Enumerations Enums;

// Entries report failure by leaving a Python error pending instead of throwing. Call this right
// after an entry, before its result is used or more Python code runs.
void check() {
    if (PyErr_Occurred()) throw py::error_already_set();
}

// A managed object: a handle it owns (released through FreeInstance) or
// one it borrows from the vornal.zaviz wrapper it keeps alive.
template <int Kind>
struct Ref {
    // Leaves owner empty, which is what the destructor reads as "this handle is mine to release".
    explicit Ref(ClrHandle owned) : handle(owned) {}
    // Members are initialised in declaration order, handle before owner, so the pointer is read
    // before the move empties zaviz. Declaring owner first would pass a null pointer to
    // zaviz_handle.
    explicit Ref(py::object zaviz) : handle(bench::zaviz_handle(zaviz.ptr())), owner(std::move(zaviz)) {
        // A throw here leaves the object unconstructed, so ~Ref does not run. Only the owner
        // reference is dropped, and the borrowed handle is left alone.
        check();
    }
    // Clearing the source handle matters in both modes. An owned handle would otherwise be
    // released twice, and a borrowed one would be released by the source, whose owner is empty
    // after the move.
    Ref(Ref&& other) noexcept : handle(other.handle), owner(std::move(other.owner)) { other.handle = nullptr; }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        // A borrowed handle belongs to the wrapper, so it is left alone here; the owner member
        // drops its reference after this body.
        if (!owner && handle != nullptr) E.free_instance(handle);
    }
    ClrHandle handle;
    // Empty for an owned handle. Otherwise it is a strong reference, so the wrapper lives at least
    // as long as this object uses its handle.
    py::object owner;
};
using Workbook = Ref<0>;
using WorkbookSettings = Ref<1>;
using ReplaceOptions = Ref<2>;
using Worksheet = Ref<3>;
using WorksheetCollection = Ref<4>;
using WorksheetIterator = Ref<5>;
using Cell = Ref<6>;
using Daror = Ref<7>;
using CellIterator = Ref<8>;

// A result handle as a new object that owns it; None for null.
template <typename T>
py::object result(ClrHandle handle) {
    // The error is tested before the handle, because a call can leave both. The handle is then
    // released here, since no object will take it over.
    if (PyErr_Occurred()) {
        if (handle != nullptr) E.free_instance(handle);
        throw py::error_already_set();
    }
    if (handle == nullptr) return py::none();
    // The temporary owns the handle until the cast moves it into the new Python object, which
    // leaves the temporary with null and nothing to release.
    return py::cast(T(handle));
}

PyStringArg text(const py::str& value) {
    PyStringArg view;
    // Relies on string_arg leaving a Python error pending when it returns false, because
    // error_already_set picks up the pending one.
    if (!bench::string_arg(value.ptr(), &view)) throw py::error_already_set();
    return view;
}

// The entry call is written as the argument, so it has already run when the body looks for its
// error.
int32_t checked(int32_t value) {
    check();
    return value;
}

// An enumeration property's value: the class called with it, the member
// or the class's error.
py::object enum_result(PyObject* cls, int32_t value) {
    // Must come before the class is called: Python code should not run with an error pending, and
    // the value means nothing after a failure.
    check();
    // The class is only borrowed from Enums, so the temporary takes its own reference and gives
    // back just that one.
    return py::reinterpret_borrow<py::object>(cls)(value);
}

// A member of the enumeration class as its value; TypeError for anything
// else.
int32_t enum_arg(PyObject* cls, const py::object& member) {
    // A plain int is refused even when its number equals a member's, while an instance of a
    // subclass passes.
    if (!py::isinstance(member, py::reinterpret_borrow<py::object>(cls)))
        throw py::type_error("can't build " + std::string(reinterpret_cast<PyTypeObject*>(cls)->tp_name) +
                             " value from '" + std::string(Py_TYPE(member.ptr())->tp_name) + "'");
    // Throws pybind11's cast_error when the member does not convert to a 32-bit integer.
    return member.cast<int32_t>();
}

// The counterpart of result() for a constructor: it hands back the raw handle for a Ref to own,
// after releasing it if an error came with it.
ClrHandle checked_handle(ClrHandle handle) {
    if (PyErr_Occurred()) {
        if (handle != nullptr) E.free_instance(handle);
        throw py::error_already_set();
    }
    return handle;
}

// A list of one kind of item, for the array overloads of replace.
template <int Kind>
struct ItemList {
    // A strong reference, which keeps the list alive for as long as the argument caster holds this
    // value.
    py::list items;
    VariantArg record() const {
        VariantArg list;
        list.kind = kHandlePySequence;
        // Borrowed, so the record must not outlive the ItemList it was made from.
        list.object = items.ptr();
        return list;
    }
};

// Any plain value, for the any-value parameters.
struct PlainValue {
    VariantArg record;
};

// The handle of one of this module's objects, tried class by class as a
// pybind11 user tries them; null for any other value.
template <typename... Classes>
ClrHandle wrapped_handle(const py::object& value) {
    // A braced list is evaluated left to right, so classes are tried in the order given. After the
    // first non-null handle, the remaining ones stop at the null test. An object whose own handle
    // is null counts as not found.
    ClrHandle found = nullptr;
    (void)std::initializer_list<bool>{
        (found == nullptr && py::isinstance<Classes>(value) && (found = value.cast<Classes&>().handle) != nullptr)...};
    return found;
}

// The any-value record of Cell.value's setter, made by the module's tests
// in its order, each standard type found as a pybind11 user finds it
// (py::module_::import, then the attribute).
VariantArg any_value(const py::object& value) {
    VariantArg record;
    // Set for every kind without taking a reference, so the value must outlive the record.
    record.object = value.ptr();
    if (value.is_none()) {
        record.kind = kVariantNone;
    } else if (py::isinstance<py::bool_>(value)) {
        record.kind = kVariantBool;
    } else if (PyLong_CheckExact(value.ptr())) {
        // An exact test: an instance of an int subclass is not taken here and must match a later
        // test or end in the TypeError.
        record.kind = kVariantInt;
    } else if (py::isinstance<py::float_>(value)) {
        record.kind = kVariantFloat;
    } else {
        // Reached only by values the cheap tests above did not settle, so None, bool, int and
        // float cost no import lookup.
        const py::module_ decimal = py::module_::import("decimal");
        const py::module_ datetime = py::module_::import("datetime");
        // Order matters in this chain. datetime is a subclass of date, so datetime(2024, 1, 2, 3,
        // 4) would be recorded as a plain date if date were tested first.
        if (py::isinstance(value, decimal.attr("DecimalTuple")))
            record.kind = kVariantDecimalTuple;
        else if (py::isinstance(value, decimal.attr("Decimal")))
            record.kind = kVariantDecimal;
        else if (py::isinstance(value, py::module_::import("uuid").attr("UUID")))
            record.kind = kVariantUuid;
        else if (py::isinstance(value, datetime.attr("timedelta")))
            record.kind = kVariantTimeDelta;
        else if (py::isinstance(value, datetime.attr("datetime")))
            record.kind = kVariantDateTime;
        else if (py::isinstance(value, datetime.attr("date")))
            record.kind = kVariantDate;
        else if (py::isinstance(value, datetime.attr("time")))
            record.kind = kVariantTime;
        else if (py::isinstance<py::str>(value))
            record.kind = kVariantStr;
        else if (PyList_CheckExact(value.ptr()))
            record.kind = kVariantList;
        else if (PyTuple_CheckExact(value.ptr()))
            record.kind = kVariantTuple;
        else if ((record.handle = wrapped_handle<Workbook, WorkbookSettings, ReplaceOptions, Worksheet,
                                                 WorksheetCollection, WorksheetIterator, Cell, Daror,
                                                 CellIterator>(value)) != nullptr)
            record.kind = kVariantRefObject;
        else
            throw py::type_error("unknown variant type");
    }
    return record;
}

}  // namespace

namespace pybind11 {
namespace detail {

template <int Kind>
struct type_caster<ItemList<Kind>> {
    // The macro declares the member named value that load fills, and the conversions that hand it
    // to the bound function.
    PYBIND11_TYPE_CASTER(ItemList<Kind>, const_name("list"));
    bool load(handle source, bool) {
        // Returning false makes pybind11 try the next overload. The three array overloads of
        // replace differ only in Kind, so this comparison alone chooses between them.
        if (bench::list_kind(source.ptr()) != Kind) return false;
        value.items = reinterpret_borrow<list>(source);
        return true;
    }
    static handle cast(const ItemList<Kind>& source, return_value_policy, handle) {
        // A caster must return a new reference, hence the increment on top of the one the ItemList
        // keeps.
        return source.items.inc_ref();
    }
};

template <>
struct type_caster<PlainValue> {
    PYBIND11_TYPE_CASTER(PlainValue, const_name("object"));
    // The convert flag is ignored, so a value is accepted or refused alike in pybind11's strict
    // first pass and its converting second pass.
    bool load(handle source, bool) { return bench::plain_value_arg(source.ptr(), &value.record); }
    static handle cast(const PlainValue& source, return_value_policy, handle) {
        return handle(source.record.object).inc_ref();
    }
};

}  // namespace detail
}  // namespace pybind11

PYBIND11_MODULE(_bench_peer, m) {
    py::module_::import("vornal.zaviz");  // starts the runtime
    // Runs before any class is registered, so no binding can be called with an unfilled table. The
    // second lookup is skipped if the first fails, and the throw makes the import fail with the
    // pending error.
    if (!bench::bind(E) || !bench::find_enumerations(Enums)) throw py::error_already_set();

    py::class_<WorkbookSettings>(m, "WorkbookSettings")
        .def(py::init<py::object>())
        .def_property(
            "calc_mode",
            [](WorkbookSettings& self) { return enum_result(Enums.calc_mode, E.get_calc_mode(self.handle)); },
            [](WorkbookSettings& self, const py::object& value) {
                // enum_arg runs first as an argument, so a value of the wrong type raises before
                // the runtime is called.
                E.set_calc_mode(self.handle, enum_arg(Enums.calc_mode, value));
                check();
            });
    // Registered before Workbook, whose replace takes it, so pybind11 can put the Python name into
    // that overload's signature text.
    py::class_<ReplaceOptions>(m, "ReplaceOptions").def(py::init<py::object>());

    py::class_<Workbook>(m, "Workbook")
        .def(py::init([]() { return Workbook(checked_handle(E.new_workbook())); }))
        .def(py::init<py::object>())
        .def_property_readonly("count_of_styles_in_pool",
                               [](Workbook& self) { return checked(E.count_of_styles_in_pool(self.handle)); })
        .def_property(
            "file_name",
            [](Workbook& self) -> py::object {
                // The entry returns a new reference, not a handle. It is dropped if an error is
                // pending and otherwise handed to the caller.
                PyObject* name = E.get_file_name(self.handle);
                if (PyErr_Occurred()) {
                    Py_XDECREF(name);
                    throw py::error_already_set();
                }
                return name != nullptr ? py::reinterpret_steal<py::object>(name) : py::none();
            },
            [](Workbook& self, const py::str& value) {
                const PyStringArg name = text(value);
                E.set_file_name(self.handle, &name);
                check();
            })
        .def_property_readonly("settings",
                               [](Workbook& self) { return result<WorkbookSettings>(E.settings(self.handle)); })
        .def_property_readonly("worksheets",
                               [](Workbook& self) { return result<WorksheetCollection>(E.worksheets(self.handle)); })
        .def("replace",
             [](Workbook& self, const py::str& place_holder, const py::str& new_value) {
                 // The views are locals because the entry takes their addresses; they must live
                 // until it returns.
                 const PyStringArg a = text(place_holder), b = text(new_value);
                 return checked(E.replace_str(self.handle, &a, &b));
             })
        .def("replace",
             [](Workbook& self, const py::str& place_holder, int32_t new_value) {
                 // The int caster refuses floats and anything outside 32 bits. So 5 arrives here,
                 // while 3000000000, above 2147483647, falls to the double overload in the
                 // converting pass. True is an int to Python and arrives as 1.
                 const PyStringArg a = text(place_holder);
                 return checked(E.replace_int(self.handle, &a, new_value));
             })
        .def("replace",
             [](Workbook& self, const py::str& place_holder, double new_value) {
                 const PyStringArg a = text(place_holder);
                 return checked(E.replace_float(self.handle, &a, new_value));
             })
        .def("replace",
             [](Workbook& self, const py::str& place_holder, const ItemList<0>& new_values, bool is_vertical) {
                 const PyStringArg a = text(place_holder);
                 const VariantArg list = new_values.record();
                 // The index must equal the Kind in the ItemList parameter: the caster picks the
                 // overload by Kind, and the index picks the matching entry.
                 return checked(E.replace_array[0](self.handle, &a, &list, is_vertical));
             })
        .def("replace",
             [](Workbook& self, const py::str& place_holder, const ItemList<1>& new_values, bool is_vertical) {
                 const PyStringArg a = text(place_holder);
                 const VariantArg list = new_values.record();
                 return checked(E.replace_array[1](self.handle, &a, &list, is_vertical));
             })
        .def("replace",
             [](Workbook& self, const py::str& place_holder, const ItemList<2>& new_values, bool is_vertical) {
                 const PyStringArg a = text(place_holder);
                 const VariantArg list = new_values.record();
                 return checked(E.replace_array[2](self.handle, &a, &list, is_vertical));
             })
        .def("replace",
             [](Workbook& self, bool bool_value, const PlainValue& new_value) {
                 // Has to stay ahead of the int key overload, because the int caster also accepts
                 // True, as 1. In the strict pass the bool caster refuses the number 1, so
                 // replace(1, x) still reaches the int overload.
                 return checked(E.replace_bool_key(self.handle, bool_value, &new_value.record));
             })
        .def("replace",
             [](Workbook& self, int32_t int_value, const PlainValue& new_value) {
                 return checked(E.replace_int_key(self.handle, int_value, &new_value.record));
             })
        .def("replace", [](Workbook& self, const py::str& place_holder, const py::str& new_value,
                           const ReplaceOptions& options) {
            const PyStringArg a = text(place_holder), b = text(new_value);
            // The options are taken by reference, and pybind11 refuses None for a reference, so
            // the handle is read from a real object.
            return checked(E.replace_options(self.handle, &a, &b, options.handle));
        });

    py::class_<Worksheet>(m, "Worksheet").def(py::init<py::object>()).def("move_to", [](Worksheet& self, int32_t index) {
        E.move_to(self.handle, index);
        check();
    });

    py::class_<WorksheetCollection>(m, "WorksheetCollection")
        .def(py::init<py::object>())
        .def("__len__", [](WorksheetCollection& self) { return checked(E.length(self.handle)); })
        .def("__getitem__",
             [](WorksheetCollection& self, py::ssize_t index) {
                 // The length first, as vornal.zaviz asks it (bench/floor.cpp).
                 const int32_t length = checked(E.length(self.handle));
                 // With length 3, -1 becomes 2, while -4 becomes -1 and is caught by the next
                 // test.
                 if (index < 0) index += length;
                 ClrHandle item = nullptr;
                 // The bounds are tested before narrowing, since 4294967296 would become 0 as a
                 // 32-bit value. An index past the length but within 32 bits goes to get_item,
                 // whose status 2 gives the same IndexError.
                 const int32_t status = index < 0 || index > INT32_MAX ? 2 : E.get_item(self.handle, int32_t(index), &item);
                 if (status == 0) return result<Worksheet>(item);
                 // A pending managed error takes precedence over the generic exceptions chosen by
                 // status.
                 check();
                 if (status == 2) throw py::index_error("list index out of range");
                 throw py::value_error("SqGetItem failed");
             })
        .def("__iter__", [](WorksheetCollection& self) {
            PyObjectOutArg out{nullptr, 0};
            // A failure without an error gets one here, so that result() throws and releases any
            // handle. Without it a null handle would become None, which is no iterator.
            if (E.get_enumerator(self.handle, &out) < 0 && !PyErr_Occurred())
                PyErr_SetString(PyExc_SystemError, "GetEnumerator failed");
            return result<WorksheetIterator>(out.handle);
        });

    py::class_<Cell>(m, "Cell")
        .def(py::init<py::object>())
        .def("put_value",
             [](Cell& self, bool value) {
                 E.put_bool(self.handle, value);
                 check();
             })
        .def("put_value",
             [](Cell& self, int32_t value) {
                 E.put_int(self.handle, value);
                 check();
             })
        .def("put_value",
             [](Cell& self, const ReplaceOptions& value) {
                 // The any-value overload, given one of this module's objects.
                 VariantArg record;
                 record.kind = kVariantRefObject;
                 // Borrowed for the call; the ReplaceOptions object still owns or borrows the
                 // handle as before.
                 record.handle = value.handle;
                 E.put_object(self.handle, &record);
                 check();
             })
        .def_property_readonly("type", [](Cell& self) { return enum_result(Enums.cell_type, E.get_type(self.handle)); })
        .def_property(
            "value",
            [](Cell& self) -> py::object {
                // As with file_name, this is a Python reference, so the error path drops it with a
                // decref and not through free_instance.
                PyObject* value = E.get_value(self.handle);
                if (PyErr_Occurred()) {
                    Py_XDECREF(value);
                    throw py::error_already_set();
                }
                return value != nullptr ? py::reinterpret_steal<py::object>(value) : py::none();
            },
            [](Cell& self, const py::object& value) {
                // Throws for an unsupported type before set_value is called, so the cell is not
                // touched.
                const VariantArg record = any_value(value);
                E.set_value(self.handle, &record);
                check();
            });

    py::class_<Daror>(m, "Daror")
        .def(py::init<py::object>())
        .def(
            "get", [](Daror& self, int32_t row, int32_t column) { return result<Cell>(E.get_cell(self.handle, row, column)); },
            py::arg("row"), py::arg("column"))
        .def(
            "get",
            [](Daror& self, const py::str& cell_name) {
                const PyStringArg name = text(cell_name);
                return result<Cell>(E.get_named_cell(self.handle, &name));
            },
            py::arg("cell_name"))
        .def("__iter__", [](Daror& self) {
            PyObjectOutArg out{nullptr, 0};
            if (E.cells_enumerator(self.handle, &out) < 0 && !PyErr_Occurred())
                PyErr_SetString(PyExc_SystemError, "GetEnumerator failed");
            // CellIterator has no constructor bound, so Python code gets one only through this
            // method.
            return result<CellIterator>(out.handle);
        });

    py::class_<CellIterator>(m, "CellIterator")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", [](CellIterator& self) -> py::object {
            // Unlike move_next below, this entry hands over a finished Python object instead of a
            // handle to wrap.
            PyObject* item = nullptr;
            const int32_t status = E.cells_next(self.handle, &item);
            if (status == 0) return py::reinterpret_steal<py::object>(item);
            // On any status but 0 the item is not returned, so a reference that was written anyway
            // is dropped before raising.
            Py_XDECREF(item);
            check();
            // Status 1 is the normal end. It is tested after check() so that a pending error is
            // not mistaken for exhaustion.
            if (status == 1) throw py::stop_iteration();
            throw py::value_error("MoveNext failed");
        });

    py::class_<WorksheetIterator>(m, "WorksheetIterator")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", [](WorksheetIterator& self) {
            ClrHandle item = nullptr;
            const int32_t status = E.move_next(self.handle, &item);
            // The handle goes through result(), so each step yields a new Worksheet that releases
            // it on its own, independent of the iterator.
            if (status == 0) return result<Worksheet>(item);
            check();
            if (status == 1) throw py::stop_iteration();
            throw py::value_error("MoveNext failed");
        });
}
