// The real behaviours of the stand-in's equation nodes, text runs,
// paragraphs, tab stops and bullets:
//
// - equation nodes form a tree: a node keeps its children in order and
//   knows its parent; AddChild, InsertChild, InsertAfter, InsertBefore and
//   CreateNode make a node of the managed kind the node type names (a
//   fraction for FRACTION_EQUATION, ...), whose EquationType reads back that
//   type; RemoveChild, Remove and RemoveAllChildren take nodes out, ParentNode
//   moves a node; a child index outside the children raises
//   ArgumentOutOfRangeException, a node given as a child of itself or of
//   one of its descendants (AddChild, ParentNode) ArgumentException;
// - a font-setting collection holds the runs of its text: per line one
//   TextParagraph (which is a run itself) and one plain FontSetting; setting
//   Text and the text edits (AppendText, InsertText, DeleteText, both
//   Replace) rebuild them; its TextParagraphs collection and its paragraph
//   enumerator give the paragraphs, the collection's indexer answering
//   status 2 outside [0, N);
// - a tab-stop collection's Add appends a stop that keeps its alignment and
//   position and answers its index;
// - a bullet's BulletValue is a value of the kind its Type names (none,
//   character, picture, auto-numbered), made again when the type changes,
//   and each kind's Type reads its own kind;
// - a text box's text may be a password: the call log hides it.
//
// Everything else is the property bag's. The control API adds
// standin_bag_store_object (a test plants the object a getter then returns,
// a shape's control of a kind); an integer planted under "SqGetItemStatus"
// is the status the paragraphs' indexer answers next.
// Every behaviour runs under the interpreter lock, so the side tables need
// no lock of their own.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assembly/behaviours/behaviours.h"

namespace standin {
namespace {

const char* const kEquations = "Vornal.Daror.Drawing.Equations.";
const char* const kTexts = "Vornal.Daror.Drawing.Texts.";

// ------------------------------------------------------------- equations
struct Node {
    std::weak_ptr<Object> parent;
    std::vector<std::shared_ptr<Object>> children;
};
SideTable<Node>& nodes() {
    static auto* all = new SideTable<Node>;  // outlives every object
    return *all;
}

// The managed kind the stand-in makes for a node type.
std::string node_kind(int64_t type) {
    if (type >= 100 && type <= 107) return "EquationComponentNode";
    switch (type) {
        case 1: return "TextRunEquationNode";
        case 200: return "EquationNodeParagraph";
        case 201: return "MathematicalEquationNode";
        case 202: return "FractionEquationNode";
        case 203: return "FunctionEquationNode";
        case 204: return "DelimiterEquationNode";
        case 205: return "NaryEquationNode";
        case 206: return "RadicalEquationNode";
        case 207:
        case 208:
        case 209:
        case 210: return "SubSupEquationNode";
        case 211: return "AccentEquationNode";
        case 212: return "BarEquationNode";
        case 213: return "BorderBoxEquationNode";
        case 214: return "BoxEquationNode";
        case 215: return "GroupCharacterEquationNode";
        case 216: return "MatrixEquationNode";
        default: return "UnknowEquationNode";
    }
}

std::shared_ptr<Object> new_node(int64_t type) {
    auto node = new_instance(kEquations + node_kind(type));
    bag_store(node, "EquationType", Arg::of_int(type));
    bag_store(node, "Type", Arg::of_int(2));  // TextNodeType.EQUATION
    return node;
}

void detach(const std::shared_ptr<Object>& node) {
    Node* own = nodes().find(node);
    if (own == nullptr) return;
    if (auto parent = own->parent.lock()) {
        auto& siblings = nodes().of(parent).children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    }
    own->parent.reset();
}

// Puts the node into the parent's children at the index (the end for -1).
void attach(const std::shared_ptr<Object>& parent, const std::shared_ptr<Object>& node, int64_t index = -1) {
    detach(node);
    auto& children = nodes().of(parent).children;
    children.insert(index < 0 ? children.end() : children.begin() + index, node);
    nodes().of(node).parent = parent;
}

// Puts an existing node into the parent's children at the end, as a tree
// does: not the parent itself nor one of its ancestors, which would make a
// cycle (and keep the nodes alive after their workbook), but
// ArgumentException.
void adopt(Call& call, const std::shared_ptr<Object>& parent, const std::shared_ptr<Object>& node) {
    for (auto above = parent; above;) {
        if (above == node) {
            raise_managed("System.ArgumentException",
                          "A node cannot be a child of itself or of one of its descendants.");
            call.failed = true;
            return;
        }
        const Node* own = nodes().find(above);
        above = own != nullptr ? own->parent.lock() : nullptr;
    }
    attach(parent, node);
}

bool index_in(Call& call, int64_t index, size_t size, bool end_allowed) {
    return !out_of_range(call, index, int64_t(size) + (end_allowed ? 1 : 0));
}

// A new node beside the one the call is made on (after it, or before it).
void insert_beside(Call& call, bool after) {
    Node* own = nodes().find(call.self);
    auto parent = own != nullptr ? own->parent.lock() : nullptr;
    if (!parent) {
        raise_managed("System.InvalidOperationException", "The node has no parent.");
        call.failed = true;
        return;
    }
    auto& siblings = nodes().of(parent).children;
    const int64_t at = std::find(siblings.begin(), siblings.end(), call.self) - siblings.begin();
    auto node = new_node(call.args.at(0).integer);
    attach(parent, node, at + (after ? 1 : 0));
    call.result = Arg::of_object(node);
}

void add_equation_behaviours() {
    add_behaviour("EquationNode.call_000_AddChild", [](Call& call) {
        auto node = new_node(call.args.at(0).integer);
        attach(call.self, node);
        call.result = Arg::of_object(node);
    });
    add_behaviour("EquationNode.call_001_AddChild", [](Call& call) {
        if (call.args.at(0).object) adopt(call, call.self, call.args.at(0).object);
    });
    add_behaviour("EquationNode.call_000_RemoveChild", [](Call& call) {
        const auto& node = call.args.at(0).object;
        Node* child = nodes().find(node);
        if (child != nullptr && child->parent.lock() == call.self) detach(node);
    });
    add_behaviour("EquationNode.call_001_RemoveChild", [](Call& call) {
        auto& children = nodes().of(call.self).children;
        if (index_in(call, call.args.at(0).integer, children.size(), false))
            detach(std::shared_ptr<Object>(children[size_t(call.args.at(0).integer)]));
    });
    add_behaviour("EquationNode.call_000_InsertChild", [](Call& call) {
        const int64_t index = call.args.at(0).integer;
        if (!index_in(call, index, nodes().of(call.self).children.size(), true)) return;
        auto node = new_node(call.args.at(1).integer);
        attach(call.self, node, index);
        call.result = Arg::of_object(node);
    });
    add_behaviour("EquationNode.call_000_InsertAfter", [](Call& call) { insert_beside(call, true); });
    add_behaviour("EquationNode.call_000_InsertBefore", [](Call& call) { insert_beside(call, false); });
    add_behaviour("EquationNode.call_000_GetChild", [](Call& call) {
        auto& children = nodes().of(call.self).children;
        if (index_in(call, call.args.at(0).integer, children.size(), false))
            call.result = Arg::of_object(children[size_t(call.args.at(0).integer)]);
    });
    add_behaviour("EquationNode.call_000_Remove", [](Call& call) { detach(call.self); });
    add_behaviour("EquationNode.call_000_RemoveAllChildren", [](Call& call) {
        auto children = nodes().of(call.self).children;
        for (const auto& child : children) detach(child);
    });
    add_behaviour("EquationNode.call_000_CreateNode", [](Call& call) {
        auto node = new_node(call.args.at(0).integer);
        if (call.args.at(2).object) attach(call.args.at(2).object, node);
        call.result = Arg::of_object(node);
    });
    add_behaviour("EquationNode.get_ParentNode", [](Call& call) {
        Node* own = nodes().find(call.self);
        call.result = Arg::of_object(own != nullptr ? own->parent.lock() : nullptr);
    });
    add_behaviour("EquationNode.set_ParentNode", [](Call& call) {
        if (call.args.at(0).object)
            adopt(call, call.args.at(0).object, call.self);
        else
            detach(call.self);
    });
}

// ----------------------------------------------------------------- texts
std::u16string text_of(const std::shared_ptr<Object>& object) {
    Arg* value = bag_find(object, "Text");
    return value != nullptr && value->kind == Arg::Str ? value->text : std::u16string();
}

// The paragraphs of a font-setting collection: its TextParagraph runs.
std::vector<std::shared_ptr<Object>> paragraphs_of(const std::shared_ptr<Object>& runs) {
    std::vector<std::shared_ptr<Object>> found;
    const ManagedType* paragraph = managed_type(std::string(kTexts) + "TextParagraph");
    for (const auto& item : Elements(runs).all())
        if (item && item->type() == paragraph) found.push_back(item);
    return found;
}

// Stores the collection's text and makes its runs again: per line a
// paragraph, then a plain run.
void set_text(Call& call, const std::u16string& text) {
    bag_store(call.self, "Text", Arg::of_str(text));
    Elements list(call.self);
    if (!list) return;  // an object a test made as a plain object keeps the text only
    list.clear();
    if (text.empty()) return;
    size_t start = 0;
    while (true) {
        list.append(new_instance(std::string(kTexts) + "TextParagraph"));
        list.append(new_instance("Vornal.Daror.FontSetting"));
        const size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
}

// The collection the paragraphs collection was read from.
SideTable<std::weak_ptr<Object>>& paragraph_owners() {
    static auto* all = new SideTable<std::weak_ptr<Object>>;
    return *all;
}

std::vector<std::shared_ptr<Object>> paragraphs_behind(const std::shared_ptr<Object>& collection) {
    auto* owner = paragraph_owners().find(collection);
    return owner != nullptr ? paragraphs_of(owner->lock()) : std::vector<std::shared_ptr<Object>>();
}

Arg enumerator_over(const std::vector<std::shared_ptr<Object>>& objects) {
    std::vector<Value> values;
    for (const auto& object : objects) values.push_back(Value::of_object(object));
    return Arg::of_object(
        std::make_shared<CollectionEnumerator>(std::make_shared<Collection>(CollectionKind::List, std::move(values))));
}

bool text_range(Call& call, int64_t index, int64_t count, size_t size) {
    if (index >= 0 && count >= 0 && index + count <= int64_t(size)) return true;
    raise_managed("System.ArgumentOutOfRangeException", "Index and count must refer to a location within the text.");
    call.failed = true;
    return false;
}

void add_text_behaviours() {
    const std::string runs = "FontSettingCollection.";
    add_behaviour(runs + "set_Text", [](Call& call) { set_text(call, call.args.at(0).text); });
    add_behaviour(runs + "call_000_AppendText", [](Call& call) { set_text(call, text_of(call.self) + call.args.at(0).text); });
    add_behaviour(runs + "call_000_InsertText", [](Call& call) {
        std::u16string text = text_of(call.self);
        const int64_t index = call.args.at(0).integer;
        if (text_range(call, index, 0, text.size())) set_text(call, text.insert(size_t(index), call.args.at(1).text));
    });
    add_behaviour(runs + "call_000_DeleteText", [](Call& call) {
        std::u16string text = text_of(call.self);
        const int64_t index = call.args.at(0).integer, count = call.args.at(1).integer;
        if (text_range(call, index, count, text.size())) set_text(call, text.erase(size_t(index), size_t(count)));
    });
    add_behaviour(runs + "call_000_Replace", [](Call& call) {
        std::u16string text = text_of(call.self);
        const int64_t index = call.args.at(0).integer, count = call.args.at(1).integer;
        if (text_range(call, index, count, text.size()))
            set_text(call, text.replace(size_t(index), size_t(count), call.args.at(2).text));
    });
    add_behaviour(runs + "call_001_Replace", [](Call& call) {
        std::u16string text = text_of(call.self);
        const std::u16string& old_value = call.args.at(0).text;
        const std::u16string& new_value = call.args.at(1).text;
        if (!old_value.empty())
            for (size_t at = text.find(old_value); at != std::u16string::npos; at = text.find(old_value, at + new_value.size()))
                text.replace(at, old_value.size(), new_value);
        set_text(call, text);
    });
    add_behaviour(runs + "get_TextParagraphs", [](Call& call) {
        made_once(call, "TextParagraphs", [&] {
            auto paragraphs = new_instance(std::string(kTexts) + "TextParagraphCollection");
            paragraph_owners().of(paragraphs) = call.self;
            return paragraphs;
        });
    });
    add_behaviour(runs + "call_000_GetParagraphEnumerator",
                  [](Call& call) { call.result = enumerator_over(paragraphs_of(call.self)); });

    add_behaviour("TextParagraphCollection.btp_SqGetItem", [](Call& call) {
        // A status a test planted is answered once, with nothing raised.
        if (Arg* planted = bag_find(call.self, "SqGetItemStatus")) {
            if (planted->kind == Arg::Int) {
                call.status = int32_t(planted->integer);
                bag_store(call.self, "SqGetItemStatus", Arg());
                return;
            }
        }
        const auto paragraphs = paragraphs_behind(call.self);
        const int64_t index = indexed(call, int64_t(paragraphs.size()));
        if (index >= 0) call.result = Arg::of_object(paragraphs[size_t(index)]);
    });
    add_behaviour("TextParagraphCollection.get_Count",
                  [](Call& call) { call.result = Arg::of_int(int64_t(paragraphs_behind(call.self).size())); });
    add_behaviour("TextParagraphCollection.call_000_GetEnumerator",
                  [](Call& call) { call.result = enumerator_over(paragraphs_behind(call.self)); });

    add_behaviour("TextTabStopCollection.call_000_Add", [](Call& call) {
        append_new(call, std::string(kTexts) + "TextTabStop", {"TabAlignment", "TabPosition"});
    });

    // A bullet's value follows its type.
    static const char* const kinds[] = {"NoneBulletValue", "CharacterBulletValue", "PictureBulletValue",
                                        "AutoNumberedBulletValue"};
    add_behaviour("Bullet.get_BulletValue", [](Call& call) {
        Arg* type = bag_find(call.self, "Type");
        const int64_t kind = type != nullptr && type->kind == Arg::Int ? type->integer : 0;
        const std::string managed = std::string(kTexts) + (kind >= 0 && kind < 4 ? kinds[kind] : "BulletValue");
        Arg* stored = bag_find(call.self, "BulletValue");
        if (stored != nullptr && stored->object && stored->object->type()->full_name == managed) {
            call.result = *stored;
            return;
        }
        call.result = Arg::of_object(new_instance(managed));
        bag_store(call.self, "BulletValue", call.result);
    });
    // Each value reads its own kind, through BulletValue's Type too.
    const auto kind_of = [](Call& call) {
        for (int64_t kind = 0; kind < 4; ++kind)
            if (call.self->type()->full_name == std::string(kTexts) + kinds[kind]) call.result = Arg::of_int(kind);
    };
    add_behaviour("BulletValue.get_Type", kind_of);
    for (const char* kind : kinds) add_behaviour(std::string(kind) + ".get_Type", kind_of);
}

const bool registered = [] {
    add_equation_behaviours();
    add_text_behaviours();
    return true;
}();

}  // namespace
}  // namespace standin

// Test control: plants the object behind `object` (null: none) under a
// property of the object behind `handle`, so that a getter the bag serves
// returns it. The handle `object` stays the caller's.
extern "C" __attribute__((visibility("default"))) void standin_bag_store_object(ClrHandle handle, const char* property,
                                                                              ClrHandle object) {
    auto owner = standin::handles().get(handle, "standin_bag_store_object");
    if (!owner) return;
    auto planted = object != nullptr ? standin::handles().get(object, "standin_bag_store_object") : nullptr;
    standin::bag_store(owner, property, standin::Arg::of_object(planted));
}
