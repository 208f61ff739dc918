// The real behaviours of the stand-in's workbook: a workbook holds its
// worksheets (one, "Sheet1", to begin with), they can be added, reached by
// index and by name, and the workbook is saved to a file or a stream and
// opened again from one, in a simple text format of the stand-in's own:
//
//   zaviz stand-in workbook 1
//   workbook FileName s:book.txt        the workbook's simple properties,
//   settings Author s:Jane              its settings' and, after each
//   sheet                               "sheet" line, that sheet's, then
//   sheet Name s:Sheet1                 the sheet's cells that hold a
//   cell 0:2 m:-1.250                   value, by row and column, each
//   cell 1:2 i:7                        followed by the text of its
//   formula 1:2 s:=A1*2                 formula where it has one (a cell
//   formula 2:2 s:=A2                   that holds a formula alone has
//                                       only its "formula" line)
//
// A file without "formula" lines, as every file saved before formulas were
// kept, holds cells without formulas. A place is inside the sheet (rows 0
// to 1048575, columns 0 to 16383), as every cell is, and has one line, or
// its "cell" line followed at once by its "formula" line: a file that
// places a cell otherwise, as no save writes it, is refused as unreadable.
// So is a file holding any other line no save writes: a property's second
// line, a key that is empty or names a child object (the workbook's
// "Worksheets" or "Settings", a sheet's "Daror", any property whose getter
// answers an object), a number (a place's as well) in a form the writer
// never gives it (a space, a "+", a "-" before 0 or where its kind has no
// sign, a leading zero, a float other than as its "%.17g": "0.1", "1e5" or
// a hex float, a DateTime's offset of 0) or outside its kind's range (a
// 64-bit integer, a Char's 0 to 65535, a DateTime's ticks up to 9999-12-31
// 23:59:59.9999999).
//
// A value is its kind's letter and its text: b: bool (0, 1), i: integer,
// f: float ("%.17g", inf included; a NaN as "nan:" and the 16 hex digits of
// its bits, so that its sign and payload are kept; older files' "nan" and
// "-nan" are read too), s: text, c: a Char (its UTF-16 unit), d: DateTime
// (the value with its kind bits, then ",<offset ticks>" where its record
// carries an offset), m: System.Decimal (its digits, the scale's places
// after a point, "-" for the sign bit), t: TimeSpan (ticks), g: Guid, k:
// Color (the record's bytes in hex), x: byte[] (hex). A value given as any
// value that the stand-in keeps as the Python object the write table builds
// of it is written as its managed value (m:, t:, and u: for a Guid kept as
// a UUID) and read back as such an object again. Text is UTF-8 with \\,
// \n, \r and \t escaped and every other control character and every UTF-16
// unit that is no half of a pair written as \uXXXX, so that a line holds
// one value whatever its text.
//
// A cell keeps every value of those kinds and its formula's text (escaped
// as a text value is), and nothing else: saving a workbook one of whose
// cells holds another value (a managed object, a list) raises
// ZavizException naming the cell and writes nothing. Of the
// properties, those of the other kinds (the child objects: styles, charts,
// tables) are not kept. Everything else a workbook, its settings and its
// sheets are asked is the property bag's. The stand-in writes only the file
// it is given.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <map>
#include <sstream>

#include "assembly/behaviours/behaviours.h"
#include "assembly/behaviours/cell_store.h"
#include "assembly/core/pyclient.h"

namespace standin {
namespace {

const char* const kWorkbook = "Vornal.Daror.Workbook";
const char* const kSettings = "Vornal.Daror.WorkbookSettings";
const char* const kSheets = "Vornal.Daror.WorksheetCollection";
const char* const kSheet = "Vornal.Daror.Worksheet";
const char* const kMagic = "zaviz stand-in workbook 1";
// DateTime's last tick (9999-12-31 23:59:59.9999999) and the bits of its
// ticks below its kind's two.
constexpr int64_t kMaxTicks = 3155378975999999999;
constexpr uint64_t kTicksMask = (uint64_t(1) << 62) - 1;

// The workbooks alive, to find a sheet's workbook: each is listed by an
// attachment of its own, which takes it off the list when the workbook goes.
using Workbooks = std::list<std::weak_ptr<Object>>;
Workbooks& workbooks() {
    static auto* all = new Workbooks;  // outlives every object
    return *all;
}
struct Listed : Attachment {
    explicit Listed(Workbooks::iterator place) : place(place) {}
    ~Listed() override { workbooks().erase(place); }
    const Workbooks::iterator place;
};
const char kListed = 0;  // the key of the attachment that lists a workbook

Elements sheets_of(const std::shared_ptr<Object>& workbook) {
    Arg* found = bag_find(workbook, "Worksheets");
    return found != nullptr ? Elements(found->object) : Elements();
}

std::shared_ptr<Object> new_sheet(const std::u16string& name) {
    auto sheet = new_instance(kSheet);
    bag_store(sheet, "Name", Arg::of_str(name));
    return sheet;
}

std::u16string name_of(const std::shared_ptr<Object>& sheet) {
    Arg* name = sheet ? bag_find(sheet, "Name") : nullptr;
    return name != nullptr && name->kind == Arg::Str ? name->text : std::u16string();
}

// "Sheet<n>" with the smallest n from the count on that no sheet has.
std::u16string free_name(const Elements& sheets) {
    const auto all = sheets.all();
    for (size_t n = all.size() + 1;; ++n) {
        const std::u16string name = u16("Sheet" + std::to_string(n));
        bool taken = false;
        for (const auto& sheet : all) taken = taken || name_of(sheet) == name;
        if (!taken) return name;
    }
}

std::shared_ptr<Object> new_workbook(bool with_sheet) {
    auto workbook = new_instance(kWorkbook);
    auto sheets = new_instance(kSheets);
    if (with_sheet) Elements(sheets).append(new_sheet(u"Sheet1"));
    bag_store(workbook, "Worksheets", Arg::of_object(sheets));
    workbook->attach(&kListed, std::make_unique<Listed>(workbooks().insert(workbooks().end(), workbook)));
    return workbook;
}

// ------------------------------------------------------------ the format
void put_hex(std::string& out, const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
}

// The bytes that `text` spells in hex; false for anything else.
bool get_hex(const std::string& text, std::vector<uint8_t>& bytes) {
    if (text.size() % 2 != 0) return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char pair[3] = {text[i], text[i + 1], '\0'}, *end = nullptr;
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        bytes.push_back(static_cast<uint8_t>(std::strtoul(pair, &end, 16)));
    }
    return true;
}

bool is_high(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

std::string escape(const std::u16string& text) {
    std::string out;
    size_t plain = 0;  // the first unit not yet written
    char code[8];
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (is_high(unit) && i + 1 < text.size() && is_low(text[i + 1])) {
            ++i;
            continue;
        }
        const char* named = unit == u'\\'   ? "\\\\"
                            : unit == u'\n' ? "\\n"
                            : unit == u'\r' ? "\\r"
                            : unit == u'\t' ? "\\t"
                                            : nullptr;
        if (named == nullptr && unit >= 0x20 && unit != 0x7F && !is_high(unit) && !is_low(unit)) continue;
        out += utf8(text.substr(plain, i - plain));
        if (named == nullptr) std::snprintf(code, sizeof code, "\\u%04X", unsigned(unit));
        out += named != nullptr ? named : code;
        plain = i + 1;
    }
    return out + utf8(text.substr(plain));
}

// False for an escape that escape() does not write.
bool unescape(const std::string& text, std::u16string& out) {
    out.clear();
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        out += u16(plain);
        plain.clear();
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\': out += u'\\'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u': {
                std::vector<uint8_t> unit;
                if (i + 4 >= text.size()) return false;
                if (!get_hex(text.substr(i + 1, 4), unit) || unit.size() != 2) return false;
                out += static_cast<char16_t>(unit[0] << 8 | unit[1]);
                i += 4;
                break;
            }
            default: return false;
        }
    }
    out += u16(plain);
    return true;
}

// The file writes a number as its digits with no leading zero, after a '-'
// where it is below zero. The number of the digits alone of [begin, end) up
// to `limit`; false for any other text (a sign, a space, a leading zero, no
// digit) and past the limit.
bool parse_digits(const char* begin, const char* end, uint64_t limit, uint64_t& number) {
    number = 0;
    if (begin == end || (*begin == '0' && end - begin > 1)) return false;
    for (const char* at = begin; at != end; ++at) {
        const unsigned digit = unsigned(*at - '0');
        if (digit > 9 || digit > limit || number > (limit - digit) / 10) return false;
        number = number * 10 + digit;
    }
    return true;
}

// A signed 64-bit number ("-0" is no such text).
bool parse_signed(const char* begin, const char* end, int64_t& number) {
    const bool negative = begin != end && *begin == '-';
    uint64_t magnitude = 0;
    if (!parse_digits(begin + negative, end, negative ? uint64_t(1) << 63 : INT64_MAX, magnitude) ||
        (negative && magnitude == 0))
        return false;
    number = int64_t(negative ? 0 - magnitude : magnitude);
    return true;
}

// A float that is no NaN as the file writes it: "%.17g" in the "C" locale,
// whatever the process's, which reads back as the same bits (a NaN's is the
// "nan" or "-nan" of older files).
void float_text(double real, char (&number)[40]) {
    *std::to_chars(number, number + sizeof number - 1, real, std::chars_format::general, 17).ptr = '\0';
}

// A System.Decimal as its digits, with the scale's places after a point.
std::string decimal_text(const ClrDecimal& value) {
    unsigned __int128 mantissa = (static_cast<unsigned __int128>(value.hi) << 64) |
                                 (static_cast<unsigned __int128>(value.mid) << 32) | value.lo;
    const unsigned scale = (value.flags >> 16) & 0xFF;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + unsigned(mantissa % 10)));
        mantissa /= 10;
    } while (mantissa != 0);
    if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
    if (scale > 0) digits.insert(digits.size() - scale, 1, '.');
    return (value.flags & 0x80000000u ? "-" : "") + digits;
}

// The decimal_text of a System.Decimal: its whole part without a leading
// zero; false for any other text.
bool parse_decimal(const std::string& text, ClrDecimal& value) {
    const bool negative = !text.empty() && text[0] == '-';
    const size_t point = text.find('.'), whole = std::min(point, text.size()) - negative;
    if (whole == 0 || (whole > 1 && text[negative] == '0')) return false;
    unsigned __int128 mantissa = 0;
    unsigned scale = 0, digits = 0;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        if (i == point) continue;
        if (text[i] < '0' || text[i] > '9' || ++digits > 29) return false;
        mantissa = mantissa * 10 + unsigned(text[i] - '0');
        if (point != std::string::npos && i > point) ++scale;
    }
    if (digits == 0 || scale > 28 || (point != std::string::npos && scale == 0) || mantissa >> 96 != 0) return false;
    value.lo = uint32_t(mantissa);
    value.mid = uint32_t(mantissa >> 32);
    value.hi = uint32_t(mantissa >> 64);
    value.flags = (scale << 16) | (negative ? 0x80000000u : 0u);
    return true;
}

// How one value is written.
enum class Written { Yes, NotKept, Failed };

// "<kind>:<text>" of a value of a kind the file keeps; NotKept for any other
// value; Failed, with the text of the error taken, when a value held as a
// Python object could not be read as its managed value.
Written value_text(const Arg& value, std::string& text) {
    char number[40];
    switch (value.kind) {
        case Arg::Bool: text = value.integer ? "b:1" : "b:0"; return Written::Yes;
        case Arg::Int: text = "i:" + std::to_string(value.integer); return Written::Yes;
        case Arg::Float:
            if (std::isnan(value.real)) {  // its bits, payload and sign included
                uint64_t bits = 0;
                std::memcpy(&bits, &value.real, sizeof bits);
                std::snprintf(number, sizeof number, "nan:%016llx", static_cast<unsigned long long>(bits));
            } else {
                float_text(value.real, number);
            }
            text = std::string("f:") + number;
            return Written::Yes;
        case Arg::Str: text = "s:" + escape(value.text); return Written::Yes;
        case Arg::Char: text = "c:" + std::to_string(uint16_t(value.integer)); return Written::Yes;
        case Arg::DateTime:
            text = "d:" + std::to_string(uint64_t(value.integer)) +
                   (value.offset != 0 ? "," + std::to_string(value.offset) : std::string());
            return Written::Yes;
        case Arg::Guid:
        case Arg::Color:
        case Arg::Bytes:
            text = value.kind == Arg::Guid ? "g:" : value.kind == Arg::Color ? "k:" : "x:";
            put_hex(text, value.bytes.data(), value.bytes.size());
            return Written::Yes;
        case Arg::Variant: break;
        default: return Written::NotKept;
    }
    PyObject* object = value.python->get();
    bool read = false;
    switch (value.integer) {
        case kVariantDecimal: {
            ClrDecimal record{};
            read = read_decimal(object, &record);
            if (read) text = "m:" + decimal_text(record);
            break;
        }
        case kVariantTimeDelta: {
            int64_t ticks = 0;
            read = read_time_span(object, &ticks);
            if (read) text = "t:" + std::to_string(ticks);
            break;
        }
        case kVariantUuid: {
            ClrGuid guid{};
            read = read_guid(object, &guid);
            if (read) put_hex(text = "u:", guid.bytes, sizeof guid.bytes);
            break;
        }
        default: return Written::NotKept;
    }
    if (read) return Written::Yes;
    text = utf8(take_python_error_text());
    return Written::Failed;
}

// What a value the file does not keep is, for the refusal.
std::string kind_name(const Arg& value) {
    if (value.kind == Arg::Object) return "managed object (" + value.object->type()->full_name + ")";
    if (value.kind == Arg::Variant && (value.integer == kVariantList || value.integer == kVariantTuple)) return "list";
    return "value " + value.describe();
}

bool refuse(const std::string& place, const std::string& why) {
    raise_managed("Vornal.Daror.ZavizException", "The value of " + place + " cannot be saved: " + why);
    return false;
}

// The simple properties an object's bag holds, one line each; false after
// raising.
bool write_bag(std::string& out, const std::string& scope, const std::shared_ptr<Object>& object) {
    std::string text;
    for (const auto& item : bag_items(object)) {
        switch (value_text(item.second, text)) {
            case Written::Yes: out += scope + ' ' + item.first + ' ' + text + '\n'; break;
            case Written::NotKept: break;
            case Written::Failed: return refuse("the " + scope + "'s property " + item.first, text);
        }
    }
    return true;
}

bool serialize(const std::shared_ptr<Object>& workbook, std::string& out);
bool deserialize(const std::string& text, std::shared_ptr<Object>& workbook);

// ---------------------------------------------------------- behaviours
void open_file(Call& call) {
    std::string text;
    std::shared_ptr<Object> workbook;
    if (read_file(call.args.at(0), text) && deserialize(text, workbook)) call.result = Arg::of_object(workbook);
}

void open_stream(Call& call) {
    std::string data;
    std::shared_ptr<Object> workbook;
    if (read_stream(call.args.at(0), data) && deserialize(data, workbook)) call.result = Arg::of_object(workbook);
}

// A workbook that cannot be saved whole leaves the file or stream untouched.
void save_file(Call& call) {
    std::string path, data;
    if (!file_path(call.args.at(0), path) || !serialize(call.self, data)) return;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(data.data(), std::streamsize(data.size())))
        raise_managed("System.IO.IOException", "Could not write the file '" + path + "'.");
}

void save_stream(Call& call) {
    std::string data;
    if (serialize(call.self, data)) write_stream(call.args.at(0), data);
}

// Adds a sheet; the result is its index, or the sheet itself for a name.
void add_sheet(Call& call, bool named) {
    Elements sheets = list_of(call);
    if (!sheets) return;
    const std::u16string name = named && call.args.at(0).kind == Arg::Str ? call.args.at(0).text : free_name(sheets);
    auto sheet = new_sheet(name);
    if (!named && !call.args.empty()) bag_store(sheet, "Type", call.args[0]);
    append_to(call, sheets, sheet);
    if (named) call.result = Arg::of_object(sheet);
}

void remove_sheet(Call& call) {
    Elements sheets = list_of(call);
    if (!sheets) return;
    for (size_t i = 0; i < sheets.count(); ++i)
        if (call.args.at(0).kind == Arg::Str && name_of(sheets.at(i)) == call.args.at(0).text) {
            sheets.erase(i);
            return;
        }
    raise_managed("System.ArgumentException", "There is no worksheet named '" + utf8(call.args.at(0).text) + "'.");
}

// The workbook that holds the sheet, and its place there.
std::shared_ptr<Object> workbook_of(const std::shared_ptr<Object>& sheet, int64_t* index) {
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

const bool registered = [] {
    const auto fresh = [](Call& call) { call.result = Arg::of_object(new_workbook(true)); };
    add_behaviour("Workbook.ctor_000_Workbook", fresh);
    add_behaviour("Workbook.ctor_001_Workbook", [fresh](Call& call) {
        fresh(call);
        bag_store(call.result.object, "FileFormat", call.args.at(0));
    });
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
// False after raising: a cell holding a value of a kind the file does not
// keep is refused by its name.
bool serialize(const std::shared_ptr<Object>& workbook, std::string& out) {
    out = std::string(kMagic) + '\n';
    if (!write_bag(out, "workbook", workbook)) return false;
    if (Arg* settings = bag_find(workbook, "Settings"))
        if (!write_bag(out, "settings", settings->object)) return false;
    std::string text;
    for (const auto& sheet : sheets_of(workbook).all()) {
        out += "sheet\n";
        if (!write_bag(out, "sheet", sheet)) return false;
        for (const CellValue& cell : sheet_cells(sheet)) {
            const std::string place = std::to_string(cell.row) + ":" + std::to_string(cell.column);
            const Written written = cell.value.kind == Arg::Null ? Written::Yes : value_text(cell.value, text);
            if (written == Written::Yes) {
                if (cell.value.kind != Arg::Null) out += "cell " + place + " " + text + "\n";
                if (cell.formula.kind == Arg::Str) out += "formula " + place + " s:" + escape(cell.formula.text) + "\n";
                continue;
            }
            const std::string named =
                "cell " + cell_name(cell.row, cell.column) + " of the sheet '" + utf8(name_of(sheet)) + "'";
            return refuse(named,
                          written == Written::Failed ? text : "the file keeps no " + kind_name(cell.value) + ".");
        }
    }
    return true;
}

// The value that "<kind>:<text>" spells as the writer writes it; false for
// any other text (or when the Python object of a value held as one could
// not be built: its error is pending).
bool parse_value(const std::string& text, Arg& value) {
    if (text.size() < 2 || text[1] != ':') return false;
    const std::string body = text.substr(2);
    const char *start = body.c_str(), *stop = start + body.size();
    const auto held = [&](int32_t kind, PyObject* object) {
        if (object == nullptr) return false;
        value = Arg();
        value.kind = Arg::Variant;
        value.integer = kind;
        value.python = std::make_shared<PythonReference>(object, true);
        return true;
    };
    value = Arg();
    switch (text[0]) {
        case 'b':
            if (body != "0" && body != "1") return false;
            value = Arg::of_bool(body == "1");
            return true;
        case 'i': {
            int64_t number = 0;
            if (!parse_signed(start, stop, number)) return false;
            value = Arg::of_int(number);
            return true;
        }
        case 'f': {
            value.kind = Arg::Float;
            if (body.compare(0, 4, "nan:") == 0) {
                const std::string digits = body.substr(4);
                if (digits.size() != 16 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                    }))
                    return false;
                const uint64_t bits = std::strtoull(digits.c_str(), nullptr, 16);
                std::memcpy(&value.real, &bits, sizeof bits);
                return std::isnan(value.real);
            }
            char written[40];
            const std::from_chars_result read = std::from_chars(start, stop, value.real);
            if (read.ec != std::errc() || read.ptr != stop) return false;
            float_text(value.real, written);
            return body == written;
        }
        case 's':
            value.kind = Arg::Str;
            return unescape(body, value.text);
        case 'c': {
            uint64_t unit = 0;
            if (!parse_digits(start, stop, 0xFFFF, unit)) return false;
            value = Arg::of_int(int64_t(unit));
            value.kind = Arg::Char;
            return true;
        }
        case 'd': {
            // The ticks past DateTime's last are no DateTime of any kind;
            // an offset of 0 is written as none.
            const char* comma = std::find(start, stop, ',');
            uint64_t number = 0;
            int64_t offset = 0;
            if (!parse_digits(start, comma, UINT64_MAX, number) || (number & kTicksMask) > uint64_t(kMaxTicks) ||
                (comma != stop && (!parse_signed(comma + 1, stop, offset) || offset == 0)))
                return false;
            value = Arg::of_int(int64_t(number));
            value.kind = Arg::DateTime;
            value.offset = offset;
            return true;
        }
        case 'u': {
            std::vector<uint8_t> bytes;
            ClrGuid guid{};
            if (!get_hex(body, bytes) || bytes.size() != sizeof guid.bytes) return false;
            std::memcpy(guid.bytes, bytes.data(), sizeof guid.bytes);
            return held(kVariantUuid, guid_object(guid));
        }
        case 'g':
        case 'k':
        case 'x': {
            value.kind = text[0] == 'g' ? Arg::Guid : text[0] == 'k' ? Arg::Color : Arg::Bytes;
            if (!get_hex(body, value.bytes)) return false;
            if (value.kind == Arg::Bytes) return true;
            const size_t size = value.kind == Arg::Guid ? sizeof(ClrGuid) : sizeof(ShlColorObject);
            if (value.bytes.size() != size) return false;
            if (value.kind == Arg::Color) {
                int32_t argb = 0;
                std::memcpy(&argb, value.bytes.data(), sizeof argb);
                value.integer = uint32_t(argb);
            }
            return true;
        }
        case 'm': {
            ClrDecimal record{};
            return parse_decimal(body, record) && held(kVariantDecimal, decimal_object(record));
        }
        case 't': {
            int64_t ticks = 0;
            return parse_signed(start, stop, ticks) && held(kVariantTimeDelta, time_span_object(ticks));
        }
        default: return false;
    }
}

// The error text of a line that is not of the format: its length and its
// first 40 bytes (cut at the start of a character), so that a stream whose
// old data follows the workbook does not put all of it into the message.
std::string unreadable(const std::string& line) {
    constexpr size_t kShown = 40;
    std::string text = "Unreadable line in the workbook (" + std::to_string(line.size()) + " bytes): ";
    if (line.size() <= kShown) return text + line;
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    return text + line.substr(0, cut) + "...";
}

// The row and column of a place "<row>:<column>" inside the sheet, each
// number as the file writes it; false for any other text.
bool parse_place(const std::string& text, int64_t& row, int64_t& column) {
    const char *start = text.data(), *stop = start + text.size(), *colon = std::find(start, stop, ':');
    uint64_t row_number = 0, column_number = 0;
    if (colon == stop || !parse_digits(start, colon, kSheetRows - 1, row_number) ||
        !parse_digits(colon + 1, stop, kSheetColumns - 1, column_number))
        return false;
    row = int64_t(row_number);
    column = int64_t(column_number);
    return true;
}

// The file as the writer writes it: the simple properties of the workbook,
// of its settings and of each sheet, each once, under a key that is neither
// empty nor the name of a child object (the workbook's worksheets and
// settings, a sheet's cells, any other property whose getter answers an
// object); each place of a sheet inside the sheet and on one "cell" line,
// one "formula" line or a "cell" line followed by its "formula" line; any
// other line is unreadable. A place after every place of its sheet before
// it (the writer's row and column order puts each so) is a new one without
// a look-up in the sheet's cells.
bool deserialize(const std::string& text, std::shared_ptr<Object>& workbook) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kMagic) {
        raise_managed("Vornal.Daror.ZavizException", "The file is not a workbook of the stand-in.");
        return false;
    }
    const auto refused = [&line] {
        raise_managed("Vornal.Daror.ZavizException", unreadable(line));
        return false;
    };
    workbook = new_workbook(false);
    Elements sheets = sheets_of(workbook);
    std::shared_ptr<Object> settings, sheet;
    int64_t cell_row = -1, cell_column = -1;  // the place of the line before, when it was a "cell" line
    int64_t last_row = -1, last_column = -1;  // the sheet's last place in row and column order so far
    while (std::getline(in, line)) {
        const int64_t after_row = cell_row, after_column = cell_column;
        cell_row = cell_column = -1;
        if (line == "sheet") {
            sheet = new_instance(kSheet);
            sheets.append(sheet);
            last_row = last_column = -1;
            continue;
        }
        const size_t first = line.find(' '), second = line.find(' ', first + 1);
        Arg value;
        if (first == std::string::npos || second == std::string::npos || !parse_value(line.substr(second + 1), value))
            return refused();
        const std::string scope = line.substr(0, first), key = line.substr(first + 1, second - first - 1);
        if (scope == "cell" || scope == "formula") {
            int64_t row = -1, column = -1;
            if (!sheet || !parse_place(key, row, column)) return refused();
            const bool later = row > last_row || (row == last_row && column > last_column);
            if (scope == "cell") {
                if (!later && sheet_has_cell(sheet, row, column)) return refused();
                put_sheet_cells(sheet, {{row, column, value, Arg()}});
                cell_row = row;
                cell_column = column;
            } else {
                const bool following = row == after_row && column == after_column;
                if (value.kind != Arg::Str || value.text.empty() ||
                    (!following && !later && sheet_has_cell(sheet, row, column)))
                    return refused();
                put_sheet_formula(sheet, row, column, value);
            }
            if (later) {
                last_row = row;
                last_column = column;
            }
            continue;
        }
        std::shared_ptr<Object> holder;
        if (scope == "workbook") {
            holder = workbook;
        } else if (scope == "settings") {
            if (!settings) {
                settings = new_instance(kSettings);
                bag_store(workbook, "Settings", Arg::of_object(settings));
            }
            holder = settings;
        } else if (scope == "sheet") {
            holder = sheet;
        }
        if (!holder || key.empty() || names_child(holder, key) || bag_find(holder, key) != nullptr) return refused();
        bag_store(holder, key, value);
    }
    return true;
}

}  // namespace
}  // namespace standin
