// The real behaviours of the stand-in's workbook: a workbook holds its
// worksheets (one, "Sheet1", to begin with), they can be added, reached by
// index and by name, and the workbook is saved to a file or a stream and
// opened again from one, in a simple text format of the stand-in's own:
//
//   zaviz stand-in workbook 1
//   workbook FileName s:book.txt        the workbook's simple properties,
//   settings Author s:Jane              its settings' and, after each
//   sheet                               "sheet" line, that sheet's:
//   sheet Name s:Sheet1                 b: bool, i: integer, f: float,
//                                       s: text (\\ and \n escaped).
//
// Everything else a workbook, its settings and its sheets are asked is the
// property bag's. The stand-in writes only the file it is given.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "behaviours.h"
#include "cell_store.h"

namespace standin {
namespace {

// Workbook state lives in property bags: a workbook's bag holds its sheet collection under
// "Worksheets" and its settings under "Settings", and a sheet's bag holds its name. Constructors
// build a workbook through new_workbook, which also enters it in a shared list of weak references;
// a sheet's workbook and index are found by searching that list. Saving reads the bags and cells
// into lines with serialize, and opening replays such lines into new objects with deserialize.
// Those two must change together, as must write_value and parse_value, or saved files stop
// loading.
const char* const kWorkbook = "Vornal.Daror.Workbook";
const char* const kSettings = "Vornal.Daror.WorkbookSettings";
const char* const kSheets = "Vornal.Daror.WorksheetCollection";
const char* const kSheet = "Vornal.Daror.Worksheet";
const char* const kMagic = "zaviz stand-in workbook 1";

// The workbooks made so far, to find a sheet's workbook.
std::vector<std::weak_ptr<Object>>& workbooks() {
    // Weak references, so the list keeps no workbook alive; an entry whose workbook is gone locks
    // to null. Being a function-local static, it is built on first use.
    static std::vector<std::weak_ptr<Object>> all;
    return all;
}

// Gives empty Elements when the bag has no "Worksheets" entry.
Elements sheets_of(const std::shared_ptr<Object>& workbook) {
    Arg* found = bag_find(workbook, "Worksheets");
    return found != nullptr ? Elements(found->object) : Elements();
}

std::shared_ptr<Object> new_sheet(const std::u16string& name) {
    auto sheet = new_instance(kSheet);
    bag_store(sheet, "Name", Arg::of_str(name));
    return sheet;
}

// A null sheet, a missing name and a name that is not text all read as empty text, so callers can
// compare without checks.
std::u16string name_of(const std::shared_ptr<Object>& sheet) {
    Arg* name = sheet ? bag_find(sheet, "Name") : nullptr;
    return name != nullptr && name->kind == Arg::Str ? name->text : std::u16string();
}

// "Sheet<n>" with the smallest n from the count on that no sheet has.
std::u16string free_name(const Elements& sheets) {
    // Gaps below the count are not filled: with Sheet1 and Sheet3 the search starts at 3, finds it
    // taken and gives Sheet4. The loop ends because n sheets can take at most n of the first n + 1
    // candidates.
    const auto all = sheets.all();
    for (size_t n = all.size() + 1;; ++n) {
        const std::u16string name = u16("Sheet" + std::to_string(n));
        bool taken = false;
        for (const auto& sheet : all) taken = taken || name_of(sheet) == name;
        if (!taken) return name;
    }
}

// Pass false when the sheets come from elsewhere, as deserialize does; otherwise a loaded workbook
// would gain an extra "Sheet1".
std::shared_ptr<Object> new_workbook(bool with_sheet) {
    auto workbook = new_instance(kWorkbook);
    auto sheets = new_instance(kSheets);
    if (with_sheet) Elements(sheets).append(new_sheet(u"Sheet1"));
    bag_store(workbook, "Worksheets", Arg::of_object(sheets));
    auto& all = workbooks();
    // Drops entries of workbooks that are gone, so the list does not grow with each one ever made.
    // erase gives the next valid iterator, hence no increment in that branch.
    for (auto it = all.begin(); it != all.end();) it = it->expired() ? all.erase(it) : std::next(it);
    all.push_back(workbook);
    return workbook;
}

// ------------------------------------------------------------ the format
std::string escape(const std::string& text) {
    // The format is read line by line, so a raw newline in a text would split its record. The
    // backslash is doubled so that a literal backslash followed by n stays distinct from an
    // escaped newline.
    std::string out;
    for (char c : text) out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            // Reads the pair in one step, so C:\\new gives C:\new and no newline. A backslash
            // before any character but n yields that character; a lone one at the end is kept by
            // the other branch.
            out += text[++i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

// "<scope> <key> <kind>:<value>" for a value of a kind the file keeps
// (bool, int, float, str, DateTime ticks); nothing for the others.
void write_value(std::ostringstream& out, const std::string& scope, const std::string& key, const Arg& value) {
    // 17 significant digits bring any double back exactly, and the longest such text fits well
    // within 40 characters.
    char number[40];
    switch (value.kind) {
        case Arg::Bool: out << scope << ' ' << key << " b:" << value.integer << '\n'; break;
        case Arg::Int: out << scope << ' ' << key << " i:" << value.integer << '\n'; break;
        case Arg::Float:
            std::snprintf(number, sizeof number, "%.17g", value.real);
            out << scope << ' ' << key << " f:" << number << '\n';
            break;
        case Arg::Str: out << scope << ' ' << key << " s:" << escape(utf8(value.text)) << '\n'; break;
        // Written unsigned to match the strtoull in parse_value, so a value with its top bit set
        // survives the round trip.
        case Arg::DateTime: out << scope << ' ' << key << " d:" << uint64_t(value.integer) << '\n'; break;
        // Objects end up here, which is why serialize writes the sheets and settings itself
        // instead of relying on the workbook's bag.
        default: break;
    }
}

// The simple properties an object's bag holds, one line each.
void write_bag(std::ostringstream& out, const std::string& scope, const std::shared_ptr<Object>& object) {
    for (const auto& item : bag_items(object)) write_value(out, scope, item.first, item.second);
}

std::string serialize(const std::shared_ptr<Object>& workbook);
bool deserialize(const std::string& text, std::shared_ptr<Object>& workbook);

// ---------------------------------------------------------- behaviours
void open_file(Call& call) {
    std::string text;
    std::shared_ptr<Object> workbook;
    // The result is set only after both steps succeed, so a workbook left half filled by a bad
    // line is never handed out.
    if (read_file(call.args.at(0), text) && deserialize(text, workbook)) call.result = Arg::of_object(workbook);
}

void open_stream(Call& call) {
    std::string data;
    std::shared_ptr<Object> workbook;
    if (read_stream(call.args.at(0), data) && deserialize(data, workbook)) call.result = Arg::of_object(workbook);
}

void save_file(Call& call) {
    std::string path;
    if (!file_path(call.args.at(0), path)) return;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string data = serialize(call.self);
    // One test covers both a failed open and a failed write.
    if (!file || !file.write(data.data(), std::streamsize(data.size())))
        raise_managed("System.IO.IOException", "Could not write the file '" + path + "'.");
}

void save_stream(Call& call) { write_stream(call.args.at(0), serialize(call.self)); }

// Adds a sheet; the result is its index, or the sheet itself for a name.
void add_sheet(Call& call, bool named) {
    Elements sheets = list_of(call);
    if (!sheets) return;
    // Only a text argument of the named overload is used as the name; anything else gets a
    // generated one.
    const std::u16string name = named && call.args.at(0).kind == Arg::Str ? call.args.at(0).text : free_name(sheets);
    auto sheet = new_sheet(name);
    if (!named && !call.args.empty()) bag_store(sheet, "Type", call.args[0]);
    append_to(call, sheets, sheet);
    // Must follow append_to, replacing the index with the sheet for the named overload.
    if (named) call.result = Arg::of_object(sheet);
}

void remove_sheet(Call& call) {
    Elements sheets = list_of(call);
    if (!sheets) return;
    for (size_t i = 0; i < sheets.count(); ++i)
        if (call.args.at(0).kind == Arg::Str && name_of(sheets.at(i)) == call.args.at(0).text) {
            // Erasing shifts the later sheets down, so the loop stops at once; only the first
            // sheet of that name goes.
            sheets.erase(i);
            return;
        }
    raise_managed("System.ArgumentException", "There is no worksheet named '" + utf8(call.args.at(0).text) + "'.");
}

// The workbook that holds the sheet, and its place there.
std::shared_ptr<Object> workbook_of(const std::shared_ptr<Object>& sheet, int64_t* index) {
    // Leaves *index untouched when no live workbook holds the sheet, for example after its
    // removal. get_Index relies on this by starting from -1.
    for (const auto& weak : workbooks()) {
        auto workbook = weak.lock();
        const int64_t at = workbook ? sheets_of(workbook).index_of(sheet) : -1;
        if (at >= 0) {
            *index = at;
            return workbook;
        }
    }
    return nullptr;
}

// Runs during static initialisation, only for its registrations. Each key is the Python class
// name, a dot and the member, and must match exactly for the behaviour to be found.
const bool registered = [] {
    const auto fresh = [](Call& call) { call.result = Arg::of_object(new_workbook(true)); };
    add_behaviour("Workbook.ctor_000_Workbook", fresh);
    add_behaviour("Workbook.ctor_001_Workbook", [fresh](Call& call) {
        fresh(call);
        // fresh has to run first, since it makes the object this line stores into.
        bag_store(call.result.object, "FileFormat", call.args.at(0));
    });
    // Overloads sharing a behaviour differ only in later arguments, which open_file and
    // open_stream do not read; the same holds for the Save overloads below.
    add_behaviour("Workbook.ctor_002_Workbook", open_file);
    add_behaviour("Workbook.ctor_003_Workbook", open_stream);
    add_behaviour("Workbook.ctor_004_Workbook", open_file);
    add_behaviour("Workbook.ctor_005_Workbook", open_stream);
    for (const char* save : {"Workbook.call_000_Save", "Workbook.call_001_Save", "Workbook.call_002_Save"})
        add_behaviour(save, save_file);
    add_behaviour("Workbook.call_003_Save", save_stream);
    add_behaviour("Workbook.call_004_Save", save_stream);
    add_behaviour("WorksheetCollection.call_000_Get", element_at);
    add_behaviour("WorksheetCollection.call_001_Get", [](Call& call) { element_named(call, "Name"); });
    add_behaviour("WorksheetCollection.call_000_Add", [](Call& call) { add_sheet(call, false); });
    add_behaviour("WorksheetCollection.call_001_Add", [](Call& call) { add_sheet(call, false); });
    add_behaviour("WorksheetCollection.call_002_Add", [](Call& call) { add_sheet(call, true); });
    add_behaviour("WorksheetCollection.call_000_RemoveAt", remove_sheet);
    add_behaviour("Worksheet.get_Workbook", [](Call& call) {
        int64_t index = 0;
        call.result = Arg::of_object(workbook_of(call.self, &index));
    });
    add_behaviour("Worksheet.get_Index", [](Call& call) {
        int64_t index = -1;
        workbook_of(call.self, &index);
        call.result = Arg::of_int(index);
    });
    return true;
}();

// -------------------------------------------------------- the format
std::string serialize(const std::shared_ptr<Object>& workbook) {
    std::ostringstream out;
    out << kMagic << '\n';
    write_bag(out, "workbook", workbook);
    // A workbook whose settings were never stored gets no settings lines.
    if (Arg* settings = bag_find(workbook, "Settings"))
        write_bag(out, "settings", settings->object);
    // Order matters: a "sheet" line opens a sheet, and the property and cell lines after it belong
    // to that sheet until the next one.
    for (const auto& sheet : sheets_of(workbook).all()) {
        out << "sheet\n";
        write_bag(out, "sheet", sheet);
        // The key joins row and column with a colon: the integer 5 at row 0, column 2 becomes
        // "cell 0:2 i:5".
        for (const CellValue& cell : sheet_cells(sheet))
            write_value(out, "cell", std::to_string(cell.row) + ":" + std::to_string(cell.column), cell.value);
    }
    return out.str();
}

bool parse_value(const std::string& text, Arg& value) {
    // Needs the kind letter and the colon; "s:" alone is valid and gives empty text.
    if (text.size() < 2 || text[1] != ':') return false;
    const std::string body = text.substr(2);
    switch (text[0]) {
        case 'b': value = Arg::of_bool(body == "1"); return true;
        // strtoll gives 0 for a body that is no number, so such a line loads as 0 and is not
        // refused.
        case 'i': value = Arg::of_int(std::strtoll(body.c_str(), nullptr, 10)); return true;
        case 'f':
            value = Arg();
            value.kind = Arg::Float;
            value.real = std::strtod(body.c_str(), nullptr);
            return true;
        case 's': value = Arg::of_str(u16(unescape(body))); return true;
        case 'd':
            value = Arg::of_int(int64_t(std::strtoull(body.c_str(), nullptr, 10)));
            // of_int marks the value as Int, so the kind is changed afterwards.
            value.kind = Arg::DateTime;
            return true;
        default: return false;
    }
}

bool deserialize(const std::string& text, std::shared_ptr<Object>& workbook) {
    std::istringstream in(text);
    std::string line;
    // The first line must match exactly, and is checked before any workbook is made.
    if (!std::getline(in, line) || line != kMagic) {
        raise_managed("Vornal.Daror.ZavizException", "The file is not a workbook of the stand-in.");
        return false;
    }
    workbook = new_workbook(false);
    Elements sheets = sheets_of(workbook);
    std::shared_ptr<Object> settings;
    while (std::getline(in, line)) {
        if (line == "sheet") {
            sheets.append(new_instance(kSheet));
            continue;
        }
        // Only the first two spaces split the line, so a value may contain spaces but a key may
        // not. In "workbook FileName s:my book.txt" they are at 8 and 17, giving the key FileName
        // and the value "s:my book.txt". An empty line has none and is refused.
        const size_t first = line.find(' '), second = line.find(' ', first + 1);
        Arg value;
        if (first == std::string::npos || second == std::string::npos || !parse_value(line.substr(second + 1), value)) {
            raise_managed("Vornal.Daror.ZavizException", "Unreadable line in the workbook: " + line);
            return false;
        }
        const std::string scope = line.substr(0, first), key = line.substr(first + 1, second - first - 1);
        if (scope == "workbook") {
            bag_store(workbook, key, value);
        } else if (scope == "settings") {
            // Made on the first settings line and reused for the rest.
            if (!settings) {
                settings = new_instance(kSettings);
                bag_store(workbook, "Settings", Arg::of_object(settings));
            }
            bag_store(settings, key, value);
        } else if (scope == "sheet" && sheets.count() > 0) {
            bag_store(sheets.at(sheets.count() - 1), key, value);
        } else if (scope == "cell" && sheets.count() > 0 && key.find(':') != std::string::npos) {
            // strtoll stops at the colon: "3:12" gives row 3, and the second call, starting just
            // past the colon, gives column 12.
            const int64_t row = std::strtoll(key.c_str(), nullptr, 10);
            const int64_t column = std::strtoll(key.c_str() + key.find(':') + 1, nullptr, 10);
            put_sheet_cells(sheets.at(sheets.count() - 1), {{row, column, value}});
        } else {
            // Reached by an unknown scope, a cell key without a colon, and a sheet or cell line
            // that comes before any "sheet" line.
            raise_managed("Vornal.Daror.ZavizException", "Unreadable line in the workbook: " + line);
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace standin
