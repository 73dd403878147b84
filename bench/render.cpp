// The core's own share of drawing the requirements tab (natively, without a page): the whole
// view with every group open, and the markup of one card, next to escaping the same amount
// of text as a baseline.
//   build/native/bench/meridal_bench_render
#include <benchmark/benchmark.h>

#include <cstdio>

#include "fakes/fake_ports.hpp"
#include "registers/rows.hpp"
#include "risk/cockpit.hpp"
#include "risk/matrix.hpp"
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

// 2,000 risks in R9 and their treatments in R10, as bench/risk.mjs loads them into the page.
void loadRisks(Core& c) {
    static const char* levels[] = {"niedrig", "mittel", "hoch"};
    auto& r9 = getRegRows(c.state, *registerByNr(9));
    auto& r10 = getRegRows(c.state, *registerByNr(10));
    r9.clear();
    r10.clear();
    for (int i = 0; i < 2000; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "R-%04d", i + 1);
        json::array row(15, json::string());
        row[0] = id;
        row[1] = "Anlage " + std::to_string(i % 60);
        row[2] = "Bedrohung Nummer " + std::to_string(i) + " mit längerer Beschreibung des Szenarios";
        row[4] = levels[i % 3];
        row[5] = levels[(i >> 1) % 3];
        row[8] = "reduzieren";
        row[10] = i % 5 ? "offen" : "in Umsetzung";
        r9.push_back(std::move(row));
        if (i % 20 == 19) continue;
        json::array t(12, json::string());
        t[0] = id;
        t[1] = "Behandlung " + std::to_string(i);
        t[3] = "CISO";
        t[5] = "offen";
        r10.push_back(std::move(t));
    }
}

// The Risiko tab with 2,000 risks: the tab and its cards' markup, then its parts.
void RiskTab2000(benchmark::State& st) {
    test::TestApp t;
    t.verifyTexts = false;
    Core& c = t.boot();
    loadRisks(c);
    t.event("click", {test::node("button", {{"tab", "risiko"}})});
    for (auto _ : st) c.frame.renderView("risiko");
    st.counters["KiB"] = double(t.dom.html["view-risiko"].size()) / 1024;
}
BENCHMARK(RiskTab2000)->Unit(benchmark::kMillisecond);

void RiskUnified2000(benchmark::State& st) {
    test::TestApp t;
    t.verifyTexts = false;
    Core& c = t.boot();
    loadRisks(c);
    for (auto _ : st) benchmark::DoNotOptimize(riskUnified(c.state));
}
BENCHMARK(RiskUnified2000)->Unit(benchmark::kMillisecond);

void RiskMatrix2000(benchmark::State& st) {
    test::TestApp t;
    t.verifyTexts = false;
    Core& c = t.boot();
    loadRisks(c);
    for (auto _ : st) benchmark::DoNotOptimize(riskModuleHTML(c.state, true));
}
BENCHMARK(RiskMatrix2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
