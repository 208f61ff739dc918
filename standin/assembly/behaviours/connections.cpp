// The real behaviours of the stand-in's external connections, query tables,
// JSON utility, workbook metadata, SQL-script and ODS options, beside the
// property bag (classes.h):
//
// - a workbook's data connections: one database, one data model and one
//   web query connection, found by their ids as well; its data mashup holds
//   a formula and a formula function;
// - the JSON utility: an export gives a JSON text of its own naming what it
//   was given, an import an int array (first row, first column, rows,
//   columns);
// - workbook metadata, opened from and saved to a file of its own by name
//   or through a stream:
//
//     zaviz stand-in metadata 1
//     property Title s:Plans            its document properties, kept as
//     property Pages i:3                they were read and written back
//
//   A stream is read whole during the call; nothing of it is kept.
// - ODS cell fields added to their collection;
// - the setters of connection strings, commands, URLs, formulas, SQL names
//   and passwords keep their arguments out of the call log.
//
// The stand-in opens no connection, fetches nothing, runs no SQL and writes
// only the files it is given.
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "assembly/behaviours/behaviours.h"
#include "assembly/generic/arrays.h"

namespace standin {
namespace {

const char* const kConnections = "Vornal.Daror.ExternalConnections.ExternalConnectionCollection";
const char* const kFormulas = "Vornal.Daror.QueryTables.PowerQueryFormulaCollection";
const char* const kCellField = "Vornal.Daror.Ods.OdsCellField";
const char* const kIntArray = "A4A29720";
const char* const kMetadataMagic = "zaviz stand-in metadata 1";
const char* const kMetadataLines = "standin:MetadataLines";  // the bag key of the lines read

std::shared_ptr<Object> with_properties(const char* type, std::initializer_list<std::pair<const char*, Arg>> values) {
    auto object = new_instance(type);
    for (const auto& value : values) bag_store(object, value.first, value.second);
    return object;
}

std::shared_ptr<Object> data_connections() {
    auto list = new_instance(kConnections);
    const char* const kinds[] = {"DBConnection", "DataModelConnection", "WebQueryConnection"};
    const char* const names[] = {"Orders", "Model", "Prices"};
    const int64_t types[] = {1, 102, 4};  // ODBC_BASED_SOURCE, WORKSHEET_DATA_MODEL, WEB_QUERY
    for (int i = 0; i < 3; ++i)
        Elements(list).append(with_properties(
            ("Vornal.Daror.ExternalConnections." + std::string(kinds[i])).c_str(),
            {{"Id", Arg::of_int(i + 1)}, {"ConnectionId", Arg::of_int(i + 1)}, {"Name", Arg::of_str(u16(names[i]))},
             {"Type", Arg::of_int(types[i])}}));
    return list;
}

std::shared_ptr<Object> formulas() {
    auto list = new_instance(kFormulas);
    Elements(list).append(with_properties("Vornal.Daror.QueryTables.PowerQueryFormula", {{"Name", Arg::of_str(u"Query1")}}));
    Elements(list).append(
        with_properties("Vornal.Daror.QueryTables.PowerQueryFormulaFunction", {{"Name", Arg::of_str(u"Function1")}}));
    return list;
}

void connection_by_id(Call& call) {
    for (const auto& item : Elements(call.self).all()) {
        Arg* id = item ? bag_find(item, "Id") : nullptr;
        if (id != nullptr && id->kind == Arg::Int && id->integer == call.args.at(0).integer) {
            call.result = Arg::of_object(item);
            return;
        }
    }
}

// ------------------------------------------------------------------ JSON
std::string json_text(const Arg& arg) {
    return arg.kind == Arg::Object ? "\"" + arg.object->type()->full_name + "\"" : "null";
}

void export_range(Call& call) {
    call.result = Arg::of_str(u16("[{\"range\": " + json_text(call.args.at(0)) + ", \"options\": " +
                                  json_text(call.args.at(1)) + "}]"));
}

void import_data(Call& call) {
    const bool data = call.args.at(0).kind == Arg::Str && !call.args[0].text.empty();
    std::vector<Value> area = {Value::of_int(call.args.at(2).integer), Value::of_int(call.args.at(3).integer),
                               Value::of_int(data ? 1 : 0), Value::of_int(data ? 1 : 0)};
    call.result = Arg::of_object(new_generic_array(kIntArray, std::move(area)));
}

// -------------------------------------------------------------- metadata
bool parse_metadata(const std::string& text, std::string& lines) {
    std::istringstream in(text);
    std::string line;
    bool readable = std::getline(in, line) && line == kMetadataMagic;
    std::ostringstream kept;
    while (readable && std::getline(in, line)) {
        const size_t name = line.find(' '), value = line.find(' ', name + 1);
        readable = line.compare(0, 9, "property ") == 0 && value != std::string::npos && value > name + 1 &&
                   line.size() > value + 2 && line[value + 2] == ':';
        kept << line << '\n';
    }
    if (!readable) {
        raise_managed("Vornal.Daror.ZavizException", "The file is no workbook metadata of the stand-in.");
        return false;
    }
    lines = kept.str();
    return true;
}

void open_metadata(Call& call, const std::string& text) {
    std::string lines;
    if (!parse_metadata(text, lines)) return;
    auto metadata = new_instance(call.member.cls->managed);
    bag_store(metadata, kMetadataLines, Arg::of_str(u16(lines)));
    bag_store(metadata, "Options", call.args.at(1));
    call.result = Arg::of_object(metadata);
}

void metadata_from_file(Call& call) {
    std::string text;
    if (read_file(call.args.at(0), text)) open_metadata(call, text);
}

void metadata_from_stream(Call& call) {
    std::string text;
    if (read_stream(call.args.at(0), text)) open_metadata(call, text);
}

std::string metadata_text(const std::shared_ptr<Object>& metadata) {
    Arg* lines = bag_find(metadata, kMetadataLines);
    return std::string(kMetadataMagic) + "\n" + (lines != nullptr ? utf8(lines->text) : std::string());
}

void save_metadata_file(Call& call) {
    std::string path;
    if (!file_path(call.args.at(0), path)) return;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string data = metadata_text(call.self);
    if (!file || !file.write(data.data(), std::streamsize(data.size())))
        raise_managed("System.IO.IOException", "Could not write the file '" + path + "'.");
}

// ---------------------------------------------------------- ODS, saving
void add_cell_field(Call& call) {
    append_new(call, kCellField, {"Row", "Column", "FieldType", "CustomFormat"});
}

const bool registered = [] {
    add_behaviour("Workbook.get_DataConnections",
                  [](Call& call) { made_once(call, "DataConnections", data_connections); });
    add_behaviour("ExternalConnectionCollection.call_000_GetExternalConnectionById", connection_by_id);
    add_behaviour("DataMashup.get_PowerQueryFormulas",
                  [](Call& call) { made_once(call, "PowerQueryFormulas", formulas); });
    add_behaviour("JsonUtility.call_000_ExportRangeToJson", export_range);
    add_behaviour("JsonUtility.call_001_ExportRangeToJson", export_range);
    add_behaviour("JsonUtility.call_000_ImportData", import_data);
    add_behaviour("MetadataOptions.ctor_000_MetadataOptions", [](Call& call) {
        call.result = Arg::of_object(with_properties(call.member.cls->managed, {{"MetadataType", call.args.at(0)}}));
    });
    add_behaviour("WorkbookMetadata.ctor_000_WorkbookMetadata", metadata_from_file);
    add_behaviour("WorkbookMetadata.ctor_001_WorkbookMetadata", metadata_from_stream);
    add_behaviour("WorkbookMetadata.call_000_Save", save_metadata_file);
    add_behaviour("WorkbookMetadata.call_001_Save",
                  [](Call& call) { write_stream(call.args.at(0), metadata_text(call.self)); });
    add_behaviour("OdsCellFieldCollection.call_000_Add", add_cell_field);
    return true;
}();

}  // namespace
}  // namespace standin
