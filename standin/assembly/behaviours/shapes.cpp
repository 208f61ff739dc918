// The real behaviours of the stand-in's shapes:
//
// - the factories of a sheet's shape collection (`AddRectangle`,
//   `AddShape`, `AddPicture`, ...) make a managed object of the kind they
//   name (`AddShape` and the other factories that take a drawing type make
//   the kind of that type where the API has one, else a plain shape, a
//   freeform's geometry a custom one), append it to the collection, whose
//   list protocol then sees it, and return it; the list collections' `Add`
//   (pictures, OLE objects, check boxes, text boxes, guides, paths, path
//   points, segment paths) append a new element of their element kind and
//   return its index;
// - what a factory or an `Add` is given to keep (the position, a name, a
//   value, a linked source, an SVG, image or OLE bytes, a picture stream's
//   bytes) it stores under the element's property, unchanged;
// - `Group` makes a group shape of the given shapes, in their order, and
//   appends it to the collection; the group's indexer gives its items
//   (status 2 for an index outside [0, N)), `GetGroupedShapes` an array of
//   them; each item knows its group;
// - a shape's three `ToImage` write a deterministic image of the stand-in's
//   own to the named file or through the stream's callbacks.
//
// Everything else these objects are asked is the property bag's. Every
// behaviour runs under the interpreter lock (the module holds it for every
// managed call), so the side table below needs no lock of its own.
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "assembly/behaviours/behaviours.h"
#include "assembly/generic/arrays.h"

namespace standin {
namespace {

const char* const kNs = "Vornal.Daror.Drawing.";
const char* const kShapeArray = "225A181B";  // the instantiation id of Shape

std::string drawing(const char* name) { return std::string(kNs) + name; }

const char* const kGroupItems = "standin:GroupItems";  // the bag key of a group's items, in their order

// The managed kind of a drawing type (MsoDrawingType) where the stand-in
// has one, else a plain shape.
std::string kind_of_drawing(int64_t type) {
    static const std::map<int64_t, const char*> kinds = {
        {1, "LineShape"}, {2, "RectangleShape"}, {3, "Oval"}, {4, "ArcShape"},
        {5, "ChartShape"}, {6, "TextBox"}, {7, "Button"}, {8, "Picture"}, {11, "CheckBox"},
        {12, "RadioButton"}, {14, "Label"}, {15, "DialogBox"}, {16, "Spinner"}, {17, "ScrollBar"},
        {18, "ListBox"}, {19, "GroupBox"}, {20, "ComboBox"}, {24, "OleObject"}, {25, "CommentShape"},
        {30, "ZavizDrawing"}, {32, "WebExtensionShape"}, {33, "SmartArtShape"}, {34, "CustomXmlShape"}};
    auto found = kinds.find(type);
    return drawing(found != kinds.end() ? found->second : "Shape");
}

// ------------------------------------------------------------ images
// The image of a shape: a fixed header, the shape's managed kind, its name
// and what it was asked for ("type <n>" or "options").
std::string image_of(const std::shared_ptr<Object>& shape, const std::string& asked) {
    std::string name;
    if (Arg* stored = bag_find(shape, "Name"))
        if (stored->kind == Arg::Str) name = utf8(stored->text);
    return "STANDIN-IMAGE 1\n" + shape->type()->full_name + "\n" + name + "\n" + asked + "\n";
}

void to_image_stream(Call& call, bool options) {
    const Arg& stream = call.args.at(0);
    const std::string asked = options ? "options" : "type " + std::to_string(call.args.at(1).integer);
    if (!write_stream(stream, image_of(call.self, asked))) call.failed = true;
}

void to_image_file(Call& call) {
    std::string path;
    if (!file_path(call.args.at(0), path)) {
        call.failed = true;
        return;
    }
    const std::string data = image_of(call.self, "options");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(data.data(), std::streamsize(data.size()))) {
        raise_managed("System.IO.IOException", "Could not write the file '" + path + "'.");
        call.failed = true;
    }
}

// ----------------------------------------------------------- factories
// What a factory keeps of its arguments: the property each one is stored
// under (empty: not kept), in parameter order.
using Keep = std::vector<const char*>;
const Keep kCells = {"UpperLeftRow", "Top", "UpperLeftColumn", "Left", "Height", "Width"};

// A factory of the shape collection: the new shape is the result.
void factory(Call& call, const std::string& kind, const Keep& keep) {
    if (auto shape = append_new(call, kind, keep)) call.result = Arg::of_object(shape);
}

// A factory whose first argument is the drawing type.
void typed_factory(Call& call, const Keep& keep) {
    const int64_t type = call.args.at(0).integer;
    factory(call, kind_of_drawing(type), keep);
    // A freeform's outline is a custom geometry, of paths of its own.
    if (type == 9 && call.result.kind == Arg::Object)
        bag_store(call.result.object, "Geometry", Arg::of_object(new_instance(drawing("CustomGeometry"))));
}

// An `Add` of a list collection: the index of the new element is the result.
void add_element(Call& call, const std::string& kind, const Keep& keep) { append_new(call, kind, keep); }

// A picture `Add` from a stream: the picture keeps the stream's bytes.
void add_picture_stream(Call& call, size_t stream, bool collection, const Keep& keep) {
    std::string data;
    if (!read_stream(call.args.at(stream), data)) {
        call.failed = true;
        return;
    }
    auto picture = append_new(call, drawing("Picture"), keep);
    if (!picture) return;
    Arg bytes;
    bytes.kind = Arg::Bytes;
    bytes.bytes.assign(data.begin(), data.end());
    bag_store(picture, "Data", bytes);
    if (!collection) call.result = Arg::of_object(picture);
}

// ------------------------------------------------------------- groups
bool shapes_of(Call& call, const Arg& array, std::vector<std::shared_ptr<Object>>& shapes) {
    if (array.kind == Arg::Null) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'groupItems')");
        call.failed = true;
        return false;
    }
    for (const Value& item : items_given(array)) shapes.push_back(item.object);
    return true;
}

void group(Call& call) {
    std::vector<std::shared_ptr<Object>> items;
    if (!shapes_of(call, call.args.at(0), items)) return;
    auto made = append_new(call, drawing("GroupShape"));
    if (!made) return;
    bag_store(made, "IsGroup", Arg::of_bool(true));
    Elements kept = elements_kept(made, kGroupItems);
    for (const auto& item : items) {
        kept.append(item);
        if (!item) continue;
        bag_store(item, "IsInGroup", Arg::of_bool(true));
        bag_store(item, "Group", Arg::of_object(made));
    }
    call.result = Arg::of_object(made);
}

// A group's items; empty for a group the stand-in did not make.
Elements items_of(const std::shared_ptr<Object>& group) {
    Arg* kept = bag_find(group, kGroupItems);
    return kept != nullptr ? Elements(kept->object) : Elements();
}

void grouped_shapes(Call& call) {
    std::vector<Value> values;  // none for a group the stand-in did not make
    for (const auto& item : items_of(call.self).all()) values.push_back(Value::of_object(item));
    call.result = Arg::of_object(new_generic_array(kShapeArray, std::move(values)));
}

const bool registered = [] {
    const std::string collection = "ShapeCollection.";
    add_behaviour("Shape.call_000_ToImage", [](Call& call) { to_image_stream(call, false); });
    add_behaviour("Shape.call_001_ToImage", to_image_file);
    add_behaviour("Shape.call_002_ToImage", [](Call& call) { to_image_stream(call, true); });

    // The factories of the six-number layout (row, top, column, left,
    // height, width) and the kind each names.
    const std::pair<const char*, const char*> cells[] = {
        {"AddCheckBox", "CheckBox"},       {"AddTextBox", "TextBox"},       {"AddEquation", "TextBox"},
        {"AddSpinner", "Spinner"},         {"AddScrollBar", "ScrollBar"},   {"AddRadioButton", "RadioButton"},
        {"AddListBox", "ListBox"},         {"AddComboBox", "ComboBox"},     {"AddGroupBox", "GroupBox"},
        {"AddButton", "Button"},           {"AddLabel", "Label"},           {"AddRectangle", "RectangleShape"},
        {"AddOval", "Oval"},               {"AddLine", "LineShape"},        {"AddArc", "ArcShape"}};
    for (const auto& [member, kind] : cells) {
        const std::string name = drawing(kind);
        add_behaviour(collection + "call_000_" + member, [name](Call& call) { factory(call, name, kCells); });
    }
    const Keep chart = {"Top", "Left", "Height", "Width"};
    add_behaviour(collection + "call_000_AddLabelInChart", [chart](Call& call) { factory(call, drawing("Label"), chart); });
    add_behaviour(collection + "call_000_AddTextBoxInChart",
                  [chart](Call& call) { factory(call, drawing("TextBox"), chart); });
    const Keep in_chart = {"", "Placement", "Left", "Top", "Right", "Bottom"};
    for (const char* member : {"call_000_AddShapeInChart", "call_001_AddShapeInChart", "call_000_AddShapeInChartByScale",
                               "call_001_AddShapeInChartByScale"})
        add_behaviour(collection + member, [in_chart](Call& call) { typed_factory(call, in_chart); });
    add_behaviour(collection + "call_000_AddShape",
                  [](Call& call) { typed_factory(call, {"", "UpperLeftRow", "Top", "UpperLeftColumn", "Left", "Height", "Width"}); });
    add_behaviour(collection + "call_000_AddFreeFloatingShape",
                  [](Call& call) { typed_factory(call, {"", "Top", "Left", "Height", "Width", "Data"}); });
    for (const char* member : {"call_000_AddAutoShape", "call_000_AddTextEffect", "call_000_AddWordArt"})
        add_behaviour(collection + member, [](Call& call) { factory(call, drawing("Shape"), {}); });
    for (const char* member : {"call_000_AddAutoShapeInChart", "call_000_AddTextEffectInChart",
                               "call_000_AddActiveXControl", "call_000_AddCopy"})
        add_behaviour(collection + member, [](Call& call) { factory(call, drawing("Shape"), {}); });
    const Keep svg = {"UpperLeftRow", "Top", "UpperLeftColumn", "Left", "Height", "Width", "SvgData", "Data"};
    add_behaviour(collection + "call_000_AddSvg", [svg](Call& call) { factory(call, drawing("Picture"), svg); });
    add_behaviour(collection + "call_000_AddIcons", [svg](Call& call) { factory(call, drawing("Picture"), svg); });
    const Keep linked = {"UpperLeftRow", "UpperLeftColumn", "Height", "Width", "SourceFullName"};
    add_behaviour(collection + "call_000_AddLinkedPicture",
                  [linked](Call& call) { factory(call, drawing("Picture"), linked); });
    add_behaviour(collection + "call_000_AddOleObjectWithLinkedImage", [](Call& call) {
        factory(call, drawing("OleObject"), {"UpperLeftRow", "UpperLeftColumn", "Height", "Width", "ImageSourceFullName"});
    });
    add_behaviour(collection + "call_000_AddOleObject", [](Call& call) {
        factory(call, drawing("OleObject"), {"UpperLeftRow", "Top", "UpperLeftColumn", "Left", "Height", "Width", "ImageData"});
    });
    add_behaviour(collection + "call_000_AddPicture", [](Call& call) {
        add_picture_stream(call, 4, false, {"UpperLeftRow", "UpperLeftColumn", "LowerRightRow", "LowerRightColumn"});
    });
    add_behaviour(collection + "call_001_AddPicture", [](Call& call) {
        add_picture_stream(call, 2, false, {"UpperLeftRow", "UpperLeftColumn", "", "WidthScale", "HeightScale"});
    });
    add_behaviour(collection + "call_000_AddPictureInChart",
                  [](Call& call) { add_picture_stream(call, 2, false, {"Top", "Left", "", "WidthScale", "HeightScale"}); });
    add_behaviour(collection + "call_000_Group", group);
    add_behaviour("GroupShape.btp_SqGetItem", [](Call& call) { item_in(call, items_of(call.self)); });
    add_behaviour("GroupShape.call_000_GetGroupedShapes", grouped_shapes);

    // The `Add` of the list collections.
    const Keep corner = {"UpperLeftRow", "UpperLeftColumn", "LowerRightRow", "LowerRightColumn"};
    add_behaviour("PictureCollection.call_000_Add", [corner](Call& call) { add_picture_stream(call, 4, true, corner); });
    add_behaviour("PictureCollection.call_002_Add",
                  [](Call& call) { add_picture_stream(call, 2, true, {"UpperLeftRow", "UpperLeftColumn"}); });
    add_behaviour("PictureCollection.call_004_Add", [](Call& call) {
        add_picture_stream(call, 2, true, {"UpperLeftRow", "UpperLeftColumn", "", "WidthScale", "HeightScale"});
    });
    add_behaviour("PictureCollection.call_001_Add", [](Call& call) {
        add_element(call, drawing("Picture"),
                    {"UpperLeftRow", "UpperLeftColumn", "LowerRightRow", "LowerRightColumn", "SourceFullName"});
    });
    add_behaviour("PictureCollection.call_003_Add", [](Call& call) {
        add_element(call, drawing("Picture"), {"UpperLeftRow", "UpperLeftColumn", "SourceFullName"});
    });
    add_behaviour("PictureCollection.call_005_Add", [](Call& call) {
        add_element(call, drawing("Picture"), {"UpperLeftRow", "UpperLeftColumn", "SourceFullName", "WidthScale", "HeightScale"});
    });
    const Keep ole = {"UpperLeftRow", "UpperLeftColumn", "Height", "Width", "ImageData", "SourceFullName"};
    for (const char* member : {"OleObjectCollection.call_000_Add", "OleObjectCollection.call_001_Add"})
        add_behaviour(member, [ole](Call& call) { add_element(call, drawing("OleObject"), ole); });
    const Keep box = {"UpperLeftRow", "UpperLeftColumn", "Height", "Width"};
    add_behaviour("CheckBoxCollection.call_000_Add", [box](Call& call) { add_element(call, drawing("CheckBox"), box); });
    add_behaviour("TextBoxCollection.call_000_Add", [box](Call& call) { add_element(call, drawing("TextBox"), box); });
    add_behaviour("ShapeGuideCollection.call_000_Add",
                  [](Call& call) { add_element(call, drawing("ShapeGuide"), {"Name", "Value"}); });
    add_behaviour("ShapePathCollection.call_000_Add", [](Call& call) { add_element(call, drawing("ShapePath"), {}); });
    add_behaviour("ShapePathPointCollection.call_000_Add",
                  [](Call& call) { add_element(call, drawing("ShapePathPoint"), {"X", "Y"}); });
    add_behaviour("ShapeSegmentPathCollection.call_000_Add",
                  [](Call& call) { add_element(call, drawing("ShapeSegmentPath"), {"Type"}); });
    return true;
}();

}  // namespace
}  // namespace standin
