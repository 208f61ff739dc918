// The real behaviours of the stand-in's styles, conditional formats and
// sorters:
//
// - a style's two-colour gradient reads back what SetTwoColorGradient set
//   (zero colours, style 0 and variant 0 before that);
// - a sheet's conditional formats are a real list that Add appends a new
//   condition collection to; a condition collection keeps its conditions
//   in order, AddCondition appends one (keeping its type, operator and
//   formulas), RemoveCondition takes one out, Count tells how many there
//   are and the indexer gives them (status 2 past the end, or the status
//   the "format_condition_status" option names, without an exception);
// - an icon collection's Add appends a new icon (type and index kept) or
//   the icon given;
// - a sorter's AddKey appends a key (its index, order, sort-on type and
//   custom list kept) to its Keys, Clear empties them;
// - image data (icons, data bars) is the same fixed bytes every time.
//
// Everything else is the property bag's. Every behaviour runs under the
// interpreter lock, so the side table below needs no lock of its own.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assembly/behaviours/behaviours.h"
#include "assembly/generic/arrays.h"

namespace standin {
namespace {

const char* const kConditions = "Vornal.Daror.FormatConditionCollection";
const char* const kCondition = "Vornal.Daror.FormatCondition";
const char* const kIcon = "Vornal.Daror.ConditionalFormattingIcon";
const char* const kKeys = "Vornal.Daror.DataSorterKeyCollection";
const char* const kKey = "Vornal.Daror.DataSorterKey";

// The first bytes of a PNG file, as every image the stand-in gives.
const uint8_t kImage[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

Arg image() {
    Arg arg;
    arg.kind = Arg::Bytes;
    arg.bytes.assign(kImage, kImage + sizeof kImage);
    return arg;
}

Arg zero_color() {
    Arg arg;
    arg.kind = Arg::Color;
    arg.bytes.assign(8, 0);
    return arg;
}

const char* const kKept = "standin:Conditions";  // the bag key of a condition collection's conditions

void add_key(Call& call, int order, int type) {
    auto key = new_instance(kKey);
    bag_store(key, "Index", call.args.at(0));
    bag_store(key, "Order", call.args.at(size_t(order)));
    if (type >= 0) bag_store(key, "Type", call.args.at(size_t(type)));
    if (call.args.size() > size_t(order) + 1) bag_store(key, "CustomList", call.args.back());
    Elements keys = list_in(call.self, "Keys", kKeys);
    keys.append(key);
}

const bool registered = [] {
    // A new style of the defaults.
    for (const char* maker : {"Workbook.call_000_CreateStyle", "ZavizFactory.call_000_CreateStyle"})
        add_behaviour(maker, [](Call& call) { call.result = Arg::of_object(new_instance("Vornal.Daror.Style")); });

    // Style: the two-colour gradient.
    static const char* const kGradient[] = {"Gradient.Color1", "Gradient.Color2", "Gradient.Style",
                                            "Gradient.Variant"};
    add_behaviour("Style.call_000_SetTwoColorGradient", [](Call& call) {
        for (size_t i = 0; i < 4; ++i) bag_store(call.self, kGradient[i], call.args.at(i));
    });
    add_behaviour("Style.call_000_GetTwoColorGradient", [](Call& call) {
        for (size_t i = 0; i < 4; ++i) {
            Arg* stored = bag_find(call.self, kGradient[i]);
            call.results.push_back(stored != nullptr ? *stored : i < 2 ? zero_color() : Arg::of_int(0));
        }
    });

    // A sheet's conditional formats and their conditions.
    add_behaviour("ConditionalFormattingCollection.call_000_Add", [](Call& call) { append_new(call, kConditions); });
    auto add_condition = [](Call& call) {
        auto condition = new_instance(kCondition);
        static const char* const kProperties[] = {"Type", "Operator", "Formula1", "Formula2"};
        for (size_t i = 0; i < call.args.size(); ++i) bag_store(condition, kProperties[i], call.args[i]);
        Elements conditions = elements_kept(call.self, kKept);
        append_to(call, conditions, condition);
    };
    add_behaviour("FormatConditionCollection.call_000_AddCondition", add_condition);
    add_behaviour("FormatConditionCollection.call_001_AddCondition", add_condition);
    add_behaviour("FormatConditionCollection.call_000_RemoveCondition", [](Call& call) {
        Elements conditions = elements_kept(call.self, kKept);
        if (!out_of_range(call, call.args.at(0).integer, int64_t(conditions.count())))
            conditions.erase(size_t(call.args[0].integer));
    });
    add_behaviour("FormatConditionCollection.get_Count",
                  [](Call& call) { call.result = Arg::of_int(int64_t(elements_kept(call.self, kKept).count())); });
    add_behaviour("FormatConditionCollection.btp_SqGetItem", [](Call& call) {
        if (const long status = generic_option("format_condition_status"))
            call.status = int32_t(status);
        else
            item_in(call, elements_kept(call.self, kKept));
    });

    // Icons.
    add_behaviour("ConditionalFormattingIconCollection.call_000_Add",
                  [](Call& call) { append_new(call, kIcon, {"Type", "Index"}); });
    add_behaviour("ConditionalFormattingIconCollection.call_001_Add", [](Call& call) {
        if (Elements list = list_of(call)) append_to(call, list, call.args.at(0).object);
    });
    for (const char* member : {"ConditionalFormattingIcon.call_000_GetIconImageData",
                               "ConditionalFormattingIcon.call_000_GetImageData",
                               "ConditionalFormattingIcon.get_ImageData", "DataBar.call_000_ToImage"})
        add_behaviour(member, [](Call& call) { call.result = image(); });

    // The sorter's keys.
    add_behaviour("DataSorter.call_000_AddKey", [](Call& call) { add_key(call, 1, -1); });
    add_behaviour("DataSorter.call_001_AddKey", [](Call& call) { add_key(call, 1, -1); });
    add_behaviour("DataSorter.call_002_AddKey", [](Call& call) { add_key(call, 2, 1); });
    add_behaviour("DataSorter.call_003_AddKey", [](Call& call) { add_key(call, 1, -1); });
    add_behaviour("DataSorter.call_000_Clear",
                  [](Call& call) { list_in(call.self, "Keys", kKeys).clear(); });
    return true;
}();

}  // namespace
}  // namespace standin
