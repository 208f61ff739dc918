// The real behaviours of the stand-in's worksheet content:
//
// - a sheet's rows (`Daror.rows`, `get_row`, `check_row`) are a real list of
//   rows in index order; `get_row` and `get_row_by_index` make a row on first
//   use, `check_row` only finds one; a new row holds three cells, columns A
//   to C, whose value is their A1 name (the stand-in keeps rows apart from
//   the sheet's cell store). A row and the row collection answer their
//   integer indexer with status 2 outside 0..count-1 (negative indexes
//   included) and are enumerated by the interop enumerable service;
// - external links are a real list of the same kind: both `Add` overloads
//   append a link whose data source is the file name (read, never opened),
//   `Clear` and `RemoveAt` take them off;
// - the list collections of comments, hyperlinks, page breaks, names,
//   protected ranges, error-check options, ranges, scenarios and scenario
//   input cells hold real elements: each `Add` appends one that keeps its
//   arguments as its properties and returns its index; `NameCollection.get`
//   finds a name by index or by text;
// - `Daror.create_range` gives a new range that keeps its address or its
//   first row and column and its size;
// - passwords and security descriptors are hidden in the call log.
//
// Byte properties (the page setup's pictures and printer settings) are the
// property bag's: the setter copies the bytes during the call, the getter
// gives them back. `copy_to` is only logged: it reads its array and writes
// nothing. Everything else is the property bag's.
#include <memory>
#include <string>

#include "assembly/behaviours/behaviours.h"

namespace standin {
namespace {

const char* const kRow = "Vornal.Daror.Row";
const char* const kRows = "Vornal.Daror.RowCollection";
const char* const kLinks = "Vornal.Daror.ExternalLinkCollection";
const char* const kLink = "Vornal.Daror.ExternalLink";
const char* const kCell = "Vornal.Daror.Cell";
const char* const kRange = "Vornal.Daror.Range";

int64_t stored_int(const std::shared_ptr<Object>& object, const char* property) {
    Arg* value = object ? bag_find(object, property) : nullptr;
    return value != nullptr ? value->integer : -1;
}

std::string column_name(int64_t column) {
    std::string name;
    for (int64_t n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

// ----------------------------------------------------------------- rows
std::shared_ptr<Object> new_row(int64_t index) {
    auto row = std::make_shared<EnumerableList>(kRow);
    Elements cells(row);
    bag_store(row, "Index", Arg::of_int(index));
    for (int64_t column = 0; column < 3; ++column) {
        auto cell = new_instance(kCell);
        bag_store(cell, "Value", Arg::of_str(u16(column_name(column) + std::to_string(index + 1))));
        cells.append(cell);
    }
    return row;
}

// The row of a sheet index: found, or made and placed in index order when
// `make` is set; null (and nothing raised) when it is not there.
std::shared_ptr<Object> row_of(Call& call, Elements rows, bool make) {
    if (!rows) return nullptr;
    const int64_t index = call.args.at(0).integer;
    if (make && out_of_range(call, index, 1048576)) return nullptr;
    size_t at = 0;
    for (; at < rows.count(); ++at) {
        const int64_t each = stored_int(rows.at(at), "Index");
        if (each == index) return rows.at(at);
        if (each > index) break;
    }
    if (!make) return nullptr;
    auto row = new_row(index);
    rows.insert(at, row);
    return row;
}

// ------------------------------------------------------- list collections
// Appends a new element of the collection's element class whose properties
// hold the call's arguments under the given names (an empty name skips one)
// and gives its index.
void append(Call& call, const std::vector<const char*>& properties) { append_new(call, std::string(), properties); }

const bool registered = [] {
    add_instance_maker(kRows, [] { return std::make_shared<EnumerableList>(kRows); });
    add_instance_maker(kLinks, [] { return std::make_shared<EnumerableList>(kLinks); });
    add_instance_maker(kRow, [] { return new_row(0); });

    // Rows: the sheet's `rows` is the child its bag makes through the maker
    // above; the sheet finds its rows there.
    add_behaviour("Daror.call_000_GetRow", [](Call& call) {
        call.result = Arg::of_object(row_of(call, list_in(call.self, "Rows", kRows), true));
    });
    add_behaviour("Daror.call_000_CheckRow", [](Call& call) {
        call.result = Arg::of_object(row_of(call, list_in(call.self, "Rows", kRows), false));
    });
    add_behaviour("RowCollection.call_000_GetRowByIndex",
                  [](Call& call) { call.result = Arg::of_object(row_of(call, list_of(call), true)); });
    add_behaviour("RowCollection.btp_SqGetItem", item_at);
    add_behaviour("RowCollection.get_Count", count);
    add_behaviour("RowCollection.call_000_RemoveAt", remove_at);
    add_behaviour("RowCollection.call_000_Clear", clear);

    // A row's cells.
    add_behaviour("Row.btp_SqGetItem", item_at);
    // A cell of the row by its index, or none (nothing raised) outside it.
    const auto cell_or_null = [](Call& call) {
        Elements row = list_of(call);
        const int64_t index = call.args.at(0).integer;
        if (row && index >= 0 && index < int64_t(row.count())) call.result = Arg::of_object(row.at(size_t(index)));
    };
    add_behaviour("Row.call_000_GetCellByIndex", cell_or_null);
    add_behaviour("Row.call_000_GetCellOrNull", cell_or_null);
    for (const char* first : {"get_FirstCell", "get_FirstDataCell"})
        add_behaviour(std::string("Row.") + first, [](Call& call) {
            Elements row = list_of(call);
            if (row && row.count() > 0) call.result = Arg::of_object(row.at(0));
        });
    for (const char* last : {"get_LastCell", "get_LastDataCell"})
        add_behaviour(std::string("Row.") + last, [](Call& call) {
            Elements row = list_of(call);
            if (row && row.count() > 0) call.result = Arg::of_object(row.at(row.count() - 1));
        });

    // External links.
    const auto add_link = [](Call& call, size_t file) {
        if (auto link = append_new(call, kLink)) bag_store(link, "DataSource", call.args.at(file));
    };
    add_behaviour("ExternalLinkCollection.call_000_Add", [add_link](Call& call) { add_link(call, 0); });
    add_behaviour("ExternalLinkCollection.call_001_Add", [add_link](Call& call) { add_link(call, 1); });
    add_behaviour("ExternalLinkCollection.btp_SqGetItem", item_at);
    add_behaviour("ExternalLinkCollection.get_Count", count);
    for (const char* clear : {"call_000_Clear", "call_001_Clear"})
        add_behaviour(std::string("ExternalLinkCollection.") + clear, standin::clear);
    add_behaviour("ExternalLinkCollection.call_000_RemoveAt", remove_at);
    add_behaviour("ExternalLinkCollection.call_001_RemoveAt", remove_at);

    // The list collections' own Add overloads.
    add_behaviour("CommentCollection.call_000_Add", [](Call& call) { append(call, {"Row", "Column"}); });
    add_behaviour("CommentCollection.call_001_Add", [](Call& call) { append(call, {"CellName"}); });
    add_behaviour("HyperlinkCollection.call_000_Add",
                  [](Call& call) { append(call, {"FirstRow", "FirstColumn", "TotalRows", "TotalColumns", "Address"}); });
    add_behaviour("HyperlinkCollection.call_001_Add",
                  [](Call& call) { append(call, {"CellName", "TotalRows", "TotalColumns", "Address"}); });
    add_behaviour("HyperlinkCollection.call_002_Add", [](Call& call) {
        append(call, {"StartCellName", "EndCellName", "Address", "TextToDisplay", "ScreenTip"});
    });
    add_behaviour("HorizontalPageBreakCollection.call_000_Add",
                  [](Call& call) { append(call, {"Row", "StartColumn", "EndColumn"}); });
    add_behaviour("HorizontalPageBreakCollection.call_001_Add", [](Call& call) { append(call, {"Row"}); });
    add_behaviour("HorizontalPageBreakCollection.call_002_Add", [](Call& call) { append(call, {"Row", "Column"}); });
    add_behaviour("HorizontalPageBreakCollection.call_003_Add", [](Call& call) { append(call, {"CellName"}); });
    add_behaviour("NameCollection.call_000_Add", [](Call& call) { append(call, {"Text"}); });
    add_behaviour("NameCollection.call_000_Get", element_at);
    add_behaviour("NameCollection.call_001_Get", [](Call& call) { element_named(call, "Text"); });
    add_behaviour("ProtectedRangeCollection.call_000_Add",
                  [](Call& call) { append(call, {"Name", "StartRow", "StartColumn", "EndRow", "EndColumn"}); });
    add_behaviour("ErrorCheckOptionCollection.call_000_Add", [](Call& call) { append(call, {}); });
    add_behaviour("ScenarioCollection.call_000_Add", [](Call& call) { append(call, {"Name"}); });
    add_behaviour("ScenarioInputCellCollection.call_000_Add",
                  [](Call& call) { append(call, {"Row", "Column", "Value"}); });
    add_behaviour("RangeCollection.call_000_Add", [](Call& call) {
        if (Elements list = list_of(call)) append_to(call, list, call.args.at(0).object);
    });

    // Ranges of a sheet: a new range per call that keeps where it lies.
    const auto new_range = [](Call& call, std::vector<const char*> properties) {
        auto range = new_instance(kRange);
        for (size_t i = 0; i < properties.size() && i < call.args.size(); ++i)
            if (*properties[i] != '\0') bag_store(range, properties[i], call.args[i]);
        call.result = Arg::of_object(range);
    };
    add_behaviour("Daror.call_000_CreateRange", [new_range](Call& call) {
        new_range(call, {});
        const Arg& upper = call.args.at(0);
        const Arg& lower = call.args.at(1);
        if (upper.kind == Arg::Str && lower.kind == Arg::Str)
            bag_store(call.result.object, "Address", Arg::of_str(upper.text + u":" + lower.text));
    });
    add_behaviour("Daror.call_001_CreateRange",
                  [new_range](Call& call) { new_range(call, {"FirstRow", "FirstColumn", "RowCount", "ColumnCount"}); });
    add_behaviour("Daror.call_002_CreateRange", [new_range](Call& call) { new_range(call, {"Address"}); });
    add_behaviour("Daror.call_003_CreateRange", [new_range](Call& call) { new_range(call, {}); });

    return true;
}();

}  // namespace
}  // namespace standin

// A new managed object of the named type as the managed side makes one (a
// real list for the classes above, a generic list for a collection class),
// as a handle: how a test gets one without a member that returns it.
extern "C" __attribute__((visibility("default"))) ClrHandle standin_new_instance(const char* type_name) {
    return standin::handles().add(standin::new_instance(type_name));
}
