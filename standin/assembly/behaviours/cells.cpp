// The real behaviours of the stand-in's cell store and of the static
// helper class:
//
// - A worksheet's `Daror` is a store of cells, kept in row and column order.
//   `get` (by indexes or an A1 name) and `get_cell` make a cell on first
//   use; `check_cell` only finds one. The integer indexer reaches the n-th
//   cell of the store and answers status 2 past the used range (negative
//   indexes included); the interop enumerable service enumerates the cells
//   as it enumerates a list. The counts and the row and column bounds are
//   the store's.
// - A cell holds one value: `put_value` (every overload) and `value` store
//   it as the managed side holds it, `value` and the typed properties read
//   it back. A cell keeps a copy of the style settings `set_style` gives it;
//   `get_style` gives a copy of them.
// - A cell may hold a formula too, kept as its text and never calculated:
//   `formula` sets it and leaves the value as it was, `set_formula` (every
//   overload) sets it and the value given (read as `put_value` reads an any
//   value); `formula` reads it back (None when there is none) and
//   `is_formula` tells whether there is one. None or an empty text sets no
//   formula, and a value stored by any other road (a value, an import)
//   takes the formula's place.
// - The workbook's file reads and writes the stores' values and formulas
//   (cell_store.h).
// - The imports store the items of the arrays and array lists the call read
//   (classes.h), count those of a collection, and read a stream through the
//   stream callbacks. A file name is logged and passed over: the stand-in
//   opens no file.
// - `DazuzOdadar` keeps its seven settings for the process and converts
//   between A1 names and indexes.
// - An auto filter's colour filters are ColorFilters that the filter column
//   of their field holds as its filter.
// - A calculation monitor asks to go on once the iterator it is given was
//   read to its end.
//
// Everything else these classes are asked is the property bag's.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "assembly/behaviours/behaviours.h"
#include "assembly/behaviours/cell_store.h"
#include "assembly/core/pyclient.h"
#include "assembly/generic/arrays.h"
#include "assembly/interop/objects.h"

namespace standin {
namespace {

const char* const kDaror = "Vornal.Daror.Daror";
const char* const kCell = "Vornal.Daror.Cell";
const char* const kColumn = "Vornal.Daror.Column";
const char* const kStyleType = "Vornal.Daror.Style";
const char* const kStyle = "standin:Style";  // the bag key of a cell's style settings

// CellValueType values.
enum CellValueType : int64_t { kIsBool = 0, kIsDateTime = 1, kIsNull = 3, kIsNumeric = 4, kIsString = 5, kIsUnknown = 6 };

// ------------------------------------------------------------- A1 names
std::string column_name(int64_t column) {
    std::string name;
    for (int64_t n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

// "B3" into (2, 1); false for anything else ("$" marks are allowed).
bool parse_name(const std::u16string& text, int64_t* row, int64_t* column) {
    size_t i = 0;
    int64_t letters = 0, digits = 0;
    if (i < text.size() && text[i] == u'$') ++i;
    const size_t first = i;
    for (; i < text.size() && ((text[i] >= u'A' && text[i] <= u'Z') || (text[i] >= u'a' && text[i] <= u'z')); ++i) {
        letters = letters * 26 + ((text[i] | 0x20) - u'a' + 1);
        if (letters > kSheetColumns) return false;
    }
    if (i == first) return false;
    if (i < text.size() && text[i] == u'$') ++i;
    const size_t digits_at = i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        digits = digits * 10 + (text[i] - u'0');
        if (digits > kSheetRows) return false;
    }
    if (i == digits_at || i != text.size() || digits == 0) return false;
    *row = digits - 1;
    *column = letters - 1;
    return true;
}

bool name_argument(const Arg& arg, int64_t* row, int64_t* column) {
    if (arg.kind == Arg::Str && parse_name(arg.text, row, column)) return true;
    raise_managed("Vornal.Daror.ZavizException",
                  "Invalid cell name: " + (arg.kind == Arg::Str ? utf8(arg.text) : std::string("null")));
    return false;
}

bool index_arguments(int64_t row, int64_t column) {
    if (in_sheet(row, column)) return true;
    raise_managed("System.ArgumentOutOfRangeException", "The row or column index is out of the worksheet's range.");
    return false;
}

// ------------------------------------------------------------ the store
// A cell of a store: its place, its value and its formula (kept here, not
// in a property bag, so that a value is stored in constant time; a null
// formula is none).
class CellObject : public Object {
public:
    CellObject(int64_t row, int64_t column) : Object(managed_type(kCell)), row(row), column(column) {}
    const int64_t row, column;
    Arg value;
    Arg formula;
};

// The cells of one worksheet as the list the interop enumerable service
// enumerates, ordered by row, then column. A cell is found through a hash
// of its place; a new one is appended, and the list is put back in order
// only when it is read in order after a cell went in before others (a
// sort of the newcomers and one merge), so that each new cell costs the
// same whatever the store holds. The bounds of the used range are kept as
// cells are made.
class CellStore : public EnumerableList {
public:
    CellStore() : EnumerableList(kDaror) {}

    std::shared_ptr<Object> find(int64_t row, int64_t column) const {
        auto found = m_cells.find(key(row, column));
        return found == m_cells.end() ? nullptr : found->second;
    }

    std::shared_ptr<Object> get(int64_t row, int64_t column) {
        auto placed = m_cells.emplace(key(row, column), nullptr);
        if (!placed.second) return placed.first->second;
        auto cell = std::make_shared<CellObject>(row, column);
        placed.first->second = cell;
        const bool in_order =
            m_ordered == items().size() && (items().empty() || key(row, column) > key_of(items().back()));
        items().push_back(Value::of_object(cell));
        if (in_order) m_ordered = items().size();
        if (m_cells.size() == 1) {
            m_bounds = {row, row, column, column};
        } else {
            m_bounds[0] = std::min(m_bounds[0], row);
            m_bounds[1] = std::max(m_bounds[1], row);
            m_bounds[2] = std::min(m_bounds[2], column);
            m_bounds[3] = std::max(m_bounds[3], column);
        }
        changed();
        return cell;
    }

    void clear() {
        m_cells.clear();
        items().clear();
        m_ordered = 0;
        changed();
    }

    // The items in row and column order.
    void settle() override {
        if (m_ordered == items().size()) return;
        const auto by_place = [](const Value& a, const Value& b) { return key_of(a) < key_of(b); };
        const auto middle = items().begin() + std::ptrdiff_t(m_ordered);
        std::sort(middle, items().end(), by_place);
        std::inplace_merge(items().begin(), middle, items().end(), by_place);
        m_ordered = items().size();
    }

    // The bounds of the used range (-1 when the store is empty).
    int64_t bound(bool row, bool maximum) const {
        if (m_cells.empty()) return -1;
        return m_bounds[(row ? 0 : 2) + (maximum ? 1 : 0)];
    }

private:
    static int64_t key(int64_t row, int64_t column) { return row * kSheetColumns + column; }
    static int64_t key_of(const Value& item) {
        const auto& cell = static_cast<const CellObject&>(*item.object);
        return key(cell.row, cell.column);
    }

    std::unordered_map<int64_t, std::shared_ptr<Object>> m_cells;
    size_t m_ordered = 0;               // the leading items known to be in order
    std::array<int64_t, 4> m_bounds{};  // first and last row, first and last column
};

// The store behind a sheet's `zaviz`, made on first use.
std::shared_ptr<CellStore> sheet_store(const std::shared_ptr<Object>& sheet) {
    if (Arg* stored = bag_find(sheet, "Daror"))
        if (auto store = std::dynamic_pointer_cast<CellStore>(stored->object)) return store;
    auto store = std::make_shared<CellStore>();
    bag_store(sheet, "Daror", Arg::of_object(store));
    return store;
}

std::shared_ptr<CellStore> store_of(Call& call) {
    auto store = std::dynamic_pointer_cast<CellStore>(call.self);
    if (!store) raise_managed("System.InvalidOperationException", "the stand-in's Daror is not a cell store");
    return store;
}

// -------------------------------------------------------------- values
// A cell's value: a store's cell keeps its own, any other cell object its
// bag's.
Arg cell_value(const std::shared_ptr<Object>& cell) {
    if (auto own = std::dynamic_pointer_cast<CellObject>(cell)) return own->value;
    Arg* value = bag_find(cell, "Value");
    return value != nullptr ? *value : Arg();
}

// A value stored takes the place of the cell's formula.
void set_cell_value(const std::shared_ptr<Object>& cell, const Arg& value) {
    if (auto own = std::dynamic_pointer_cast<CellObject>(cell)) {
        own->value = value;
        own->formula = Arg();
    } else {
        bag_store(cell, "Value", value);
        bag_store(cell, "Formula", Arg());
    }
}

// A cell's formula: its text, or null when it has none.
Arg cell_formula(const std::shared_ptr<Object>& cell) {
    if (auto own = std::dynamic_pointer_cast<CellObject>(cell)) return own->formula;
    Arg* formula = bag_find(cell, "Formula");
    return formula != nullptr ? *formula : Arg();
}

// Keeps a formula's text; null or an empty text keeps none. The value is
// left as it is.
void set_cell_formula(const std::shared_ptr<Object>& cell, const Arg& formula) {
    const Arg kept = formula.kind == Arg::Str && !formula.text.empty() ? formula : Arg();
    if (auto own = std::dynamic_pointer_cast<CellObject>(cell))
        own->formula = kept;
    else
        bag_store(cell, "Formula", kept);
}

std::string number_text(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::u16string text_of(const Arg& value) {
    switch (value.kind) {
        case Arg::Str: return value.text;
        case Arg::Int: return u16(std::to_string(value.integer));
        case Arg::Float: return u16(number_text(value.real));
        case Arg::Bool: return value.integer ? u"TRUE" : u"FALSE";
        default: return u"";
    }
}

int64_t value_type(const Arg& value) {
    switch (value.kind) {
        case Arg::Null: return kIsNull;
        case Arg::Bool: return kIsBool;
        case Arg::Int:
        case Arg::Float: return kIsNumeric;
        case Arg::Str: return kIsString;
        case Arg::DateTime: return kIsDateTime;
        default: return kIsUnknown;
    }
}

// DateTime's range and units, in ticks.
constexpr int64_t kTicksPerDay = 864000000000;
constexpr int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
constexpr uint64_t kUtcKind = uint64_t(1) << 62;

// The clock reading and offset an aware datetime or time was read as
// (words[0], words[1]) into the UTC DateTime the DateTime parameter makes
// of it (words[0]): a time of day less the offset, wrapped into its day; a
// datetime's instant, which must lie in DateTime's range, else
// ArgumentOutOfRangeException, as the managed DateTimeOffset raises it.
bool utc_instant(bool time_of_day, int64_t* words) {
    const int64_t offset = words[1];
    if (time_of_day) {
        words[0] = int64_t(uint64_t((words[0] - offset % kTicksPerDay + kTicksPerDay) % kTicksPerDay) | kUtcKind);
        return true;
    }
    const int64_t instant = words[0] - offset;  // both well inside 64 bits
    if (instant < 0 || instant > kMaxTicks) {
        raise_managed("System.ArgumentOutOfRangeException",
                      "The UTC time represented when the offset is applied must be between year 0 and 10,000. "
                      "(Parameter 'offset')");
        return false;
    }
    words[0] = int64_t(uint64_t(instant) | kUtcKind);
    return true;
}

// A value given as any value, as the managed side holds it once read: a
// datetime, date or time is read as a DateTime (an aware one at its UTC
// instant, with the UTC kind, as the DateTime parameter takes it: an aware
// time wrapped into 0001-01-01, an aware datetime whose instant is outside
// DateTime's range refused by a managed exception), so that `value` and
// `put_value` store the same thing; a Decimal or a decimal
// tuple is read as the System.Decimal it is (rounded to its 28 places), a
// timedelta as its TimeSpan and a UUID as its Guid, each kept as the Python
// object the write table builds of that managed value; bytes are copied as
// the byte[] they hold now; every other value is kept as given. False with
// the reader's Python error or a managed exception pending.
bool managed_value(const Arg& given, Arg& value) {
    value = given;
    if (given.kind != Arg::Variant) return true;
    PyObject* object = given.python->get();
    const auto held = [&](PyObject* made) {
        if (made == nullptr) return false;
        value.python = std::make_shared<PythonReference>(made, true);
        return true;
    };
    switch (given.integer) {
        case kVariantBytes:
            value = Arg();
            value.kind = Arg::Bytes;
            return read_python_buffer(object, value.bytes);
        case kVariantDecimal:
        case kVariantDecimalTuple: {
            ClrDecimal record{};
            const bool read = given.integer == kVariantDecimal ? read_decimal(object, &record)
                                                               : read_decimal_tuple(object, &record);
            if (!read) return false;
            value.integer = kVariantDecimal;
            return held(decimal_object(record));
        }
        case kVariantTimeDelta: {
            int64_t ticks = 0;
            return read_time_span(object, &ticks) && held(time_span_object(ticks));
        }
        case kVariantUuid: {
            ClrGuid guid{};
            return read_guid(object, &guid) && held(guid_object(guid));
        }
        case kVariantDateTime:
        case kVariantDate:
        case kVariantTime: break;
        default: return true;
    }
    int64_t words[2] = {0, 0};
    int32_t code = 0;
    if (given.integer == kVariantDate) {
        uint64_t ticks = 0;
        code = callback_entry<int (*)(PyObject*, uint64_t*)>(cbtab::kRead, cbtab::kReadVersDate)(object, &ticks);
        words[0] = int64_t(ticks);
    } else {
        code = callback_entry<int32_t (*)(PyObject*, int64_t*)>(
            cbtab::kRead, given.integer == kVariantDateTime ? cbtab::kReadVersDateTime : cbtab::kReadVersTime)(object, words);
    }
    if (code != 1 && code != 2) return false;
    if (code == 2 && !utc_instant(given.integer == kVariantTime, words)) return false;
    value = Arg::of_int(words[0]);
    value.kind = Arg::DateTime;
    return true;
}

// A string stored with conversion becomes the number it spells.
Arg converted(const Arg& value) {
    if (value.kind != Arg::Str || value.text.empty()) return value;
    const std::string text = utf8(value.text);
    char* end = nullptr;
    const long long integer = std::strtoll(text.c_str(), &end, 10);
    if (end != nullptr && *end == '\0') return Arg::of_int(integer);
    const double real = std::strtod(text.c_str(), &end);
    if (end == nullptr || *end != '\0') return value;
    Arg number;
    number.kind = Arg::Float;
    number.real = real;
    return number;
}

// The cell's value as the Python object the managed side builds: a
// DateTime through the write table's DateTime builder.
PyObject* value_object(const Arg& value) {
    if (value.kind != Arg::DateTime) return arg_to_python(value);
    const ClrDateTimeResult record{uint64_t(value.integer), 0};
    return callback_entry<PyObject* (*)(const ClrDateTimeResult*)>(cbtab::kWrite, cbtab::kWriteDateTime)(&record);
}

Arg float_arg(double value) {
    Arg arg;
    arg.kind = Arg::Float;
    arg.real = value;
    return arg;
}

double number_of(const Arg& value) {
    return value.kind == Arg::Float ? value.real : value.kind == Arg::Int || value.kind == Arg::Bool ? double(value.integer) : 0.0;
}

// ------------------------------------------------------------- filters
// A colour filter on a field: the auto filter's column of that field
// (appended to its filter columns when it has none) holds a ColorFilter,
// by fill or by font colour, as its filter.
void add_color_filter(Call& call, bool fill) {
    Elements columns = list_in(call.self, "FilterColumns", "Vornal.Daror.FilterColumnCollection");
    const Arg& field = call.args.at(0);
    std::shared_ptr<Object> column;
    for (const auto& each : columns.all()) {
        const Arg* index = bag_find(each, "FieldIndex");
        if (index != nullptr && index->integer == field.integer) column = each;
    }
    if (!column) {
        column = new_instance("Vornal.Daror.FilterColumn");
        bag_store(column, "FieldIndex", field);
        columns.append(column);
    }
    auto filter = new_instance("Vornal.Daror.ColorFilter");
    bag_store(filter, "FilterByFillColor", Arg::of_bool(fill));
    bag_store(column, "Filter", Arg::of_object(filter));
    bag_store(column, "FilterType", Arg::of_int(0));  // FilterType.COLOR_FILTER
}

// ------------------------------------------------------------- imports
// Whether a block of `rows` rows of `columns` cells from (row, column) on
// lies inside the sheet (an empty one always does); else false with the
// indexes' exception raised.
bool block_in_sheet(int64_t row, int64_t column, size_t rows, size_t columns) {
    if (rows == 0 || columns == 0) return true;
    return index_arguments(row, column) && index_arguments(row + int64_t(rows - 1), column + int64_t(columns - 1));
}

// Stores values from (row, column) on, down a column or along a row.
void put_values(const std::shared_ptr<CellStore>& store, const std::vector<Arg>& values, int64_t row, int64_t column,
                bool vertical) {
    for (size_t i = 0; i < values.size(); ++i) {
        set_cell_value(store->get(row + (vertical ? int64_t(i) : 0), column + (vertical ? 0 : int64_t(i))), values[i]);
    }
}

// The values of an array or array-list argument, as the call read them.
std::vector<Arg> values_given(const Arg& given) {
    std::vector<Arg> values;
    for (const Value& item : items_given(given)) values.push_back(Arg::of_value(item));
    return values;
}

// Every item as the managed side holds it (managed_value) before any is
// stored, so that a refused item, or a place outside the sheet, leaves the
// cells as they were.
void import_array(Call& call) {
    auto store = store_of(call);
    if (!store) return;
    std::vector<Arg> values = values_given(call.args.at(0));
    for (Arg& value : values)
        if (!managed_value(Arg(value), value)) {
            call.failed = true;
            return;
        }
    const int64_t row = call.args.at(1).integer, column = call.args.at(2).integer;
    const bool vertical = call.args.at(3).integer != 0;
    if (block_in_sheet(row, column, vertical ? values.size() : 1, vertical ? 1 : values.size()))
        put_values(store, values, row, column, vertical);
}

// One object per row: only the count of rows is the stand-in's to give.
void import_custom_objects(Call& call) { call.result = Arg::of_int(int64_t(items_given(call.args.at(0)).size())); }

// CSV text from a stream: one row per line, split at the splitter; rows
// that would go past the sheet's last row or column store nothing.
void import_csv_stream(Call& call) {
    auto store = store_of(call);
    const Arg& stream = call.args.at(0);
    if (!store) return;
    std::string data;
    if (stream.kind == Arg::Python) {
        uint8_t buffer[4096];
        for (int32_t read; (read = read_python_stream(stream.python->get(), buffer, sizeof buffer)) != 0;) {
            if (read < 0) {
                call.failed = true;  // the stream's Python error stays pending
                return;
            }
            data.append(reinterpret_cast<char*>(buffer), size_t(read));
        }
    } else if (auto managed = std::dynamic_pointer_cast<Stream>(stream.object)) {
        uint8_t buffer[4096];
        for (int32_t read; (read = managed->read(buffer, sizeof buffer)) > 0;) data.append(reinterpret_cast<char*>(buffer), size_t(read));
    } else {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'stream')");
        return;
    }
    const Arg& splitter = call.args.at(1);
    const std::string split = splitter.kind == Arg::Str && !splitter.text.empty() ? utf8(splitter.text) : ",";
    const bool numbers = call.args.at(2).integer != 0;
    std::vector<std::vector<Arg>> rows;
    size_t widest = 0;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<Arg> fields;
        for (size_t at = 0;;) {
            const size_t next = line.find(split, at);
            Arg field = Arg::of_str(u16(line.substr(at, next == std::string::npos ? std::string::npos : next - at)));
            fields.push_back(numbers ? converted(field) : field);
            if (next == std::string::npos) break;
            at = next + split.size();
        }
        widest = std::max(widest, fields.size());
        rows.push_back(std::move(fields));
        start = end + 1;
    }
    const int64_t row = call.args.at(3).integer, column = call.args.at(4).integer;
    if (!block_in_sheet(row, column, rows.size(), widest)) return;
    for (size_t i = 0; i < rows.size(); ++i) put_values(store, rows[i], row + int64_t(i), column, false);
}

// ---------------------------------------------------------- DazuzOdadar
Arg setting_default(const std::string& name) {
    if (name == "SignificantDigits") return Arg::of_int(17);
    if (name == "DPI") return float_arg(96.0);
    if (name == "IsCloudPlatform") return Arg::of_bool(false);
    return Arg();
}

// A row name "7" into 6, a column name "C" into 2; -1 for anything else.
int64_t row_number(const Arg& name) {
    int64_t row = 0, column = 0;
    return name.kind == Arg::Str && parse_name(u"A" + name.text, &row, &column) ? row : -1;
}
int64_t column_number(const Arg& name) {
    int64_t row = 0, column = 0;
    return name.kind == Arg::Str && parse_name(name.text + u"1", &row, &column) ? column : -1;
}
// The index of a row or column name as the call's result; the library's
// exception with `message` for a name that is none.
void give_index(Call& call, int64_t index, const char* message) {
    if (index < 0)
        raise_managed("Vornal.Daror.ZavizException", message);
    else
        call.result = Arg::of_int(index);
}

const bool registered = [] {
    // The store behind a worksheet's `zaviz`, made on first read.
    add_behaviour("Worksheet.get_Daror", [](Call& call) { call.result = Arg::of_object(sheet_store(call.self)); });

    // Cells by indexes, by name and by position.
    const auto by_indexes = [](Call& call) {
        auto store = store_of(call);
        const int64_t row = call.args.at(0).integer, column = call.args.at(1).integer;
        if (store && index_arguments(row, column)) call.result = Arg::of_object(store->get(row, column));
    };
    add_behaviour("Daror.call_000_Get", by_indexes);
    add_behaviour("Daror.call_000_GetCell", by_indexes);
    add_behaviour("Daror.call_001_Get", [](Call& call) {
        auto store = store_of(call);
        int64_t row = 0, column = 0;
        if (store && name_argument(call.args.at(0), &row, &column)) call.result = Arg::of_object(store->get(row, column));
    });
    add_behaviour("Daror.call_000_CheckCell", [](Call& call) {
        if (auto store = store_of(call))
            call.result = Arg::of_object(store->find(call.args.at(0).integer, call.args.at(1).integer));
    });
    add_behaviour("Daror.btp_SqGetItem", item_at);
    add_behaviour("Daror.call_000_CheckColumn", [](Call& call) {
        auto column = new_instance(kColumn);
        bag_store(column, "Index", call.args.at(0));
        call.result = Arg::of_object(column);
    });
    add_behaviour("Daror.call_000_Clear", [](Call& call) {
        if (auto store = store_of(call)) store->clear();
    });
    add_behaviour("Daror.get_FirstCell", [](Call& call) {
        Elements cells = list_of(call);
        if (cells && cells.count() > 0) call.result = Arg::of_object(cells.at(0));
    });
    add_behaviour("Daror.get_LastCell", [](Call& call) {
        Elements cells = list_of(call);
        if (cells && cells.count() > 0) call.result = Arg::of_object(cells.at(cells.count() - 1));
    });
    add_behaviour("Daror.get_Count", count);
    add_behaviour("Daror.get_CountLarge", count);
    for (const char* data : {"", "Data"}) {
        const std::string infix = data;
        const struct {
            const char* name;
            bool row, maximum;
        } bounds[] = {{"MinRow", true, false}, {"MaxRow", true, true}, {"MinColumn", false, false}, {"MaxColumn", false, true}};
        for (const auto& bound : bounds) {
            std::string name = bound.name;
            name.insert(3, infix);  // MinRow, MinDataRow
            const bool row = bound.row, maximum = bound.maximum;
            add_behaviour("Daror.get_" + name, [row, maximum](Call& call) {
                if (auto store = store_of(call)) call.result = Arg::of_int(store->bound(row, maximum));
            });
        }
    }

    add_behaviour("AutoFilter.call_000_AddFontColorFilter", [](Call& call) { add_color_filter(call, false); });
    add_behaviour("AutoFilter.call_000_AddFillColorFilter", [](Call& call) { add_color_filter(call, true); });

    // Imports.
    for (const char* member : {"call_000_ImportArray", "call_001_ImportArray", "call_002_ImportArray",
                               "call_000_ImportObjectArray", "call_000_ImportArrayList"})
        add_behaviour(std::string("Daror.") + member, import_array);
    add_behaviour("Daror.call_000_ImportCustomObjects", import_custom_objects);
    add_behaviour("Daror.call_001_ImportCustomObjects", import_custom_objects);
    add_behaviour("Daror.call_001_ImportCSV", import_csv_stream);

    // A cell's value.
    const auto store_value = [](Call& call) {
        Arg value;
        if (managed_value(call.args.at(0), value))
            set_cell_value(call.self, value);
        else
            call.failed = true;
    };
    for (const char* overload : {"000", "001", "002", "005", "006", "007"})
        add_behaviour(std::string("Cell.call_") + overload + "_PutValue", store_value);
    const auto store_text = [](Call& call) {
        const Arg& text = call.args.at(0);
        set_cell_value(call.self, call.args.at(1).integer != 0 ? converted(text) : text);
    };
    add_behaviour("Cell.call_003_PutValue", store_text);
    add_behaviour("Cell.call_004_PutValue", store_text);
    add_behaviour("Cell.set_Value", store_value);
    add_behaviour("Cell.get_Value", [](Call& call) {
        // Handed over as the object the write table builds.
        PyObject* object = value_object(cell_value(call.self));
        if (object == nullptr) {
            call.failed = true;
            return;
        }
        call.result.kind = Arg::Python;
        call.result.python = std::make_shared<PythonReference>(object, true);
    });
    // A cell's formula: `formula` keeps the value, `set_formula` stores the
    // value given (its last argument) with the formula.
    add_behaviour("Cell.set_Formula", [](Call& call) { set_cell_formula(call.self, call.args.at(0)); });
    add_behaviour("Cell.get_Formula", [](Call& call) { call.result = cell_formula(call.self); });
    add_behaviour("Cell.get_IsFormula",
                  [](Call& call) { call.result = Arg::of_bool(cell_formula(call.self).kind != Arg::Null); });
    const auto set_formula = [](Call& call) {
        Arg value;
        if (!managed_value(call.args.back(), value)) {
            call.failed = true;
            return;
        }
        set_cell_value(call.self, value);
        set_cell_formula(call.self, call.args.at(0));
    };
    for (const char* overload : {"000", "001", "002"})
        add_behaviour(std::string("Cell.call_") + overload + "_SetFormula", set_formula);
    add_behaviour("Cell.get_StringValue", [](Call& call) { call.result = Arg::of_str(text_of(cell_value(call.self))); });
    add_behaviour("Cell.get_Type", [](Call& call) { call.result = Arg::of_int(value_type(cell_value(call.self))); });
    add_behaviour("Cell.get_IsNumericValue",
                  [](Call& call) { call.result = Arg::of_bool(value_type(cell_value(call.self)) == kIsNumeric); });
    add_behaviour("Cell.get_IntValue",
                  [](Call& call) { call.result = Arg::of_int(int64_t(std::trunc(number_of(cell_value(call.self))))); });
    add_behaviour("Cell.get_DoubleValue", [](Call& call) { call.result = float_arg(number_of(cell_value(call.self))); });
    add_behaviour("Cell.get_FloatValue", [](Call& call) { call.result = float_arg(number_of(cell_value(call.self))); });
    add_behaviour("Cell.get_BoolValue", [](Call& call) { call.result = Arg::of_bool(number_of(cell_value(call.self)) != 0); });
    add_behaviour("Cell.get_DateTimeValue", [](Call& call) {
        const Arg value = cell_value(call.self);
        if (value.kind == Arg::DateTime) call.result = value;
    });
    // A cell's style: `set_style` keeps a copy of the style's settings,
    // `get_style` gives a copy of them (a new style each time: changing it
    // changes the cell only when it is set again); a cell never styled
    // gives a style of the defaults.
    const auto set_style = [](Call& call) {
        if (call.args.at(0).kind == Arg::Object) bag_store(call.self, kStyle, Arg::of_object(copy_of(call.args[0].object)));
    };
    for (const char* overload : {"000", "001", "002"}) add_behaviour(std::string("Cell.call_") + overload + "_SetStyle", set_style);
    const auto get_style = [](Call& call) {
        Arg* kept = bag_find(call.self, kStyle);
        call.result = Arg::of_object(kept != nullptr ? copy_of(kept->object) : new_instance(kStyleType));
    };
    for (const char* overload : {"000", "001"}) {
        add_behaviour(std::string("Cell.call_") + overload + "_GetStyle", get_style);
        add_behaviour(std::string("Cell.call_") + overload + "_GetDisplayStyle", get_style);
    }

    // A store's cell knows its place.
    add_behaviour("Cell.get_Row", [](Call& call) {
        if (auto cell = std::dynamic_pointer_cast<CellObject>(call.self)) call.result = Arg::of_int(cell->row);
    });
    add_behaviour("Cell.get_Column", [](Call& call) {
        if (auto cell = std::dynamic_pointer_cast<CellObject>(call.self)) call.result = Arg::of_int(cell->column);
    });
    add_behaviour("Cell.get_Name", [](Call& call) {
        if (auto cell = std::dynamic_pointer_cast<CellObject>(call.self))
            call.result = Arg::of_str(u16(cell_name(cell->row, cell->column)));
    });

    // A cell area holds its four indexes.
    const auto new_area = [](Call& call, int64_t start_row, int64_t start_column, int64_t end_row, int64_t end_column) {
        auto area = new_instance("Vornal.Daror.CellArea");
        bag_store(area, "StartRow", Arg::of_int(start_row));
        bag_store(area, "StartColumn", Arg::of_int(start_column));
        bag_store(area, "EndRow", Arg::of_int(end_row));
        bag_store(area, "EndColumn", Arg::of_int(end_column));
        call.result = Arg::of_object(area);
    };
    add_behaviour("CellArea.call_000_CreateCellArea", [new_area](Call& call) {
        new_area(call, call.args.at(0).integer, call.args.at(1).integer, call.args.at(2).integer,
                 call.args.at(3).integer);
    });
    add_behaviour("CellArea.call_001_CreateCellArea", [new_area](Call& call) {
        int64_t start_row = 0, start_column = 0, end_row = 0, end_column = 0;
        if (name_argument(call.args.at(0), &start_row, &start_column) &&
            name_argument(call.args.at(1), &end_row, &end_column))
            new_area(call, start_row, start_column, end_row, end_column);
    });

    // DazuzOdadar.
    for (const char* name : {"SignificantDigits", "DPI", "StartupPath", "AltStartPath", "LibraryPath",
                             "CustomImplementationFactory", "IsCloudPlatform"})
        add_static_setting("DazuzOdadar", name, setting_default(name));
    add_behaviour("DazuzOdadar.call_000_CellNameToIndex", [](Call& call) {
        int64_t row = 0, column = 0;
        if (!name_argument(call.args.at(0), &row, &column)) return;
        call.results = {Arg::of_int(row), Arg::of_int(column)};
    });
    add_behaviour("DazuzOdadar.call_000_CellIndexToName", [](Call& call) {
        const int64_t row = call.args.at(0).integer, column = call.args.at(1).integer;
        if (index_arguments(row, column)) call.result = Arg::of_str(u16(cell_name(row, column)));
    });
    add_behaviour("DazuzOdadar.call_000_ColumnIndexToName", [](Call& call) {
        const int64_t column = call.args.at(0).integer;
        if (index_arguments(0, column)) call.result = Arg::of_str(u16(column_name(column)));
    });
    add_behaviour("DazuzOdadar.call_000_RowIndexToName", [](Call& call) {
        const int64_t row = call.args.at(0).integer;
        if (index_arguments(row, 0)) call.result = Arg::of_str(u16(std::to_string(row + 1)));
    });
    add_behaviour("DazuzOdadar.call_000_ColumnNameToIndex", [](Call& call) {
        give_index(call, column_number(call.args.at(0)), "Invalid column name.");
    });
    add_behaviour("DazuzOdadar.call_000_RowNameToIndex", [](Call& call) {
        give_index(call, row_number(call.args.at(0)), "Invalid row name.");
    });

    // A calculation monitor, once the cells of a circular reference were
    // read to the end, asks to go on.
    add_behaviour("AbstractCalculationMonitor.call_000_OnCircular",
                  [](Call& call) { call.result = Arg::of_bool(true); });
    return true;
}();

}  // namespace

std::string cell_name(int64_t row, int64_t column) { return column_name(column) + std::to_string(row + 1); }

std::vector<CellValue> sheet_cells(const std::shared_ptr<Object>& sheet) {
    std::vector<CellValue> cells;
    Arg* stored = bag_find(sheet, "Daror");
    auto store = stored != nullptr ? std::dynamic_pointer_cast<CellStore>(stored->object) : nullptr;
    if (!store) return cells;
    store->settle();
    for (const Value& item : store->items()) {
        const auto& cell = static_cast<const CellObject&>(*item.object);
        if (cell.value.kind != Arg::Null || cell.formula.kind != Arg::Null)
            cells.push_back({cell.row, cell.column, cell.value, cell.formula});
    }
    return cells;
}

namespace {
// The sheet's cell at the place, when its store has one.
std::shared_ptr<Object> found_cell(const std::shared_ptr<Object>& sheet, int64_t row, int64_t column) {
    Arg* stored = sheet ? bag_find(sheet, "Daror") : nullptr;
    auto store = stored != nullptr ? std::dynamic_pointer_cast<CellStore>(stored->object) : nullptr;
    return store ? store->find(row, column) : nullptr;
}
}  // namespace

bool sheet_has_cell(const std::shared_ptr<Object>& sheet, int64_t row, int64_t column) {
    return found_cell(sheet, row, column) != nullptr;
}

Arg sheet_cell_value(const std::shared_ptr<Object>& sheet, int64_t row, int64_t column) {
    auto cell = found_cell(sheet, row, column);
    return cell ? cell_value(cell) : Arg();
}

void put_sheet_cells(const std::shared_ptr<Object>& sheet, const std::vector<CellValue>& cells) {
    auto store = sheet_store(sheet);
    for (const CellValue& cell : cells) {
        auto made = store->get(cell.row, cell.column);
        set_cell_value(made, cell.value);
        set_cell_formula(made, cell.formula);
    }
}

void put_sheet_formula(const std::shared_ptr<Object>& sheet, int64_t row, int64_t column, const Arg& formula) {
    set_cell_formula(sheet_store(sheet)->get(row, column), formula);
}

}  // namespace standin
