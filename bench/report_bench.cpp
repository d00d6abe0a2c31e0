// One complete report through the host services: power-supply folder, formatter and edit control.
// Also counts the heap allocations a report makes once the view exists (the aim is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "estimate/report.h"
#include "platform/host/testing.h"
#include "tests/power_supply_tree.h"
#include "tests/report_view.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
// GCC cannot see that the replaced operator new above is where these pointers come from.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace {

void SetUpView(const std::string& powerSupplyDir) {
    host::Reset();
    host::UseVirtualClock();
    host::SetPowerSupplyDir(powerSupplyDir);
    g_reportView = report_view::Make();
    g_runTallies = {};
}

// Reports on every iteration after a first one, which may grow what the view keeps.
void MeasureReports(benchmark::State& state) {
    RefreshReport(ReportTrigger::Request);
    const long before = g_allocations.load();
    long reports = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RefreshReport(ReportTrigger::MinuteTick));
        ++reports;
    }
    state.counters["allocations_per_report"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(reports);
    host::Reset();
}

// A laptop-like power-supply folder: an adapter offline and one battery at 80 percent.
void BM_Report(benchmark::State& state) {
    const std::string tree = power_supply_tree::Make("80 energy_now=40000000 energy_full=50000000");
    if (tree.empty()) {
        state.SkipWithError("the power-supply tree could not be made");
        return;
    }
    SetUpView(tree);
    MeasureReports(state);
    std::filesystem::remove_all(tree);
}
BENCHMARK(BM_Report);

// The same report with a fixed reading: what the formatter and the view cost without the folder.
void BM_ReportFixedReading(benchmark::State& state) {
    SetUpView("/nonexistent");
    report_view::Reading(0, 80);
    MeasureReports(state);
}
BENCHMARK(BM_ReportFixedReading);

}  // namespace

BENCHMARK_MAIN();
