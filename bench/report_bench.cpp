// One complete report through the host services: power-supply folder, formatter and edit control.
// Also counts the heap allocations a report makes once the view exists (the aim is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <unistd.h>

#include "estimate/report.h"
#include "platform/host/host.h"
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

// A laptop-like power-supply folder: an adapter offline and one battery at 80 percent.
std::string MakePowerSupplyTree() {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("tollwick-bench-" + std::to_string(::getpid()));
    const auto write = [&](const fs::path& file, const char* text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    write(root / "AC" / "type", "Mains\n");
    write(root / "AC" / "online", "0\n");
    write(root / "BAT0" / "type", "Battery\n");
    write(root / "BAT0" / "present", "1\n");
    write(root / "BAT0" / "status", "Discharging\n");
    write(root / "BAT0" / "capacity", "80\n");
    write(root / "BAT0" / "energy_now", "40000000\n");
    write(root / "BAT0" / "energy_full", "50000000\n");
    return root.string();
}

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

void BM_Report(benchmark::State& state) {
    const std::string tree = MakePowerSupplyTree();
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
