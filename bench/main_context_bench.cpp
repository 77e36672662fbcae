// Load, filter, edit and publish times of a window's state at playlist sizes
// from 1 000 to 500 000 channels, and the check throughput against a loopback
// link server.
#include "core/net/http_bridge.h"
#include "core/run_loop.h"
#include "core/state/main_context.h"
#include "support/loopback_servers.h"

#include <benchmark/benchmark.h>

namespace streamsift {
namespace {

// Takes every host question and drops its answer callback, so nothing is posted back to the loop
// and no host reply takes part in the figures.
class QuietHost final : public HostServices {
public:
    void osType(Answer<std::string>) override {}
    void runMode(Answer<int>) override {}
    void downloadsDir(Answer<std::string>) override {}
    void saveDialog(std::string, std::vector<FileFilter>, Answer<std::optional<std::string>>) override {}
    void writeTextFile(std::string, std::string, Answer<std::monostate>) override {}
};

// Drops the request along with its callback, so a fetch started through this client would never
// finish. It suits the benchmarks that hand playlist text straight to the context.
class NoNetwork final : public HttpClient {
public:
    void send(HttpRequest, Executor&, HttpCallback) override {}
};

// Builds one entry per channel, numbered from 1, each with its own link. Entry 7 becomes "Channel
// 7 News (1080p)" in "Group 7" at base + "/live/7/index.m3u8"; numbers not divisible by 7 say
// "Movies", and the remainder by 40 gives the groups 0 to 39. The base must not end in a slash, as
// one is added here.
std::string playlist(long channels, const std::string& base = "http://example.com") {
    std::string text = "#EXTM3U\n";
    for (long i = 1; i <= channels; ++i) {
        text += "#EXTINF:-1 tvg-id=\"Channel" + std::to_string(i) + ".us\" tvg-logo=\"https://example.com/logo/" +
                std::to_string(i) + ".png\" group-title=\"Group " + std::to_string(i % 40) + "\",Channel " +
                std::to_string(i) + (i % 7 == 0 ? " News" : " Movies") + " (1080p)\n" + base + "/live/" +
                std::to_string(i) + "/index.m3u8\n";
    }
    return text;
}

// The context is built from references to the loop, the client and the host, so those three are
// declared before it and destroyed after it.
struct Fixture {
    RunLoop loop;
    NoNetwork http;
    QuietHost host;
    MainContext ctx{loop, http, host};
    std::size_t patchBytes = 0;
    Fixture() {
        // The listener captures this, so a Fixture has to stay where it was constructed. It sums
        // the patch sizes over all iterations, not per load.
        ctx.setPatchListener([this](const std::string& patch) { patchBytes += patch.size(); });
    }
};

void BM_Load(benchmark::State& state) {
    const std::string text = playlist(state.range(0));
    Fixture f;
    // All iterations load into the same context: the first starts from an empty one, the later
    // ones replace a list of the same size.
    for (auto _ : state) {
        auto loaded = f.ctx.changeOriginalM3uBody(text);
        benchmark::DoNotOptimize(loaded);
    }
    // Averages the total over the iterations: 60,000,000 bytes in 3 loads show as 20.
    state.counters["patch MB"] = static_cast<double>(f.patchBytes) / 1e6 / static_cast<double>(state.iterations());
}

void BM_FilterByKeyword(benchmark::State& state) {
    Fixture f;
    (void)f.ctx.changeOriginalM3uBody(playlist(state.range(0)));
    // The load above stays outside the timed loop. From the second pass on, the same keyword is
    // applied to a context that has already been filtered by it.
    for (auto _ : state) {
        auto filtered = f.ctx.filterM3u({"news"});
        benchmark::DoNotOptimize(filtered);
    }
}

// Search with no filter: every row back in the table.
void BM_FilterNone(benchmark::State& state) {
    Fixture f;
    (void)f.ctx.changeOriginalM3uBody(playlist(state.range(0)));
    for (auto _ : state) {
        auto filtered = f.ctx.filterM3u({});
        benchmark::DoNotOptimize(filtered);
    }
}

void BM_SelectOneRow(benchmark::State& state) {
    Fixture f;
    (void)f.ctx.changeOriginalM3uBody(playlist(state.range(0)));
    for (auto _ : state) {
        f.ctx.onSelectedRow(1);
    }
}

void BM_EditOneRow(benchmark::State& state) {
    Fixture f;
    (void)f.ctx.changeOriginalM3uBody(playlist(state.range(0)));
    // Only the name is set, and the object is reused, so passes after the first write a name the
    // row already has.
    RowChange change;
    change.name = "Renamed";
    for (auto _ : state) {
        auto edited = f.ctx.updateDataByIndex({1}, change);
        benchmark::DoNotOptimize(edited);
    }
}

void BM_Snapshot(benchmark::State& state) {
    Fixture f;
    (void)f.ctx.changeOriginalM3uBody(playlist(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.ctx.snapshotJson());
    }
}

BENCHMARK(BM_Load)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByKeyword)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterNone)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectOneRow)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditOneRow)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A whole check run of 2 000 links against a loopback server that answers at once.
void BM_CheckRun(benchmark::State& state) {
    testing::HttplibServer server(32);
    server.server.Get("/live/.*", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.start();
    const long links = 2'000;
    // The empty path gives the server's base address; playlist() appends "/live/N/index.m3u8",
    // which the route above matches.
    const std::string text = playlist(links, server.url(""));
    RunLoop loop;
    HttpBridge bridge;
    QuietHost host;
    for (auto _ : state) {
        // A new context per iteration makes each run start with unchecked links, while loop,
        // bridge and host outlive it. Building it and loading the text fall inside the measured
        // time.
        MainContext ctx{loop, bridge, host};
        Settings settings;
        settings.concurrent = NullableNumber{static_cast<double>(state.range(0))};
        ctx.onChangeSettings(settings);
        (void)ctx.changeOriginalM3uBody(text);
        ctx.onCheckTheseLinkIsAvailable();
        loop.runUntil([&] { return ctx.handleMod() == 2; }, std::chrono::minutes(5));
    }
    // Benchmark divides this total by the elapsed time: 2 iterations of 2,000 links in 8 seconds
    // give 500 links/s.
    state.counters["links/s"] = benchmark::Counter(static_cast<double>(links * state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time is used because the run mostly waits for responses, which CPU time would not show. The
// iteration count is fixed at two.
BENCHMARK(BM_CheckRun)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
} // namespace streamsift

BENCHMARK_MAIN();
