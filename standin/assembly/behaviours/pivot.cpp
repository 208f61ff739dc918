// The real behaviours of the stand-in's pivot tables:
//
// - a worksheet's pivot tables are a real list; every `Add` overload appends
//   a new table named by its `tableName` argument and returns its index,
//   `RemoveAt` takes one off (its `keepData` changes nothing here). A
//   new table has three base fields, "Field1" to "Field3", each holding three
//   items, "Item1" to "Item3"; a table made from an array of source strings
//   names its fields after them instead (the stand-in reads no cells);
// - a table's row, column, page and data fields are field collections of
//   their own that `AddFieldToArea` (by name, base index or field) and the
//   collections' `Add` and `AddByBaseIndex` append base fields to and
//   `RemoveField` takes them out of; `Fields` gives the collection of a
//   field type; a collection's `Type` is its field type;
// - the field and item collections answer their integer indexer with status
//   2 outside 0..count-1 (negative indexes included) and are enumerated by
//   the interop enumerable service, which builds each element by its
//   managed type;
// - `HideItem` (by index or by item name) hides an item, `IsHiddenItem`
//   reads it; an item's name, value and string value are its name;
// - `AddCalculatedField` adds a base field that keeps its formula (and puts
//   it in the data area when asked), `AddCalculatedItem` an item that keeps
//   its formula: formulas are recorded, never calculated; `RefreshData` and
//   `CalculateData` are only logged.
//
// Everything else is the property bag's. Every behaviour runs under the
// interpreter lock, as the module holds it for every managed call.
#include <algorithm>
#include <memory>
#include <string>

#include "assembly/behaviours/behaviours.h"
#include "assembly/generic/arrays.h"

namespace standin {
namespace {

const char* const kTable = "Vornal.Daror.Pivot.PivotTable";
const char* const kFields = "Vornal.Daror.Pivot.PivotFieldCollection";
const char* const kField = "Vornal.Daror.Pivot.PivotField";
const char* const kItems = "Vornal.Daror.Pivot.PivotItemCollection";
const char* const kItem = "Vornal.Daror.Pivot.PivotItem";

// A field or item collection: an enumerable list that knows its area's
// field type and, for a field collection, its table.
class FieldList : public EnumerableList {
public:
    FieldList(const char* managed, int64_t field_type) : EnumerableList(managed), field_type(field_type) {}
    const int64_t field_type;
    std::weak_ptr<Object> table;
};

std::u16string name_of(const std::shared_ptr<Object>& object) {
    Arg* value = object ? bag_find(object, "Name") : nullptr;
    return value != nullptr && value->kind == Arg::Str ? value->text : std::u16string();
}

// The list an object keeps under a property, made on first use.
Elements kept(const std::shared_ptr<Object>& object, const char* property, const char* managed, int64_t field_type) {
    if (Arg* found = bag_find(object, property))
        if (std::dynamic_pointer_cast<FieldList>(found->object)) return Elements(found->object);
    auto list = std::make_shared<FieldList>(managed, field_type);
    if (field_type >= 0) list->table = object;
    bag_store(object, property, Arg::of_object(list));
    return Elements(list);
}

std::shared_ptr<Object> new_named(const char* managed, const std::string& name) {
    auto object = new_instance(managed);
    bag_store(object, "Name", Arg::of_str(u16(name)));
    return object;
}

Elements items_of(const std::shared_ptr<Object>& field) {
    return kept(field, "PivotItems", kItems, -1);
}

void add_item(const std::shared_ptr<Object>& field, const std::string& name) {
    items_of(field).append(new_named(kItem, name));
}

// The collections of a table by field type (0 the base fields).
const struct Area {
    int64_t type;
    const char* property;
} kAreas[] = {{0, "BaseFields"}, {1, "RowFields"}, {2, "ColumnFields"}, {4, "PageFields"}, {8, "DataFields"}};

Elements area(const std::shared_ptr<Object>& table, int64_t type) {
    for (const Area& each : kAreas)
        if (each.type == type) return kept(table, each.property, kFields, type);
    raise_managed("System.ArgumentException", "The field type " + std::to_string(type) + " names no area.");
    return Elements();
}

// The strings of a source array argument (of the string-array instantiation).
std::vector<std::string> source_names(const Arg& array) {
    std::vector<std::string> names;
    for (const Value& item : items_given(array)) names.push_back(item.kind == Value::Str ? utf8(item.text) : item.describe());
    return names;
}

std::shared_ptr<Object> new_table(const Arg& name, std::vector<std::string> fields) {
    auto table = new_instance(kTable);
    if (name.kind == Arg::Str) bag_store(table, "Name", name);
    Elements base = area(table, 0);
    if (fields.empty()) fields = {"Field1", "Field2", "Field3"};
    for (size_t field = 0; field < fields.size(); ++field) {
        auto made = new_named(kField, fields[field]);
        bag_store(made, "BaseIndex", Arg::of_int(int64_t(field)));
        for (int item = 1; item <= 3; ++item) add_item(made, "Item" + std::to_string(item));
        base.append(made);
    }
    return table;
}

// A base field of a table, by the argument an overload takes: a name, a
// base index or the field itself. Null, with an exception raised, when the
// table has none.
std::shared_ptr<Object> base_field(const std::shared_ptr<Object>& table, const Arg& which) {
    Elements base = area(table, 0);
    if (!base) return nullptr;
    for (const auto& item : base.all()) {
        if ((which.kind == Arg::Str && name_of(item) == which.text) || (which.kind == Arg::Object && which.object == item))
            return item;
    }
    if (which.kind == Arg::Int && which.integer >= 0 && which.integer < int64_t(base.count()))
        return base.at(size_t(which.integer));
    raise_managed("System.ArgumentException", "The pivot table has no such field: " + which.describe());
    return nullptr;
}

// The area a call names by its first argument and the base field it names
// by its second; the field is null, with the call failed, when either is
// missing.
std::shared_ptr<Object> area_field(Call& call, Elements* list) {
    *list = area(call.self, call.args.at(0).integer);
    auto field = *list ? base_field(call.self, call.args.at(1)) : nullptr;
    if (!field) call.failed = true;
    return field;
}

void add_to_area(Call& call) {
    Elements list;
    auto field = area_field(call, &list);
    if (!field) return;
    if (list.index_of(field) < 0) list.append(field);
    call.result = Arg::of_int(list.index_of(field));
}

void remove_from_area(Call& call) {
    Elements list;
    auto field = area_field(call, &list);
    if (!field) return;
    const int64_t at = list.index_of(field);
    if (at >= 0) list.erase(size_t(at));
}

void add_calculated_field(Call& call) {
    Elements base = area(call.self, 0);
    auto field = new_named(kField, utf8(call.args.at(0).text));
    bag_store(field, "IsCalculatedField", Arg::of_bool(true));
    bag_store(field, "Formula", call.args.at(1));
    bag_store(field, "BaseIndex", Arg::of_int(int64_t(base.count())));
    base.append(field);
    if (call.args.size() > 2 && call.args[2].integer != 0) area(call.self, 8).append(field);
}

// An item of a field by index, with ArgumentOutOfRangeException outside.
std::shared_ptr<Object> item_of(Call& call, int64_t index) {
    Elements items = items_of(call.self);
    if (index >= 0 && index < int64_t(items.count())) return items.at(size_t(index));
    raise_managed("System.ArgumentOutOfRangeException", "The field has no item " + std::to_string(index) + ".");
    call.failed = true;
    return nullptr;
}

const bool registered = [] {
    // The tables of a sheet: each Add overload appends one, named by its
    // `tableName` argument (the third, fourth, fifth or sixth).
    const int names[] = {2, 2, 3, 3, 2, 3, 4, 5};
    for (int overload = 0; overload < 8; ++overload) {
        const int name = names[overload];
        add_behaviour("PivotTableCollection.call_00" + std::to_string(overload) + "_Add", [name, overload](Call& call) {
            Elements tables = list_of(call);
            if (!tables) return;
            const std::vector<std::string> fields = overload >= 6 ? source_names(call.args.at(0)) : std::vector<std::string>();
            append_to(call, tables, new_table(call.args.at(size_t(name)), fields));
        });
    }

    add_behaviour("PivotTableCollection.call_000_RemoveAt", remove_at);

    for (const Area& each : kAreas) {
        const int64_t type = each.type;
        add_behaviour(std::string("PivotTable.get_") + each.property,
                      [type](Call& call) { call.result = Arg::of_object(area(call.self, type).object()); });
    }
    add_behaviour("PivotTable.call_000_Fields", [](Call& call) {
        if (Elements list = area(call.self, call.args.at(0).integer))
            call.result = Arg::of_object(list.object());
        else
            call.failed = true;
    });
    for (const char* overload : {"000", "001", "002"}) {
        add_behaviour(std::string("PivotTable.call_") + overload + "_AddFieldToArea", add_to_area);
        add_behaviour(std::string("PivotTable.call_") + overload + "_RemoveField", remove_from_area);
    }
    add_behaviour("PivotTable.call_000_AddCalculatedField", add_calculated_field);
    add_behaviour("PivotTable.call_001_AddCalculatedField", add_calculated_field);

    // Field collections.
    add_behaviour("PivotFieldCollection.btp_SqGetItem", item_at);
    add_behaviour("PivotFieldCollection.get_Count", count);
    add_behaviour("PivotFieldCollection.get_Type", [](Call& call) {
        if (auto list = std::dynamic_pointer_cast<FieldList>(call.self)) call.result = Arg::of_int(list->field_type);
    });
    add_behaviour("PivotFieldCollection.call_000_Add", [](Call& call) {
        Elements list = list_of(call);
        if (!list) return;
        if (call.args.at(0).kind != Arg::Object) {
            raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'pivotField')");
            call.failed = true;
            return;
        }
        append_to(call, list, call.args[0].object);
    });
    add_behaviour("PivotFieldCollection.call_000_AddByBaseIndex", [](Call& call) {
        Elements list = list_of(call);
        auto fields = std::dynamic_pointer_cast<FieldList>(call.self);
        auto table = fields ? fields->table.lock() : nullptr;
        auto field = table ? base_field(table, call.args.at(0)) : nullptr;
        if (!field) {
            if (list && !table) raise_managed("System.InvalidOperationException", "The fields belong to no table.");
            call.failed = true;
            return;
        }
        append_to(call, list, field);
    });
    add_behaviour("PivotFieldCollection.call_000_Clear", clear);

    // Fields and their items.
    add_behaviour("PivotField.get_PivotItems",
                  [](Call& call) { call.result = Arg::of_object(items_of(call.self).object()); });
    add_behaviour("PivotField.get_ItemCount",
                  [](Call& call) { call.result = Arg::of_int(int64_t(items_of(call.self).count())); });
    add_behaviour("PivotField.call_000_HideItem", [](Call& call) {
        if (auto item = item_of(call, call.args.at(0).integer)) bag_store(item, "IsHidden", call.args.at(1));
    });
    add_behaviour("PivotField.call_001_HideItem", [](Call& call) {
        // An item name that names no item hides nothing.
        for (const auto& item : items_of(call.self).all())
            if (call.args.at(0).kind == Arg::Str && name_of(item) == call.args[0].text)
                bag_store(item, "IsHidden", call.args.at(1));
    });
    add_behaviour("PivotField.call_000_IsHiddenItem", [](Call& call) {
        auto item = item_of(call, call.args.at(0).integer);
        Arg* hidden = item ? bag_find(item, "IsHidden") : nullptr;
        call.result = Arg::of_bool(hidden != nullptr && hidden->integer != 0);
    });
    add_behaviour("PivotField.call_000_AddCalculatedItem", [](Call& call) {
        auto item = new_named(kItem, utf8(call.args.at(0).text));
        bag_store(item, "Formula", call.args.at(1));
        items_of(call.self).append(item);
    });
    add_behaviour("PivotField.call_000_GetCalculatedFieldFormula", [](Call& call) {
        Arg* formula = bag_find(call.self, "Formula");
        if (formula != nullptr) call.result = *formula;
    });

    add_behaviour("PivotItemCollection.btp_SqGetItem", item_at);
    add_behaviour("PivotItemCollection.get_Count", count);
    add_behaviour("PivotItemCollection.call_000_ChangeitemsOrder", [](Call& call) {
        Elements list = list_of(call);
        const int64_t from = call.args.at(0).integer, to = call.args.at(1).integer;
        if (!list || out_of_range(call, from, int64_t(list.count())) || out_of_range(call, to, int64_t(list.count())))
            return;
        auto moved = list.at(size_t(from));
        list.erase(size_t(from));
        list.insert(size_t(to), moved);
    });
    const auto name = [](Call& call) {
        Arg* value = bag_find(call.self, "Name");
        if (value != nullptr) call.result = *value;
    };
    add_behaviour("PivotItem.get_Name", name);
    add_behaviour("PivotItem.get_Value", name);
    add_behaviour("PivotItem.call_000_GetStringValue", name);
    return true;
}();

}  // namespace
}  // namespace standin
