// The real behaviours of the stand-in's tables, slicers and timelines:
//
// - a worksheet's tables (list objects), slicers and timelines are real
//   lists; each `Add` appends a new element and returns its index;
// - a table keeps its bounds and has one column per column of its range
//   ("Column1", ...); its cells keep what PutCellValue and PutCellFormula put
//   there (formulas are kept as text, never calculated), and
//   UpdateColumnName names the columns after the header cells; Resize moves
//   the bounds, ConvertToRange takes the table off its sheet;
// - a slicer belongs to its sheet (its Parent) and has a cache of its own,
//   whose items are the distinct values of the table column it was made
//   for (a slicer of a pivot table has none: the stand-in knows no pivot
//   data); its name is the field's;
// - the table styles of a workbook are a real list that AddTableStyle and
//   AddPivotTableStyle append to; GetBuiltinTableStyle gives one style per
//   built-in style value; a style's elements are a real list whose elements
//   keep their type;
// - a column's custom formulas and data style, and an element's style, read
//   back what was set.
//
// Everything else these objects are asked is the property bag's. Refresh
// and the pivot connections of a slicer are only logged. Every behaviour
// runs under the interpreter lock (the module holds it for every managed
// call), so the side tables below need no lock of their own.
#include <map>
#include <string>
#include <utility>

#include "assembly/behaviours/behaviours.h"
#include "assembly/behaviours/cell_store.h"

namespace standin {
namespace {

const char* const kSlicer = "Vornal.Daror.Slicers.Slicer";
const char* const kCache = "Vornal.Daror.Slicers.SlicerCache";
const char* const kCacheItems = "Vornal.Daror.Slicers.SlicerCacheItemCollection";
const char* const kCacheItem = "Vornal.Daror.Slicers.SlicerCacheItem";
const char* const kTimeline = "Vornal.Daror.Timelines.Timeline";
const char* const kTable = "Vornal.Daror.Tables.ListObject";
const char* const kColumns = "Vornal.Daror.Tables.ListColumnCollection";
const char* const kColumn = "Vornal.Daror.Tables.ListColumn";
const char* const kTableStyle = "Vornal.Daror.Tables.TableStyle";
const char* const kElement = "Vornal.Daror.Tables.TableStyleElement";
const char* const kCellStyle = "Vornal.Daror.Style";

// Who holds an object: a sheet's collection -> the sheet, an element -> its
// list. Weak, so that no object keeps its holder alive.
SideTable<std::weak_ptr<Object>>& owners() {
    static auto* all = new SideTable<std::weak_ptr<Object>>;  // outlives every object
    return *all;
}

std::shared_ptr<Object> owner_of(const std::shared_ptr<Object>& object) {
    auto* owner = object ? owners().find(object) : nullptr;
    return owner != nullptr ? owner->lock() : nullptr;
}

// The cells of a table, by (row offset, column offset).
struct Cell {
    Arg value;
    bool formula = false;
};
using Cells = std::map<std::pair<int64_t, int64_t>, Cell>;
SideTable<Cells>& cells() {
    static auto* all = new SideTable<Cells>;
    return *all;
}

// The built-in styles of a workbook's table styles, by value.
SideTable<std::map<int64_t, std::shared_ptr<Object>>>& builtin_styles() {
    static auto* all = new SideTable<std::map<int64_t, std::shared_ptr<Object>>>;
    return *all;
}

// ------------------------------------------------------------ helpers
int64_t int_of(const std::shared_ptr<Object>& object, const char* property) {
    Arg* value = bag_find(object, property);
    return value != nullptr && value->kind == Arg::Int ? value->integer : 0;
}

bool flag_of(const std::shared_ptr<Object>& object, const char* property) {
    Arg* value = bag_find(object, property);
    return value != nullptr && value->kind == Arg::Bool && value->integer != 0;
}

std::u16string text_of(const std::shared_ptr<Object>& object, const char* property) {
    Arg* value = object ? bag_find(object, property) : nullptr;
    return value != nullptr && value->kind == Arg::Str ? value->text : std::u16string();
}

// Appends a new element to the list the call is made on, which owns it;
// the call's result is its index. Null when the object holds no list.
std::shared_ptr<Object> append_owned(Call& call, const char* managed) {
    auto element = append_new(call, managed);
    if (element) owners().of(element) = call.self;
    return element;
}

bool not_null(const Arg& arg, const char* parameter) {
    if (arg.kind != Arg::Null) return true;
    raise_managed("System.ArgumentNullException", std::string("Value cannot be null. (Parameter '") + parameter + "')");
    return false;
}

// "<prefix><n>" with the smallest n from `from` on that no item has as its
// property.
std::u16string free_name(const Elements& list, const char* property, const std::string& prefix, size_t from) {
    const auto items = list.all();
    for (size_t n = from;; ++n) {
        const std::u16string name = u16(prefix + std::to_string(n));
        bool taken = false;
        for (const auto& item : items) taken = taken || (item && text_of(item, property) == name);
        if (!taken) return name;
    }
}

// "B3" or "$B$3": row 2, column 1.
bool parse_cell(const Arg& arg, const char* parameter, int64_t* row, int64_t* column) {
    if (!not_null(arg, parameter)) return false;
    const std::string text = utf8(arg.text);
    size_t i = 0;
    int64_t letters = 0, digits = 0;
    if (i < text.size() && text[i] == '$') ++i;
    const size_t first_letter = i;
    for (; i < text.size() && text[i] >= 'A' && text[i] <= 'Z' && i - first_letter < 3; ++i)
        letters = letters * 26 + (text[i] - 'A' + 1);
    if (i < text.size() && text[i] == '$') ++i;
    const size_t first_digit = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first_digit < 7; ++i)
        digits = digits * 10 + (text[i] - '0');
    if (letters == 0 || digits == 0 || i != text.size()) {
        raise_managed("System.ArgumentException", "'" + text + "' is not the name of a cell.");
        return false;
    }
    *row = digits - 1;
    *column = letters - 1;
    return true;
}

// ------------------------------------------------------------- tables
Elements columns_of(const std::shared_ptr<Object>& table) {
    return list_in(table, "ListColumns", kColumns);
}

// Gives the table its bounds, with one column per column of the range:
// the columns it had keep their place and name, new ones are named
// "Column<n>".
bool set_bounds(const std::shared_ptr<Object>& table, const std::vector<Arg>& args) {
    const int64_t start_row = args.at(0).integer, start_column = args.at(1).integer;
    const int64_t end_row = args.at(2).integer, end_column = args.at(3).integer;
    if (start_row < 0 || start_column < 0 || end_row < start_row || end_column < start_column) {
        raise_managed("System.ArgumentException", "The range of the table is not valid.");
        return false;
    }
    bag_store(table, "StartRow", Arg::of_int(start_row));
    bag_store(table, "StartColumn", Arg::of_int(start_column));
    bag_store(table, "EndRow", Arg::of_int(end_row));
    bag_store(table, "EndColumn", Arg::of_int(end_column));
    bag_store(table, "ShowHeaderRow", args.at(4));
    Elements columns = columns_of(table);
    const size_t count = size_t(end_column - start_column + 1);
    while (columns.count() > count) columns.erase(columns.count() - 1);
    while (columns.count() < count) {
        auto column = new_instance(kColumn);
        bag_store(column, "Name", Arg::of_str(free_name(columns, "Name", "Column", columns.count() + 1)));
        owners().of(column) = columns.object();
        columns.append(column);
    }
    return true;
}

void add_table(Call& call, std::vector<Arg> bounds) {
    Elements tables = list_of(call);
    auto table = new_instance(kTable);
    if (!tables || !set_bounds(table, bounds)) return;
    bag_store(table, "DisplayName", Arg::of_str(free_name(tables, "DisplayName", "Table", 1)));
    // A header row names the columns after the sheet's cells that hold text.
    auto sheet = owner_of(call.self);
    Elements columns = columns_of(table);
    for (size_t i = 0; sheet && flag_of(table, "ShowHeaderRow") && i < columns.count(); ++i) {
        const Arg header = sheet_cell_value(sheet, bounds.at(0).integer, bounds.at(1).integer + int64_t(i));
        if (header.kind == Arg::Str && !header.text.empty()) bag_store(columns.at(i), "Name", header);
    }
    owners().of(table) = call.self;
    append_to(call, tables, table);
}

void add_table_by_cells(Call& call) {
    int64_t start_row, start_column, end_row, end_column;
    if (!parse_cell(call.args.at(0), "startCell", &start_row, &start_column) ||
        !parse_cell(call.args.at(1), "endCell", &end_row, &end_column))
        return;
    add_table(call, {Arg::of_int(start_row), Arg::of_int(start_column), Arg::of_int(end_row),
                     Arg::of_int(end_column), call.args.at(2)});
}

void put_cell(Call& call, bool formula) {
    const int64_t row = call.args.at(0).integer, column = call.args.at(1).integer;
    if (row < 0 || column < 0 || row > int_of(call.self, "EndRow") - int_of(call.self, "StartRow") ||
        column > int_of(call.self, "EndColumn") - int_of(call.self, "StartColumn")) {
        raise_managed("System.ArgumentOutOfRangeException", "The cell is outside the table.");
        return;
    }
    Cell& cell = cells().of(call.self)[{row, column}];
    cell.value = call.args.at(2);
    cell.formula = formula;
}

void update_column_names(const std::shared_ptr<Object>& table) {
    if (!flag_of(table, "ShowHeaderRow")) return;
    Elements columns = columns_of(table);
    Cells* known = cells().find(table);
    for (size_t i = 0; known != nullptr && i < columns.count(); ++i) {
        auto found = known->find({0, int64_t(i)});
        if (found != known->end() && !found->second.formula && found->second.value.kind == Arg::Str)
            bag_store(columns.at(i), "Name", found->second.value);
    }
}

void remove_from_owner(const std::shared_ptr<Object>& object) {
    Elements list(owner_of(object));
    const int64_t at = list.index_of(object);
    if (at >= 0) list.erase(size_t(at));
}

bool same_value(const Arg& a, const Arg& b) {
    return a.kind == b.kind && a.integer == b.integer && a.real == b.real && a.text == b.text &&
           a.object == b.object && (a.python ? a.python->get() : nullptr) == (b.python ? b.python->get() : nullptr);
}

// The distinct values of a table column's data cells, top to bottom.
std::vector<Arg> column_values(const std::shared_ptr<Object>& table, int64_t column) {
    std::vector<Arg> values;
    Cells* known = cells().find(table);
    if (known == nullptr) return values;
    const int64_t first = flag_of(table, "ShowHeaderRow") ? 1 : 0;
    for (const auto& entry : *known) {
        if (entry.first.second != column || entry.first.first < first || entry.second.formula ||
            entry.second.value.kind == Arg::Null)
            continue;
        bool seen = false;
        for (const Arg& value : values) seen = seen || same_value(value, entry.second.value);
        if (!seen) values.push_back(entry.second.value);
    }
    return values;
}

// ------------------------------------------------------------ slicers
// A new slicer, named after its field, with its cache holding the items.
void add_slicer(Call& call, const std::u16string& field, const std::u16string& source, const std::vector<Arg>& items) {
    auto slicer = append_owned(call, kSlicer);
    if (!slicer) return;
    auto cache = new_instance(kCache);
    bag_store(slicer, "SlicerCache", Arg::of_object(cache));
    if (!field.empty()) {
        bag_store(slicer, "Name", Arg::of_str(field));
        bag_store(slicer, "Caption", Arg::of_str(field));
        bag_store(cache, "Name", Arg::of_str(u"Slicer_" + field));
    }
    if (!source.empty()) bag_store(cache, "SourceName", Arg::of_str(source));
    Elements listed = list_in(cache, "SlicerCacheItems", kCacheItems);
    for (const Arg& value : items) {
        auto item = new_instance(kCacheItem);
        bag_store(item, "Value", value);
        bag_store(item, "Selected", Arg::of_bool(true));
        owners().of(item) = listed.object();
        listed.append(item);
    }
}

// Add(pivot, ..., base field): the field is the argument at `field`, a name
// when it is a string.
void add_pivot_slicer(Call& call, size_t field) {
    if (!not_null(call.args.at(0), "pivot")) return;
    const Arg& name = call.args.at(field);
    add_slicer(call, name.kind == Arg::Str ? name.text : std::u16string(), std::u16string(), {});
}

// Add(table, column index or column, ...).
void add_table_slicer(Call& call) {
    const Arg &table = call.args.at(0), &which = call.args.at(1);
    if (!not_null(table, "table") || !not_null(which, "listColumn")) return;
    Elements columns = columns_of(table.object);
    const int64_t index = which.kind == Arg::Int ? which.integer : columns.index_of(which.object);
    if (index < 0 || index >= int64_t(columns.count())) {
        raise_managed(which.kind == Arg::Int ? "System.ArgumentOutOfRangeException" : "System.ArgumentException",
                      "The column is not a column of the table.");
        return;
    }
    add_slicer(call, text_of(columns.at(size_t(index)), "Name"), text_of(table.object, "DisplayName"),
               column_values(table.object, index));
}

// ----------------------------------------------------------- timelines
void add_timeline(Call& call, size_t field) {
    if (!not_null(call.args.at(0), "pivot")) return;
    auto timeline = append_owned(call, kTimeline);
    const Arg& name = call.args.at(field);
    if (timeline && name.kind == Arg::Str) {
        bag_store(timeline, "Name", name);
        bag_store(timeline, "Caption", name);
    }
}

// -------------------------------------------------------- table styles
// The managed name of a built-in table style value.
std::string builtin_name(int64_t value) {
    if (value == 0) return "None";
    if (value <= 21) return "TableStyleLight" + std::to_string(value);
    if (value <= 49) return "TableStyleMedium" + std::to_string(value - 21);
    if (value <= 60) return "TableStyleDark" + std::to_string(value - 49);
    return "Custom";
}

void add_table_style(Call& call) {
    Elements styles = list_of(call);
    const Arg& name = call.args.at(0);
    if (!styles || !not_null(name, "name")) return;
    for (const auto& style : styles.all())
        if (style && text_of(style, "Name") == name.text) {
            raise_managed("System.ArgumentException", "The table style '" + utf8(name.text) + "' already exists.");
            return;
        }
    bag_store(append_owned(call, kTableStyle), "Name", name);  // the list is known to be there
}

void builtin_table_style(Call& call) {
    const int64_t value = call.args.at(0).integer;
    if (value < 0 || value > 61) {
        raise_managed("System.ArgumentOutOfRangeException", "There is no built-in table style " + std::to_string(value) + ".");
        return;
    }
    std::shared_ptr<Object>& style = builtin_styles().of(call.self)[value];
    if (!style) {
        style = new_instance(kTableStyle);
        bag_store(style, "Name", Arg::of_str(u16(builtin_name(value))));
    }
    call.result = Arg::of_object(style);
}

// A cell style that a getter method reads back after its setter method: the
// one set, else one made on first read.
void get_cell_style(Call& call, const char* key) {
    made_once(call, key, [] { return new_instance(kCellStyle); });
}

// A worksheet's collection of tables, slicers or timelines: made on first
// read, and told which sheet it belongs to.
void sheet_collection(Call& call) {
    made_once(call, call.member.property, [&] {
        auto collection = new_instance(call.member.type);
        owners().of(collection) = call.self;
        return collection;
    });
}

const bool registered = [] {
    for (const char* member : {"Worksheet.get_ListObjects", "Worksheet.get_Slicers", "Worksheet.get_Timelines"})
        add_behaviour(member, sheet_collection);

    add_behaviour("ListObjectCollection.call_000_Add", [](Call& call) { add_table(call, call.args); });
    add_behaviour("ListObjectCollection.call_001_Add", add_table_by_cells);
    add_behaviour("ListObjectCollection.call_000_UpdateColumnName", [](Call& call) {
        if (Elements tables = list_of(call))
            for (const auto& table : tables.all())
                if (table) update_column_names(table);
    });
    add_behaviour("ListObject.call_000_PutCellValue", [](Call& call) { put_cell(call, false); });
    add_behaviour("ListObject.call_001_PutCellValue", [](Call& call) { put_cell(call, false); });
    add_behaviour("ListObject.call_000_PutCellFormula", [](Call& call) { put_cell(call, true); });
    add_behaviour("ListObject.call_001_PutCellFormula", [](Call& call) { put_cell(call, true); });
    add_behaviour("ListObject.call_000_Resize", [](Call& call) { set_bounds(call.self, call.args); });
    add_behaviour("ListObject.call_000_UpdateColumnName", [](Call& call) { update_column_names(call.self); });
    add_behaviour("ListObject.call_000_ConvertToRange", [](Call& call) { remove_from_owner(call.self); });
    add_behaviour("ListObject.call_001_ConvertToRange", [](Call& call) { remove_from_owner(call.self); });
    add_behaviour("ListColumn.call_000_SetCustomTotalsRowFormula",
                  [](Call& call) { bag_store(call.self, "CustomTotalsRowFormula", call.args.at(0)); });
    add_behaviour("ListColumn.call_000_GetCustomTotalsRowFormula", [](Call& call) {
        if (Arg* stored = bag_find(call.self, "CustomTotalsRowFormula")) call.result = *stored;
    });
    add_behaviour("ListColumn.call_000_SetCustomCalculatedFormula",
                  [](Call& call) { bag_store(call.self, "CustomCalculatedFormula", call.args.at(0)); });
    add_behaviour("ListColumn.call_000_GetCustomCalculatedFormula", [](Call& call) {
        if (Arg* stored = bag_find(call.self, "CustomCalculatedFormula")) call.result = *stored;
    });
    add_behaviour("ListColumn.call_000_SetDataStyle", [](Call& call) { bag_store(call.self, "DataStyle", call.args.at(0)); });
    add_behaviour("ListColumn.call_000_GetDataStyle", [](Call& call) { get_cell_style(call, "DataStyle"); });

    for (const char* member : {"SlicerCollection.call_000_Add", "SlicerCollection.call_003_Add",
                               "SlicerCollection.call_005_Add"})
        add_behaviour(member, [](Call& call) { add_pivot_slicer(call, 2); });
    for (const char* member : {"SlicerCollection.call_001_Add", "SlicerCollection.call_002_Add",
                               "SlicerCollection.call_004_Add"})
        add_behaviour(member, [](Call& call) { add_pivot_slicer(call, 3); });
    for (const char* member : {"SlicerCollection.call_006_Add", "SlicerCollection.call_007_Add",
                               "SlicerCollection.call_008_Add"})
        add_behaviour(member, add_table_slicer);
    add_behaviour("Slicer.get_Parent", [](Call& call) { call.result = Arg::of_object(owner_of(owner_of(call.self))); });

    for (const char* member : {"TimelineCollection.call_000_Add", "TimelineCollection.call_002_Add",
                               "TimelineCollection.call_004_Add"})
        add_behaviour(member, [](Call& call) { add_timeline(call, 3); });
    for (const char* member : {"TimelineCollection.call_001_Add", "TimelineCollection.call_003_Add",
                               "TimelineCollection.call_005_Add"})
        add_behaviour(member, [](Call& call) { add_timeline(call, 2); });

    add_behaviour("TableStyleCollection.call_000_AddTableStyle", add_table_style);
    add_behaviour("TableStyleCollection.call_000_AddPivotTableStyle", add_table_style);
    add_behaviour("TableStyleCollection.call_000_GetBuiltinTableStyle", builtin_table_style);
    add_behaviour("TableStyleElementCollection.call_000_Add", [](Call& call) {
        if (auto element = append_owned(call, kElement)) bag_store(element, "Type", call.args.at(0));
    });
    add_behaviour("TableStyleElement.call_000_SetElementStyle",
                  [](Call& call) { bag_store(call.self, "ElementStyle", call.args.at(0)); });
    add_behaviour("TableStyleElement.call_000_GetElementStyle", [](Call& call) { get_cell_style(call, "ElementStyle"); });
    return true;
}();

}  // namespace
}  // namespace standin
