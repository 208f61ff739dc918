// The real behaviours of the stand-in's drawing formats:
//
// - ColorHelper maps OLE colour numbers to colours and back: the number's
//   low byte is the red part, its third byte the blue part, so the two are
//   swapped into the colour's 0xAARRGGBB value; the top byte stays where it
//   is. The mapping is its own inverse, so ToOleColor(FromOleColor(n)) is n
//   for every 32-bit n, a number with its top bit set included. The
//   workbook ToOleColor takes is only logged;
// - a gradient's stop collection is a real list: each Add appends a new
//   GradientStop with the position, the opacity (alpha 0 to 255, kept as the
//   stop's transparency 1 - alpha / 255) and, for the ZavizColor form, the
//   colour object it was given (None included).
//
// Everything else these objects are asked is the property bag's: a getter
// gives what its setter stored (None for a stored null), a read-only class
// property one child made on first read.
#include <string>

#include "assembly/behaviours/behaviours.h"

#include "../../common/drawing.h"

namespace standin {
namespace {

const char* const kGradientStop = "Vornal.Daror.Drawing.GradientStop";

// Swaps the first and third bytes: OLE's 0x00BBGGRR and the colour's
// 0xAARRGGBB, top byte kept.
uint32_t swap_red_blue(uint32_t value) {
    return (value & 0xFF00FF00u) | ((value & 0xFFu) << 16) | ((value >> 16) & 0xFFu);
}

void from_ole_color(Call& call) {
    const Arg& number = call.args.at(0);
    ShlColorRecord record{int32_t(swap_red_blue(uint32_t(int32_t(number.integer)))), 0};
    Arg color;
    color.kind = Arg::Color;
    color.integer = uint32_t(record.argb);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    color.bytes.assign(bytes, bytes + sizeof record);
    call.result = color;
}

void to_ole_color(Call& call) {
    const Arg& color = call.args.at(0);
    call.result = Arg::of_int(int32_t(swap_red_blue(uint32_t(color.integer))));
}

void add_stop(Call& call, bool zaviz_color) {
    auto stop = append_new(call, kGradientStop, {"Position", zaviz_color ? "ZavizColor" : ""});
    if (!stop) return;
    call.result = Arg();
    Arg transparency;
    transparency.kind = Arg::Float;
    transparency.real = 1.0 - double(call.args.at(2).integer) / 255.0;
    bag_store(stop, "Transparency", transparency);
}

const bool registered = [] {
    add_behaviour("ColorHelper.call_000_FromOleColor", from_ole_color);
    add_behaviour("ColorHelper.call_000_ToOleColor", to_ole_color);
    add_behaviour("GradientStopCollection.call_000_Add", [](Call& call) { add_stop(call, true); });
    add_behaviour("GradientStopCollection.call_001_Add", [](Call& call) { add_stop(call, false); });
    return true;
}();

}  // namespace
}  // namespace standin
