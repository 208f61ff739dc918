// The real behaviours of the stand-in's document parts, beside the property
// bag (classes.h):
//
// - a signature collection is a list the interop enumerable service
//   enumerates; `Add` appends the signature it is given (null included), so
//   that the signatures come back out of its iterator as the registered
//   DigitalSignature type; a workbook keeps the collection it was set and
//   appends those it is added;
// - a signature made from raw data and a password keeps the data, the
//   comments and the time; of the password it keeps only a digest, and the
//   call log shows none of its arguments;
// - a worksheet's smart-tag setting is a collection base whose `Add` makes
//   a new SmartTagCollection (through the type registry on the way out),
//   at the row and column or the cell name given, and returns its index;
// - a workbook's sheets have revision logs that hold one log whose
//   revisions are of several kinds, on the first sheet: each is an object
//   of its own kind (derived from Revision), so it casts to its kind and to
//   no other;
// - a module collection keeps the designer storage it is given, by name,
//   and gives it back; `Add` appends a module of the type and name given
//   (a worksheet gives a document module of its name);
// - a VBA project's `Protect` marks it protected and keeps a digest of the
//   password only, which `ValidatePassword` compares; neither logs its
//   arguments;
// - custom document properties: `Add` appends a property of the name and
//   value given and returns it.
//
// Macro code, designer storage, library ids, store references, XML and URLs
// are only stored: nothing here runs, parses or fetches them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "assembly/behaviours/behaviours.h"

namespace standin {
namespace {

const char* const kSignatures = "Vornal.Daror.DigitalSignatures.DigitalSignatureCollection";
const char* const kSmartTagSetting = "Vornal.Daror.Markup.SmartTagSetting";
const char* const kSmartTags = "Vornal.Daror.Markup.SmartTagCollection";
const char* const kRevision = "Vornal.Daror.Revisions.Revision";
const char* const kRevisions = "Vornal.Daror.Revisions.RevisionCollection";
const char* const kLogs = "Vornal.Daror.Revisions.RevisionLogCollection";
const char* const kLog = "Vornal.Daror.Revisions.RevisionLog";
const char* const kModule = "Vornal.Daror.Vba.VbaModule";
const char* const kDocumentProperty = "Vornal.Daror.Properties.DocumentProperty";
const char* const kDigest = "standin:PasswordDigest";   // the bag key of a password's digest
const char* const kStorage = "standin:DesignerStorage:";  // the bag key prefix of designer storage

// A collection class the interop services handle as a collection base:
// the catalogue declares it without its base.
const ManagedType* collection_base_type(const char* name) {
    const ManagedType* type = managed_type(name);
    set_base(type, Collection::type_of(CollectionKind::CollectionBase));
    return type;
}

// A revision kind, derived from Revision.
const ManagedType* revision_kind(const std::string& kind) {
    const ManagedType* type = managed_type("Vornal.Daror.Revisions." + kind);
    set_base(type, managed_type(kRevision));
    return type;
}

std::shared_ptr<Object> with_properties(const std::shared_ptr<Object>& object,
                                        std::initializer_list<std::pair<const char*, Arg>> values) {
    for (const auto& value : values) bag_store(object, value.first, value.second);
    return object;
}

// made_once() for a property a setter may have set to None: what is kept
// there counts only when it is an object, so that None reads back as a new
// empty collection.
void once(Call& call, const char* property, std::shared_ptr<Object> (*make)(Call&)) {
    Arg* stored = bag_find(call.self, property);
    if (stored == nullptr || stored->kind != Arg::Object) {
        bag_store(call.self, property, Arg::of_object(make(call)));
        stored = bag_find(call.self, property);
    }
    call.result = *stored;
}

// A digest of a secret (FNV-1a over its UTF-16 units): enough to compare,
// never the secret itself.
Arg digest(const Arg& secret) {
    uint64_t hash = 1469598103934665603ull;
    for (char16_t unit : secret.text) hash = (hash ^ uint64_t(unit)) * 1099511628211ull;
    return secret.kind == Arg::Null ? Arg() : Arg::of_int(int64_t(hash));
}

// ------------------------------------------------------------ signatures
std::shared_ptr<Object> new_signatures() { return std::make_shared<EnumerableList>(kSignatures); }

std::shared_ptr<Object> empty_signatures(Call&) { return new_signatures(); }

void add_signature(Call& call) {
    if (Elements list = list_of(call)) list.append(call.args.at(0).object);
}

void add_signatures(Call& call) {
    once(call, "DigitalSignature", empty_signatures);
    Elements kept(call.result.object), given(call.args.at(0).object);
    call.result = Arg();
    if (!kept || !given || kept.object() == given.object()) return;
    for (const auto& item : given.all()) kept.append(item);
}

// ------------------------------------------------------------ smart tags
std::shared_ptr<Object> new_smart_tag_setting(Call&) {
    return std::make_shared<Collection>(
        collection_base_type(kSmartTagSetting),
        CollectionKind::CollectionBase, std::vector<Value>());
}

void add_smart_tags(Call& call, std::initializer_list<std::pair<const char*, Arg>> place) {
    if (Elements setting = list_of(call)) append_to(call, setting, with_properties(new_instance(kSmartTags), place));
}

// ------------------------------------------------------------- revisions
std::shared_ptr<Object> revision(const char* kind, int64_t type, int64_t id, const std::shared_ptr<Object>& sheet,
                                 std::initializer_list<std::pair<const char*, Arg>> values) {
    auto object = make_object(revision_kind(kind));
    with_properties(object, {{"Type", Arg::of_int(type)}, {"Id", Arg::of_int(id)}});
    if (sheet) bag_store(object, "Worksheet", Arg::of_object(sheet));
    return with_properties(object, values);
}

std::shared_ptr<Object> revision_logs(Call& call) {
    std::shared_ptr<Object> sheet;
    Elements sheets(call.self);
    if (sheets.count() > 0) sheet = sheets.at(0);
    Arg guid;
    guid.kind = Arg::Guid;
    for (int i = 0; i < 16; ++i) guid.bytes.push_back(uint8_t(0x10 + i));
    auto revisions = new_instance(kRevisions);
    for (const auto& made : {
        revision("RevisionCellChange", 2, 1, sheet,
                 {{"Row", Arg::of_int(0)}, {"Column", Arg::of_int(1)}, {"CellName", Arg::of_str(u"B1")},
                  {"OldValue", Arg::of_int(1)}, {"NewValue", Arg::of_str(u"two")}}),
        revision("RevisionInsertDelete", 11, 2, sheet, {{"ActionType", Arg::of_int(0)}}),
        revision("RevisionCellComment", 5, 3, sheet, {{"CellName", Arg::of_str(u"A1")}}),
        revision("RevisionCustomView", 0, 4, sheet, {{"Guid", guid}}),
        revision("RevisionMergeConflict", 4, 5, sheet, {}),
        // one of each other kind, what they hold answered in kind
        revision("RevisionDefinedName", 1, 6, sheet, {}), revision("RevisionAutoFormat", 3, 7, sheet, {}),
        revision("RevisionFormat", 6, 8, sheet, {}), revision("RevisionInsertSheet", 7, 9, sheet, {}),
        revision("RevisionCellMove", 8, 10, sheet, {}), revision("RevisionQueryTable", 10, 11, sheet, {}),
        revision("RevisionRenameSheet", 12, 12, sheet, {})})
        Elements(revisions).append(made);
    auto log = with_properties(new_instance(kLog), {{"Revisions", Arg::of_object(revisions)}});
    auto logs = new_instance(kLogs);
    Elements(logs).append(log);
    return logs;
}

// ------------------------------------------------------------------- VBA
std::string storage_key(const Arg& name) { return kStorage + utf8(name.text); }

void add_module(Call& call, const Arg& type, const Arg& name) {
    if (Elements modules = list_of(call))
        append_to(call, modules, with_properties(new_instance(kModule), {{"Type", type}, {"Name", name}}));
}

void protect(Call& call) {
    with_properties(call.self, {{"IsProtected", Arg::of_bool(true)},
                                {"IslockedForViewing", call.args.at(0)},
                                {kDigest, digest(call.args.at(1))}});
}

void validate_password(Call& call) {
    Arg* kept = bag_find(call.self, kDigest);
    const Arg given = digest(call.args.at(0));
    call.result = Arg::of_bool(kept != nullptr && kept->kind == given.kind && kept->integer == given.integer);
}

const bool registered = [] {
    add_behaviour("DigitalSignatureCollection.ctor_000_DigitalSignatureCollection",
                  [](Call& call) { call.result = Arg::of_object(new_signatures()); });
    add_behaviour("DigitalSignatureCollection.call_000_Add", add_signature);
    add_behaviour("DigitalSignature.ctor_000_DigitalSignature", [](Call& call) {
        call.result = Arg::of_object(with_properties(new_instance(call.member.cls->managed),
                                                     {{"Certificate", call.args.at(0)},
                                                      {"Comments", call.args.at(1)},
                                                      {"SignTime", call.args.at(2)}}));
    });
    add_behaviour("DigitalSignature.ctor_001_DigitalSignature", [](Call& call) {
        call.result = Arg::of_object(with_properties(new_instance(call.member.cls->managed),
                                                     {{"Certificate", call.args.at(0)},
                                                      {kDigest, digest(call.args.at(1))},
                                                      {"Comments", call.args.at(2)},
                                                      {"SignTime", call.args.at(3)}}));
    });
    add_behaviour("Workbook.call_000_SetDigitalSignature",
                  [](Call& call) { bag_store(call.self, "DigitalSignature", call.args.at(0)); });
    add_behaviour("Workbook.call_000_AddDigitalSignature", add_signatures);
    add_behaviour("Workbook.call_000_GetDigitalSignature",
                  [](Call& call) { once(call, "DigitalSignature", empty_signatures); });
    add_behaviour("Worksheet.get_SmartTagSetting",
                  [](Call& call) { once(call, "SmartTagSetting", new_smart_tag_setting); });
    add_behaviour("SmartTagSetting.call_000_Add", [](Call& call) {
        add_smart_tags(call, {{"Row", call.args.at(0)}, {"Column", call.args.at(1)}});
    });
    add_behaviour("SmartTagSetting.call_001_Add",
                  [](Call& call) { add_smart_tags(call, {{"CellName", call.args.at(0)}}); });
    add_behaviour("WorksheetCollection.get_RevisionLogs", [](Call& call) { once(call, "RevisionLogs", revision_logs); });
    add_behaviour("VbaModuleCollection.call_000_Add", [](Call& call) {
        Arg name;
        if (call.args.at(0).kind == Arg::Object)
            if (Arg* found = bag_find(call.args[0].object, "Name")) name = *found;
        add_module(call, Arg::of_int(1), name);  // DOCUMENT
    });
    add_behaviour("VbaModuleCollection.call_001_Add",
                  [](Call& call) { add_module(call, call.args.at(0), call.args.at(1)); });
    add_behaviour("VbaModuleCollection.call_000_AddDesignerStorage",
                  [](Call& call) { bag_store(call.self, storage_key(call.args.at(0)), call.args.at(1)); });
    add_behaviour("VbaModuleCollection.call_000_GetDesignerStorage", [](Call& call) {
        if (Arg* kept = bag_find(call.self, storage_key(call.args.at(0)))) call.result = *kept;
    });
    add_behaviour("VbaProject.call_000_Protect", protect);
    add_behaviour("VbaProject.call_000_ValidatePassword", validate_password);
    for (const char* add : {"CustomDocumentPropertyCollection.call_000_Add", "CustomDocumentPropertyCollection.call_001_Add",
                            "CustomDocumentPropertyCollection.call_002_Add", "CustomDocumentPropertyCollection.call_003_Add",
                            "CustomDocumentPropertyCollection.call_004_Add"})
        add_behaviour(add, [](Call& call) {
            if (auto property = append_new(call, kDocumentProperty, {"Name", "Value"}))
                call.result = Arg::of_object(property);
        });
    return true;
}();

}  // namespace
}  // namespace standin
