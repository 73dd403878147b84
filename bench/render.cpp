// The core's own share of drawing the requirements tab (natively, without a page): the whole
// view with every group open, and the markup of one card, next to escaping the same amount
// of text as a baseline.
//   build/native/bench/meridal_bench_render
#include <benchmark/benchmark.h>

#include "fakes/fake_ports.hpp"
#include "shell/html.hpp"

namespace {

using namespace meridal;

void openAll(test::TestApp& t) {
    t.event("click", {test::node("button", {{"tab", "anforderungen"}})});
    t.event("click", {test::node("button", {{"reqcollapse", "none"}})});
}

void RequirementsViewAllOpen(benchmark::State& st) {
    test::TestApp t;
    t.verifyTexts = false;
    Core& c = t.boot();
    openAll(t);
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::string html = c.requirements.render();
        bytes = html.size();
        benchmark::DoNotOptimize(html);
    }
    st.counters["KiB"] = double(bytes) / 1024;
}
BENCHMARK(RequirementsViewAllOpen)->Unit(benchmark::kMillisecond);

void EscapeSameAmount(benchmark::State& st) {
    test::TestApp t;
    t.verifyTexts = false;
    Core& c = t.boot();
    openAll(t);
    const std::string html = c.requirements.render();
    for (auto _ : st) benchmark::DoNotOptimize(esc(html));
}
BENCHMARK(EscapeSameAmount)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
