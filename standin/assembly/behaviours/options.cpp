// The real behaviours of the stand-in's load and save options, settings,
// font sources and format detection (a getter typed as a callback
// interface answers in kind: the stand-in's own implementation of it, made
// on first read and kept; a stored None reads back as None):
//
// - The option constructors that take a format (or a flag) keep it in the
//   property it sets; StreamProviderOptions keeps its loading type and
//   default path; the font sources keep their path, folder or bytes (a
//   copy: the caller's buffer is released after the call) and their type.
// - A stored stream reads back as what was stored: a Python stream as the
//   same Python object.
// - FontConfigs keeps its two static settings for the process.
// - ZavizDataTableFactory.get_instance (int values, vertical) gives a data
//   table over those values: its indexer answers an item or "out of range",
//   count, before_first and next walk its rows.
// - FileFormatUtil.detect_file_format reads the first bytes of the stream
//   (through the stream callbacks for a Python stream) or of the file and
//   tells the format by its magic bytes. Paths and passwords are taken as
//   given and never put into a message (the members with a password log
//   their arguments as <hidden>); the stand-in walks and makes no folders
//   and writes no file here.
#include <cstring>
#include <fstream>

#include "assembly/behaviours/behaviours.h"
#include "assembly/core/pyclient.h"
#include "assembly/generic/arrays.h"

namespace standin {
namespace {

// ------------------------------------------------------------ constructors
// A constructor that keeps its arguments in the properties they set.
void add_keeping_ctor(const std::string& key, const std::string& managed,
                      std::vector<std::string> properties, std::vector<std::pair<std::string, Arg>> fixed = {}) {
    add_behaviour(key, [managed, properties, fixed](Call& call) {
        auto object = new_instance(managed);
        for (size_t i = 0; i < properties.size() && i < call.args.size(); ++i)
            bag_store(object, properties[i], call.args[i]);
        for (const auto& item : fixed) bag_store(object, item.first, item.second);
        call.result = Arg::of_object(object);
    });
}

// ------------------------------------------------------------ FontConfigs
// ------------------------------------------------------------- data table
const char* const kTable = "Vornal.Daror.Standin.ZavizDataTable";

int64_t count_of(const std::shared_ptr<Object>& table) {
    Arg* count = bag_find(table, "Count");
    return count != nullptr && count->kind == Arg::Int ? count->integer : 0;
}

void new_table(Call& call) {
    const std::vector<Value> items = items_given(call.args.at(0));
    declare_type(kTable, "System.Object", {"Vornal.Daror.IZavizDataTable"});
    auto table = new_instance(kTable);
    for (size_t i = 0; i < items.size(); ++i)
        bag_store(table, "Item" + std::to_string(i), Arg::of_int(items[i].integer));
    bag_store(table, "Count", Arg::of_int(int64_t(items.size())));
    bag_store(table, "Row", Arg::of_int(-1));
    call.result = Arg::of_object(table);
}

void table_item(Call& call) {
    const int64_t index = indexed(call, count_of(call.self));
    if (index >= 0) call.result = *bag_find(call.self, "Item" + std::to_string(index));
}

void table_next(Call& call) {
    Arg* row = bag_find(call.self, "Row");
    const int64_t next = (row != nullptr ? row->integer : -1) + 1;
    bag_store(call.self, "Row", Arg::of_int(next));
    call.result = Arg::of_bool(next < count_of(call.self));
}

// ------------------------------------------------------ format detection
const char* const kFormatInfo = "Vornal.Daror.FileFormatInfo";

// FileFormatType and LoadFormat values by magic bytes.
struct Magic {
    const char* bytes;
    size_t length;
    int file_format;
    int load_format;
};
const Magic kMagics[] = {
    {"PK\x03\x04", 4, 6, 6},                          // XLSX
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8, 5, 5},    // EXCEL_97_TO_2003
    {"<html", 5, 12, 12},                             // HTML
    {"<?xml", 5, 51, 51},                             // XML
};

void detected(Call& call, const std::string& head) {
    int file_format = 255, load_format = 255;  // UNKNOWN
    for (const Magic& magic : kMagics)
        if (head.compare(0, magic.length, std::string(magic.bytes, magic.length)) == 0) {
            file_format = magic.file_format;
            load_format = magic.load_format;
            break;
        }
    auto info = new_instance(kFormatInfo);
    bag_store(info, "FileFormatType", Arg::of_int(file_format));
    bag_store(info, "LoadFormat", Arg::of_int(load_format));
    bag_store(info, "IsEncrypted", Arg::of_bool(false));
    bag_store(info, "IsProtectedByRMS", Arg::of_bool(false));
    call.result = Arg::of_object(info);
}

void detect_stream(Call& call) {
    const Arg& stream = call.args.at(0);
    uint8_t buffer[8];
    int32_t read = 0;
    if (stream.kind == Arg::Python) {
        read = read_python_stream(stream.python->get(), buffer, sizeof buffer);
        if (read < 0) {
            call.failed = true;  // the stream's Python error stays pending
            return;
        }
    } else if (auto managed = std::dynamic_pointer_cast<Stream>(stream.object)) {
        read = managed->read(buffer, sizeof buffer);
    } else {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'stream')");
        call.failed = true;
        return;
    }
    detected(call, std::string(reinterpret_cast<char*>(buffer), size_t(read)));
}

void detect_file(Call& call) {
    const Arg& path = call.args.at(0);
    if (path.kind != Arg::Str) {
        raise_managed("System.ArgumentNullException", "Value cannot be null. (Parameter 'filePath')");
        call.failed = true;
        return;
    }
    if (refuse_null_character(path.text)) {
        call.failed = true;
        return;
    }
    std::ifstream file(utf8(path.text), std::ios::binary);
    if (!file) {
        raise_managed("System.IO.FileNotFoundException", "Could not find the file.");  // never the path
        call.failed = true;
        return;
    }
    char buffer[8];
    file.read(buffer, sizeof buffer);
    detected(call, std::string(buffer, size_t(file.gcount())));
}

const bool registered = [] {
    // Constructors that keep a format or a flag.
    for (const char* name : {"LoadOptions", "TxtLoadOptions", "HtmlLoadOptions", "OdsLoadOptions", "XmlLoadOptions"})
        add_keeping_ctor(std::string(name) + ".ctor_001_" + name, std::string("Vornal.Daror.") + name, {"LoadFormat"});
    for (const char* name : {"XpsSaveOptions", "ImageSaveOptions", "SvgSaveOptions", "OoxmlSaveOptions", "XlsSaveOptions",
                             "XlsbSaveOptions", "SpreadsheetML2003SaveOptions", "OdsSaveOptions", "TxtSaveOptions",
                             "HtmlSaveOptions"})
        add_keeping_ctor(std::string(name) + ".ctor_001_" + name, std::string("Vornal.Daror.") + name, {"SaveFormat"});
    for (const char* name : {"PptxSaveOptions", "DocxSaveOptions"})
        add_keeping_ctor(std::string(name) + ".ctor_001_" + name, std::string("Vornal.Daror.") + name, {"SaveAsImage"});
    add_keeping_ctor("StreamProviderOptions.ctor_000_StreamProviderOptions", "Vornal.Daror.StreamProviderOptions",
                     {"ResourceLoadingType", "DefaultPath"});
    add_keeping_ctor("FileFontSource.ctor_000_FileFontSource", "Vornal.Daror.FileFontSource", {"FilePath"},
                     {{"Type", Arg::of_int(0)}});
    add_keeping_ctor("FolderFontSource.ctor_000_FolderFontSource", "Vornal.Daror.FolderFontSource",
                     {"FolderPath", "ScanSubFolders"}, {{"Type", Arg::of_int(1)}});
    add_keeping_ctor("MemoryFontSource.ctor_000_MemoryFontSource", "Vornal.Daror.MemoryFontSource", {"FontData"},
                     {{"Type", Arg::of_int(2)}});

    add_static_setting("FontConfigs", "DefaultFontName", Arg::of_str(u"Calibri"));
    add_static_setting("FontConfigs", "PreferSystemFontSubstitutes", Arg::of_bool(false));

    add_behaviour("ZavizDataTableFactory.call_001_GetInstance", new_table);
    add_behaviour("IZavizDataTable.btp_SqGetItem", table_item);
    add_behaviour("IZavizDataTable.get_Count", [](Call& call) { call.result = Arg::of_int(count_of(call.self)); });
    add_behaviour("IZavizDataTable.call_000_BeforeFirst",
                  [](Call& call) { bag_store(call.self, "Row", Arg::of_int(-1)); });
    add_behaviour("IZavizDataTable.call_000_Next", table_next);

    add_behaviour("FileFormatUtil.call_000_DetectFileFormat", detect_stream);
    add_behaviour("FileFormatUtil.call_001_DetectFileFormat", detect_stream);
    add_behaviour("FileFormatUtil.call_002_DetectFileFormat", detect_file);
    add_behaviour("FileFormatUtil.call_003_DetectFileFormat", detect_file);
    return true;
}();

}  // namespace
}  // namespace standin
