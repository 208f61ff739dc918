// The real behaviours of the stand-in's charts:
//
// - a sheet's charts, a chart's series, a series' trend lines, a sheet's
//   sparkline groups and a group's sparklines are real lists; each `Add`
//   (and `AddFloatingChart`) appends a new element and returns its index;
//   a chart keeps the type it was added with, and `Get` finds a chart by
//   index or by name;
// - a series' chart points are kPoints points (fewer after RemoveAt or
//   Clear): the integer indexer answers status 2 outside [0, Count), and
//   each index keeps its point;
// - the 13 render entry points (ToImage and ToPdf of a chart, ToImage of a
//   sparkline) write deterministic bytes: the format's prefix, then the
//   entry point and its other arguments as the call log shows them, to the
//   file they name or through the stream they are given, nothing else;
// - a chart's actual size is a Size record of its Width and Height (600 by
//   400 until set).
//
// Everything else is the property bag's. Every behaviour runs under the
// interpreter lock, so nothing here needs a lock of its own.
#include <cstring>
#include <fstream>
#include <string>

#include "../../common/drawing.h"
#include "assembly/behaviours/behaviours.h"

namespace standin {
namespace {

const char* const kChart = "Vornal.Daror.Charts.Chart";
const char* const kSeries = "Vornal.Daror.Charts.Series";
const char* const kTrendline = "Vornal.Daror.Charts.Trendline";
const char* const kSparkline = "Vornal.Daror.Charts.Sparkline";
const char* const kSparklineGroup = "Vornal.Daror.Charts.SparklineGroup";
const char* const kPoint = "Vornal.Daror.Charts.ChartPoint";
constexpr int64_t kPoints = 4;

void add_chart(Call& call) {
    auto chart = append_new(call, kChart);
    if (chart && call.args.at(0).kind == Arg::Int) bag_store(chart, "Type", call.args.at(0));
}

// ------------------------------------------------------------ points
int64_t point_count(const std::shared_ptr<Object>& points) {
    Arg* count = bag_find(points, "Count");
    return count != nullptr && count->kind == Arg::Int ? count->integer : kPoints;
}

void point_at(Call& call) {
    const int64_t index = indexed(call, point_count(call.self));
    if (index < 0) return;
    const std::string key = "Point" + std::to_string(index);
    made_once(call, key, [] { return new_instance(kPoint); });
}

void remove_point(Call& call) {
    const int64_t index = call.args.at(0).integer, count = point_count(call.self);
    if (out_of_range(call, index, count)) return;
    for (int64_t i = index; i + 1 < count; ++i)  // the later points move down
        if (Arg* next = bag_find(call.self, "Point" + std::to_string(i + 1)))
            bag_store(call.self, "Point" + std::to_string(i), *next);
    bag_store(call.self, "Point" + std::to_string(count - 1), Arg());
    bag_store(call.self, "Count", Arg::of_int(count - 1));
}

// ------------------------------------------------------------ rendering
// "<prefix> <entry point>(<the other arguments>)\n", to the file or stream
// the first argument names.
void render(Call& call, const char* prefix) {
    std::string data = std::string(prefix) + " " + call.member.member + "(";
    for (size_t i = 1; i < call.args.size(); ++i) data += (i > 1 ? ", " : "") + call.args[i].describe();
    data += ")\n";
    const Arg& target = call.args.at(0);
    if (target.kind != Arg::Str) {
        write_stream(target, data);
        return;
    }
    std::string path;
    if (!file_path(target, path)) return;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !file.write(data.data(), std::streamsize(data.size())))
        raise_managed("System.IO.IOException", "Could not write the file '" + path + "'.");
}

void actual_chart_size(Call& call) {
    ShlSizeRecord record;
    Arg* width = bag_find(call.self, "Width");
    Arg* height = bag_find(call.self, "Height");
    record.width = width != nullptr && width->kind == Arg::Int ? int32_t(width->integer) : 600;
    record.height = height != nullptr && height->kind == Arg::Int ? int32_t(height->integer) : 400;
    call.result.kind = Arg::Bytes;
    call.result.bytes.resize(sizeof record);
    std::memcpy(call.result.bytes.data(), &record, sizeof record);
}

const bool registered = [] {
    for (const char* member : {"ChartCollection.call_000_Add", "ChartCollection.call_001_Add",
                               "ChartCollection.call_002_Add", "ChartCollection.call_003_Add",
                               "ChartCollection.call_000_AddFloatingChart"})
        add_behaviour(member, add_chart);
    add_behaviour("ChartCollection.call_000_Get", element_at);
    add_behaviour("ChartCollection.call_001_Get", [](Call& call) { element_named(call, "Name"); });
    for (const char* member : {"SeriesCollection.call_000_Add", "SeriesCollection.call_001_Add",
                               "SeriesCollection.call_000_AddR1C1"})
        add_behaviour(member, [](Call& call) {
            if (auto series = append_new(call, kSeries)) bag_store(series, "Values", call.args.at(0));
        });
    for (const char* member : {"TrendlineCollection.call_000_Add", "TrendlineCollection.call_001_Add"})
        add_behaviour(member, [](Call& call) {
            if (auto line = append_new(call, kTrendline)) bag_store(line, "Type", call.args.at(0));
        });
    add_behaviour("SparklineCollection.call_000_Add", [](Call& call) {
        if (auto sparkline = append_new(call, kSparkline)) {
            bag_store(sparkline, "DataRange", call.args.at(0));
            bag_store(sparkline, "Row", call.args.at(1));
            bag_store(sparkline, "Column", call.args.at(2));
        }
    });
    add_behaviour("SparklineGroupCollection.call_000_Add", [](Call& call) {
        if (auto group = append_new(call, kSparklineGroup)) bag_store(group, "Type", call.args.at(0));
    });

    add_behaviour("ChartPointCollection.btp_SqGetItem", point_at);
    add_behaviour("ChartPointCollection.get_Count",
                  [](Call& call) { call.result = Arg::of_int(point_count(call.self)); });
    add_behaviour("ChartPointCollection.call_000_RemoveAt", remove_point);
    add_behaviour("ChartPointCollection.call_000_Clear", [](Call& call) {
        for (int64_t i = 0; i < point_count(call.self); ++i) bag_store(call.self, "Point" + std::to_string(i), Arg());
        bag_store(call.self, "Count", Arg::of_int(0));
    });

    for (int i = 0; i < 7; ++i)
        add_behaviour("Chart.call_00" + std::to_string(i) + "_ToImage", [](Call& call) { render(call, "IMAGE"); });
    for (int i = 0; i < 4; ++i)
        add_behaviour("Chart.call_00" + std::to_string(i) + "_ToPdf", [](Call& call) { render(call, "%PDF"); });
    for (int i = 0; i < 2; ++i)
        add_behaviour("Sparkline.call_00" + std::to_string(i) + "_ToImage",
                      [](Call& call) { render(call, "SPARKLINE"); });
    add_behaviour("Chart.get_ActualChartSize", actual_chart_size);
    return true;
}();

}  // namespace
}  // namespace standin
