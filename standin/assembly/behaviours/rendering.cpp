// The real behaviours of the stand-in's renderers, printing previews and the
// objects they are given:
//
// - a sheet renders to one page; a workbook render and a workbook preview
//   have one page per sheet of the workbook, a sheet render and a sheet
//   preview the one page of their sheet; every page is 8.5 by 11 inches
//   (GetPageSizeInch gives the two as a Single array) at scale 1.0;
// - ToImage and ToTiff write a small image: a PNG or TIFF signature, then
//   one text line per page naming the sheet and the page. A file goes to
//   exactly the path given (nothing else is written), a stream (a Python
//   stream or a managed one) gets the same bytes through its callbacks;
//   a page index outside the pages raises ArgumentOutOfRangeException;
// - a SheetSet keeps the sheet indexes it was made from (the items the call
//   read of its array argument); Active, Visible and All give a new
//   SheetSet on every read;
// - RenderingFont and RenderingWatermark keep what their constructors were
//   given (name and size; text and font, or the image's bytes);
// - the passwords of PdfSecurityOptions are never written to the call log.
//
// Everything else these objects are asked is the property bag's; the
// callback, handler, draw object and page-saving arguments a test makes
// through the control API only log their calls.
#include <fstream>
#include <string>
#include <vector>

#include "assembly/behaviours/behaviours.h"
#include "assembly/core/pyclient.h"
#include "assembly/generic/arrays.h"

namespace standin {
namespace {

const char* const kSheetSet = "Vornal.Daror.Rendering.SheetSet";
const char* const kPageSize = "FCB07591";      // Single[]
const char* const kPng = "\x89PNG\r\n\x1a\n";
const char* const kTiff = "II*\0";

std::string sheet_name(const std::shared_ptr<Object>& sheet) {
    Arg* name = sheet ? bag_find(sheet, "Name") : nullptr;
    return name != nullptr && name->kind == Arg::Str ? utf8(name->text) : std::string("?");
}

// The sheets a render or preview draws: its workbook's, or its one sheet.
std::vector<std::shared_ptr<Object>> pages_of(const std::shared_ptr<Object>& render) {
    std::vector<std::shared_ptr<Object>> pages;
    if (Arg* workbook = bag_find(render, "Workbook")) {
        Arg* sheets = workbook->kind == Arg::Object ? bag_find(workbook->object, "Worksheets") : nullptr;
        if (sheets != nullptr) pages = Elements(sheets->object).all();
    } else if (Arg* sheet = bag_find(render, "Worksheet")) {
        if (sheet->kind == Arg::Object) pages.push_back(sheet->object);
    }
    return pages;
}

// A new render or preview over its sheet or workbook and its options.
void make_render(Call& call, const char* source) {
    call.result = Arg::of_object(new_instance(call.member.cls->managed));
    bag_store(call.result.object, source, call.args.at(0));
    bag_store(call.result.object, "Options", call.args.at(1));
}

void page_count(Call& call) { call.result = Arg::of_int(int64_t(pages_of(call.self).size())); }

bool page_in_range(const std::vector<std::shared_ptr<Object>>& pages, const Arg& index) {
    if (index.integer >= 0 && index.integer < int64_t(pages.size())) return true;
    raise_managed("System.ArgumentOutOfRangeException",
                  "Specified argument was out of the range of valid values. (Parameter 'pageIndex')");
    return false;
}

// The image of the pages from `first` to `last` (inclusive).
std::string image_of(const std::vector<std::shared_ptr<Object>>& pages, size_t first, size_t last, bool tiff) {
    std::string data = tiff ? std::string(kTiff, 4) : std::string(kPng);
    data += "\nzaviz stand-in image\n";
    for (size_t page = first; page <= last && page < pages.size(); ++page)
        data += "page " + std::to_string(page) + " of " + std::to_string(pages.size()) + ": " +
                sheet_name(pages[page]) + "\n";
    return data;
}

void write_file(const Arg& file_name, const std::string& data) {
    std::string path;
    if (!file_path(file_name, path)) return;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(data.data(), std::streamsize(data.size())))
        raise_managed("System.IO.IOException", "Could not write the file '" + path + "'.");
}

// Renders to a file or a stream (`target`), one page (`index`, when given)
// or all of them.
void render(Call& call, const Arg* index, const Arg& target, bool to_file, bool tiff) {
    const auto pages = pages_of(call.self);
    size_t first = 0, last = pages.empty() ? 0 : pages.size() - 1;
    if (index != nullptr) {
        if (!page_in_range(pages, *index)) return;
        first = last = size_t(index->integer);
    }
    const std::string data = image_of(pages, first, last, tiff);
    if (to_file)
        write_file(target, data);
    else
        write_stream(target, data);
}

void page_size(Call& call) {
    if (!page_in_range(pages_of(call.self), call.args.at(0))) return;
    Value width, height;
    width.kind = height.kind = Value::Float;
    width.real = 8.5;
    height.real = 11.0;
    call.result = Arg::of_object(new_generic_array(kPageSize, {width, height}));
}

void make_sheet_set(Call& call) {
    const std::vector<Value> items = items_given(call.args.at(0));
    call.result = Arg::of_object(new_instance(kSheetSet));
    std::u16string listed;
    for (const Value& item : items) listed += (listed.empty() ? u"" : u",") + u16(std::to_string(item.integer));
    bag_store(call.result.object, "Sheets", Arg::of_str(listed));
}

void named_sheet_set(Call& call, const char* name) {
    call.result = Arg::of_object(new_instance(kSheetSet));
    bag_store(call.result.object, "Kind", Arg::of_str(u16(name)));
}

const bool registered = [] {
    add_behaviour("SheetRender.ctor_000_SheetRender", [](Call& call) { make_render(call, "Worksheet"); });
    add_behaviour("SheetPrintingPreview.ctor_000_SheetPrintingPreview",
                  [](Call& call) { make_render(call, "Worksheet"); });
    add_behaviour("WorkbookRender.ctor_000_WorkbookRender", [](Call& call) { make_render(call, "Workbook"); });
    add_behaviour("WorkbookPrintingPreview.ctor_000_WorkbookPrintingPreview",
                  [](Call& call) { make_render(call, "Workbook"); });
    for (const char* member : {"SheetRender.get_PageCount", "WorkbookRender.get_PageCount",
                               "SheetPrintingPreview.get_EvaluatedPageCount",
                               "WorkbookPrintingPreview.get_EvaluatedPageCount"})
        add_behaviour(member, page_count);
    add_behaviour("SheetRender.get_PageScale", [](Call& call) {
        call.result.kind = Arg::Float;
        call.result.real = 1.0;
    });
    add_behaviour("SheetRender.call_000_GetPageSizeInch", page_size);
    add_behaviour("WorkbookRender.call_000_GetPageSizeInch", page_size);

    add_behaviour("SheetRender.call_000_ToImage",
                  [](Call& call) { render(call, &call.args.at(0), call.args.at(1), true, false); });
    add_behaviour("SheetRender.call_001_ToImage",
                  [](Call& call) { render(call, &call.args.at(0), call.args.at(1), false, false); });
    add_behaviour("SheetRender.call_000_ToTiff", [](Call& call) { render(call, nullptr, call.args.at(0), false, true); });
    add_behaviour("SheetRender.call_001_ToTiff", [](Call& call) { render(call, nullptr, call.args.at(0), true, true); });
    add_behaviour("WorkbookRender.call_000_ToImage",
                  [](Call& call) { render(call, nullptr, call.args.at(0), false, false); });
    add_behaviour("WorkbookRender.call_001_ToImage",
                  [](Call& call) { render(call, nullptr, call.args.at(0), true, false); });
    add_behaviour("WorkbookRender.call_002_ToImage",
                  [](Call& call) { render(call, &call.args.at(0), call.args.at(1), true, false); });
    add_behaviour("WorkbookRender.call_003_ToImage",
                  [](Call& call) { render(call, &call.args.at(0), call.args.at(1), false, false); });

    add_behaviour("SheetSet.ctor_000_SheetSet", make_sheet_set);
    add_behaviour("SheetSet.getsa_Active", [](Call& call) { named_sheet_set(call, "Active"); });
    add_behaviour("SheetSet.getsa_Visible", [](Call& call) { named_sheet_set(call, "Visible"); });
    add_behaviour("SheetSet.getsa_All", [](Call& call) { named_sheet_set(call, "All"); });

    add_behaviour("RenderingFont.ctor_000_RenderingFont", [](Call& call) {
        call.result = Arg::of_object(new_instance(call.member.cls->managed));
        bag_store(call.result.object, "Name", call.args.at(0));
        bag_store(call.result.object, "Size", call.args.at(1));
    });
    add_behaviour("RenderingWatermark.ctor_000_RenderingWatermark", [](Call& call) {
        call.result = Arg::of_object(new_instance(call.member.cls->managed));
        bag_store(call.result.object, "Text", call.args.at(0));
        bag_store(call.result.object, "Font", call.args.at(1));
    });
    add_behaviour("RenderingWatermark.ctor_001_RenderingWatermark", [](Call& call) {
        call.result = Arg::of_object(new_instance(call.member.cls->managed));
        bag_store(call.result.object, "Image", call.args.at(0));
    });


    return true;
}();

}  // namespace
}  // namespace standin
