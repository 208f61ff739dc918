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

#include "classes.h"
#include "generic_lists.h"
#include "interop_objects.h"

namespace standin {
namespace {

const char* const kRow = "Vornal.Daror.Row";
const char* const kRows = "Vornal.Daror.RowCollection";
const char* const kLinks = "Vornal.Daror.ExternalLinkCollection";
const char* const kLink = "Vornal.Daror.ExternalLink";
const char* const kCell = "Vornal.Daror.Cell";
const char* const kRange = "Vornal.Daror.Range";

// The three classes are enumerable; the catalogue declares the class types
// without their interfaces, so they get this one here.
const ManagedType* enumerable(const char* name) {
    auto* type = const_cast<ManagedType*>(managed_type(name));
    const ManagedType* interface = managed_interface("System.Collections.IEnumerable");
    if (!type->is_assignable_to(interface)) type->interfaces.push_back(interface);
    return type;
}

// A row, the rows or the external links: a list of the class's own managed
// type that the interop enumerable service enumerates.
class ContentList : public Collection {
public:
    explicit ContentList(const char* managed) : Collection(enumerable(managed), CollectionKind::List, {}) {}
    size_t count() const { return items().size(); }
    std::shared_ptr<Object> at(size_t index) const { return items()[index].object; }
    void insert(size_t at, const std::shared_ptr<Object>& element) {
        items().insert(items().begin() + std::ptrdiff_t(at), Value::of_object(element));
        changed();
    }
    void erase(size_t at) {
        items().erase(items().begin() + std::ptrdiff_t(at));
        changed();
    }
    void clear() {
        items().clear();
        changed();
    }
};

std::shared_ptr<ContentList> content_of(Call& call) {
    auto list = std::dynamic_pointer_cast<ContentList>(call.self);
    if (!list) {
        raise_managed("System.InvalidCastException", "The " + call.self->type()->full_name + " holds no list.");
        call.failed = true;
    }
    return list;
}

std::shared_ptr<GenericList> list_of(Call& call) {
    auto list = std::dynamic_pointer_cast<GenericList>(call.self);
    if (!list) {
        raise_managed("System.InvalidCastException", "The " + call.self->type()->full_name + " holds no list.");
        call.failed = true;
    }
    return list;
}

int64_t stored_int(const std::shared_ptr<Object>& object, const char* property) {
    Arg* value = object ? bag_find(object, property) : nullptr;
    return value != nullptr ? value->integer : -1;
}

std::string column_name(int64_t column) {
    std::string name;
    for (int64_t n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

bool out_of_range(Call& call, int64_t index, int64_t count, const std::string& what) {
    if (index >= 0 && index < count) return false;
    raise_managed("System.ArgumentOutOfRangeException", "There is no " + what + " " + std::to_string(index) + ".");
    call.failed = true;
    return true;
}

// The integer indexer of the three lists.
void item_at(Call& call) {
    auto list = content_of(call);
    if (!list) return;
    const int64_t index = call.args.at(0).integer;
    if (index < 0 || index >= int64_t(list->count())) {
        call.status = 2;
        return;
    }
    call.result = Arg::of_object(list->at(size_t(index)));
}

void count(Call& call) {
    if (auto list = content_of(call)) call.result = Arg::of_int(int64_t(list->count()));
}

// ----------------------------------------------------------------- rows
std::shared_ptr<ContentList> new_row(int64_t index) {
    auto row = std::make_shared<ContentList>(kRow);
    bag_store(row, "Index", Arg::of_int(index));
    for (int64_t column = 0; column < 3; ++column) {
        auto cell = new_instance(kCell);
        bag_store(cell, "Value", Arg::of_str(u16(column_name(column) + std::to_string(index + 1))));
        row->insert(row->count(), cell);
    }
    return row;
}

// The row of a sheet index: found, or made and placed in index order when
// `make` is set; null (and nothing raised) when it is not there.
std::shared_ptr<Object> row_of(Call& call, bool make) {
    auto rows = content_of(call);
    if (!rows) return nullptr;
    const int64_t index = call.args.at(0).integer;
    if (make && out_of_range(call, index, 1048576, "row")) return nullptr;
    size_t at = 0;
    for (; at < rows->count(); ++at) {
        const int64_t each = stored_int(rows->at(at), "Index");
        if (each == index) return rows->at(at);
        if (each > index) break;
    }
    if (!make) return nullptr;
    auto row = new_row(index);
    rows->insert(at, row);
    return row;
}

void remove_at(Call& call) {
    auto list = content_of(call);
    if (!list || out_of_range(call, call.args.at(0).integer, int64_t(list->count()), "element")) return;
    list->erase(size_t(call.args[0].integer));
}

// ------------------------------------------------------- list collections
// Appends a new element of the collection's element class whose properties
// hold the call's arguments under the given names (an empty name skips one)
// and gives its index.
void append(Call& call, std::vector<const char*> properties) {
    auto list = list_of(call);
    if (!list) return;
    auto element = new_instance(list->element_type()->full_name);
    for (size_t i = 0; i < properties.size() && i < call.args.size(); ++i)
        if (*properties[i] != '\0') bag_store(element, properties[i], call.args[i]);
    list->items().push_back(element);
    call.result = Arg::of_int(int64_t(list->items().size()) - 1);
}

void name_by_index(Call& call) {
    auto list = list_of(call);
    if (list && !out_of_range(call, call.args.at(0).integer, int64_t(list->items().size()), "name"))
        call.result = Arg::of_object(list->items()[size_t(call.args[0].integer)]);
}

void name_by_text(Call& call) {
    auto list = list_of(call);
    if (!list) return;
    for (const auto& name : list->items()) {
        Arg* text = name ? bag_find(name, "Text") : nullptr;
        if (text != nullptr && call.args.at(0).kind == Arg::Str && text->text == call.args[0].text) {
            call.result = Arg::of_object(name);
            return;
        }
    }
}

const bool registered = [] {
    add_instance_maker(kRows, [] { return std::make_shared<ContentList>(kRows); });
    add_instance_maker(kLinks, [] { return std::make_shared<ContentList>(kLinks); });
    add_instance_maker(kRow, [] { return new_row(0); });

    // Rows: the sheet's `rows` is the child its bag makes through the maker
    // above; the sheet finds its rows there.
    const auto rows_of_sheet = [](Call& call) -> std::shared_ptr<Object> {
        Arg* stored = bag_find(call.self, "Rows");
        if (stored == nullptr) {
            bag_store(call.self, "Rows", Arg::of_object(new_instance(kRows)));
            stored = bag_find(call.self, "Rows");
        }
        return stored->object;
    };
    add_behaviour("Daror.call_000_GetRow", [rows_of_sheet](Call& call) {
        Call inner(call.member);
        inner.self = rows_of_sheet(call);
        inner.args = call.args;
        call.result = Arg::of_object(row_of(inner, true));
        call.failed = inner.failed;
    });
    add_behaviour("Daror.call_000_CheckRow", [rows_of_sheet](Call& call) {
        Call inner(call.member);
        inner.self = rows_of_sheet(call);
        inner.args = call.args;
        call.result = Arg::of_object(row_of(inner, false));
        call.failed = inner.failed;
    });
    add_behaviour("RowCollection.call_000_GetRowByIndex",
                  [](Call& call) { call.result = Arg::of_object(row_of(call, true)); });
    add_behaviour("RowCollection.btp_SqGetItem", item_at);
    add_behaviour("RowCollection.get_Count", count);
    add_behaviour("RowCollection.call_000_RemoveAt", remove_at);
    add_behaviour("RowCollection.call_000_Clear", [](Call& call) {
        if (auto rows = content_of(call)) rows->clear();
    });

    // A row's cells.
    add_behaviour("Row.btp_SqGetItem", item_at);
    add_behaviour("Row.call_000_GetCellByIndex", [](Call& call) {
        auto row = content_of(call);
        const int64_t index = call.args.at(0).integer;
        if (row && index >= 0 && index < int64_t(row->count())) call.result = Arg::of_object(row->at(size_t(index)));
    });
    add_behaviour("Row.call_000_GetCellOrNull", [](Call& call) {
        auto row = content_of(call);
        const int64_t column = call.args.at(0).integer;
        if (row && column >= 0 && column < int64_t(row->count())) call.result = Arg::of_object(row->at(size_t(column)));
    });
    for (const char* first : {"get_FirstCell", "get_FirstDataCell"})
        add_behaviour(std::string("Row.") + first, [](Call& call) {
            auto row = content_of(call);
            if (row && row->count() > 0) call.result = Arg::of_object(row->at(0));
        });
    for (const char* last : {"get_LastCell", "get_LastDataCell"})
        add_behaviour(std::string("Row.") + last, [](Call& call) {
            auto row = content_of(call);
            if (row && row->count() > 0) call.result = Arg::of_object(row->at(row->count() - 1));
        });

    // External links.
    const auto add_link = [](Call& call, size_t file) {
        auto links = content_of(call);
        if (!links) return;
        auto link = new_instance(kLink);
        bag_store(link, "DataSource", call.args.at(file));
        links->insert(links->count(), link);
        call.result = Arg::of_int(int64_t(links->count()) - 1);
    };
    add_behaviour("ExternalLinkCollection.call_000_Add", [add_link](Call& call) { add_link(call, 0); });
    add_behaviour("ExternalLinkCollection.call_001_Add", [add_link](Call& call) { add_link(call, 1); });
    add_behaviour("ExternalLinkCollection.btp_SqGetItem", item_at);
    add_behaviour("ExternalLinkCollection.get_Count", count);
    for (const char* clear : {"call_000_Clear", "call_001_Clear"})
        add_behaviour(std::string("ExternalLinkCollection.") + clear, [](Call& call) {
            if (auto links = content_of(call)) links->clear();
        });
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
    add_behaviour("NameCollection.call_000_Get", name_by_index);
    add_behaviour("NameCollection.call_001_Get", name_by_text);
    add_behaviour("ProtectedRangeCollection.call_000_Add",
                  [](Call& call) { append(call, {"Name", "StartRow", "StartColumn", "EndRow", "EndColumn"}); });
    add_behaviour("ErrorCheckOptionCollection.call_000_Add", [](Call& call) { append(call, {}); });
    add_behaviour("ScenarioCollection.call_000_Add", [](Call& call) { append(call, {"Name"}); });
    add_behaviour("ScenarioInputCellCollection.call_000_Add",
                  [](Call& call) { append(call, {"Row", "Column", "Value"}); });
    add_behaviour("RangeCollection.call_000_Add", [](Call& call) {
        auto list = list_of(call);
        if (!list) return;
        list->items().push_back(call.args.at(0).object);
        call.result = Arg::of_int(int64_t(list->items().size()) - 1);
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

    for (const char* secret : {"Protection.set_Password", "Protection.call_000_VerifyPassword",
                               "ProtectedRange.set_Password", "ProtectedRange.set_SecurityDescriptor"})
        hide_arguments(secret);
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
