#include "core/playlist/m3u_util.h"
#include "core/playlist/playlist_writer.h"
#include "core/playlist/row_json.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace streamsift;

// A playlist shaped like the public ones: attributes, a name with a
// parenthesised note, a group out of a few, an option line every tenth entry,
// a repeated link every fiftieth.
std::string synthesisedPlaylist(long rows) {
    static const char* const groups[] = {"News", "Sports", "Movies", "Kids", "Música"};
    std::string text = "#EXTM3U\n";
    text.reserve(static_cast<std::size_t>(rows) * 170);
    for (long i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        text += "#EXTINF:-1 tvg-id=\"Channel" + n + ".uk\" tvg-logo=\"https://logos.example.com/" + n +
                ".png\" group-title=\"" + groups[i % 5] + "\",Channel " + n + " (1080p) [Geo-blocked]\n";
        if (i % 10 == 0) {
            text += "#EXTVLCOPT:http-user-agent=Mozilla/5.0\n";
        }
        text += "https://stream.example.com/live/" + std::to_string(i % 50 == 49 ? i - 1 : i) + "/index.m3u8\n";
    }
    return text;
}

void setRows(benchmark::State& state, std::size_t bytes) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes));
}

void BM_Parse(benchmark::State& state) {
    const std::string text = synthesisedPlaylist(state.range(0));
    for (auto _ : state) {
        auto rows = parseOriginalBodyToList(text);
        benchmark::DoNotOptimize(rows);
    }
    setRows(state, text.size());
}

void BM_WriteM3u(benchmark::State& state) {
    const auto rows = *parseOriginalBodyToList(synthesisedPlaylist(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = writeM3u(rows);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    setRows(state, bytes);
}

// What the CSV export does: read the text, make the cells, write the CSV text.
void BM_Csv(benchmark::State& state) {
    const std::string text = synthesisedPlaylist(state.range(0));
    for (auto _ : state) {
        std::string csv = csvText(*strToCsv(text));
        benchmark::DoNotOptimize(csv);
    }
    setRows(state, text.size());
}

void BM_RowsJson(benchmark::State& state) {
    const auto rows = *parseOriginalBodyToList(synthesisedPlaylist(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string json;
        json.reserve(bytes);
        json += '[';
        for (const auto& row : rows) {
            appendChannelRowJson(json, row);
            json += ',';
        }
        json.back() = ']';
        bytes = json.size();
        benchmark::DoNotOptimize(json);
    }
    setRows(state, bytes);
}

// One line of 25 000 entry tags without a line feed: no entry, and the
// fallback finds no channel line either.
void BM_LongTagLine(benchmark::State& state) {
    std::string text;
    for (long i = 0; i < state.range(0); ++i) {
        text += "#EXTINF:";
    }
    for (auto _ : state) {
        auto rows = parseOriginalBodyToList(text);
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}

void rowCounts(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(10000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Parse)->Apply(rowCounts);
BENCHMARK(BM_WriteM3u)->Apply(rowCounts);
BENCHMARK(BM_Csv)->Apply(rowCounts);
BENCHMARK(BM_RowsJson)->Apply(rowCounts);
BENCHMARK(BM_LongTagLine)->Arg(25000)->Arg(250000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
