// The whole minute tick of Tollwick in a terminal, as the program runs it: the timer, the report,
// the composition and the paint through ncurses, and the wait for the next tick. Run it in a
// pseudo-terminal (tools/measure-tick.sh does, under strace -c -f); it makes WARM_UP ticks, then
// TICKS more, and writes what those cost per tick to standard error: heap allocations (every
// malloc, calloc and realloc, operator new among them), CPU time and voluntary context switches.
// With --changing, the first battery's level changes before every tick (one pwrite of its
// capacity, in place, as the kernel changes it), so that every report differs from the last in
// its level and estimates; otherwise only its running time changes. The attributes are written
// into every battery besides its usual ones (scope=System, ...).
// Usage: tollwick_tick_bench [--changing] TICKS [BATTERIES] [MINUTE_MS] [ATTRIBUTE=VALUE...]
//        (defaults 100, 1, 1)
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontends/terminal/front_end.h"
#include "platform/host/host.h"
#include "shell/application.h"
#include "tests/power_supply_tree.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
}

namespace {

unsigned long g_allocations = 0;

}  // namespace

// Every allocation of the process, its libraries' included, goes through these.
extern "C" void* malloc(std::size_t size) {
    ++g_allocations;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    ++g_allocations;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* memory, std::size_t size) {
    ++g_allocations;
    return __libc_realloc(memory, size);
}

namespace {

constexpr long WARM_UP = 3;  // the first report, its paint and the first ticks may grow buffers

// A power-supply folder like a laptop's on battery: an adapter offline and `batteries` batteries
// at 80 percent with `attributes` besides, BAT0 from the common tree maker and the others copies of
// it. "" when it could not be made; the caller removes it.
std::string MakePowerSupplyTree(int batteries, const std::string& attributes) {
    namespace fs = std::filesystem;
    const std::string tree =
        power_supply_tree::Make(batteries > 0 ? "80 charge_now=4000000 charge_full=5000000" + attributes : "none");
    for (int i = 1; i < batteries && !tree.empty(); ++i) {
        fs::copy(fs::path(tree) / "BAT0", fs::path(tree) / ("BAT" + std::to_string(i)), fs::copy_options::recursive);
    }
    return tree;
}

// The first battery's capacity, written in place before each tick: 80 down to 41 percent and round
// again, always two digits, so that every tick reads a level the last one did not.
class LevelChanger {
public:
    LevelChanger() = default;
    LevelChanger(const LevelChanger&) = delete;
    LevelChanger& operator=(const LevelChanger&) = delete;
    ~LevelChanger() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool Open(const std::string& tree) {
        fd_ = open((tree + "/BAT0/capacity").c_str(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0;
    }
    void Next() {
        percent_ = percent_ > 41 ? percent_ - 1 : 80;
        const char text[3] = {static_cast<char>('0' + percent_ / 10), static_cast<char>('0' + percent_ % 10), '\n'};
        if (pwrite(fd_, text, sizeof text, 0) != static_cast<ssize_t>(sizeof text)) {
            std::perror("tollwick_tick_bench: capacity");
        }
    }

private:
    int fd_ = -1;
    int percent_ = 80;
};

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long VoluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

struct Mark {
    unsigned long allocations;
    double cpu;
    long switches;
};

Mark Now() {
    const unsigned long allocations = g_allocations;
    return {allocations, CpuSeconds(), VoluntarySwitches()};
}

}  // namespace

int main(int argc, char** argv) {
    const bool changing = argc > 1 && std::strcmp(argv[1], "--changing") == 0;
    if (changing) {
        ++argv;
        --argc;
    }
    const long ticks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100;
    const int batteries = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 1;
    const char* minuteMs = argc > 3 ? argv[3] : "1";
    if (ticks < 0 || batteries < 0) {
        std::fprintf(stderr, "usage: %s [--changing] TICKS [BATTERIES] [MINUTE_MS] [ATTRIBUTE=VALUE...]\n", argv[0]);
        return 2;
    }
    std::string attributes;
    for (int i = 4; i < argc; ++i) {
        attributes += std::string(" '") + argv[i] + "'";
    }
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("tollwick-tick-" + std::to_string(getpid()));
    fs::create_directories(work / "run");
    fs::permissions(work / "run", fs::perms::owner_all);
    const std::string tree = MakePowerSupplyTree(batteries, attributes);
    if (tree.empty()) {
        std::fprintf(stderr, "tollwick_tick_bench: cannot make the power-supply tree\n");
        return 1;
    }
    LevelChanger level;
    if (changing && !level.Open(tree)) {
        std::fprintf(stderr, "tollwick_tick_bench: --changing needs a battery's capacity to change\n");
        return 1;
    }
    setenv("TOLLWICK_POWER_SUPPLY_DIR", tree.c_str(), 1);
    setenv("TOLLWICK_RUNTIME_DIR", (work / "run").c_str(), 1);
    setenv("TOLLWICK_MINUTE_MS", minuteMs, 1);

    terminal::FrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Start(&error)) {
        std::fprintf(stderr, "tollwick_tick_bench: %s\n", error.c_str());
        return 1;
    }
    const OsInstance instance = host::ProgramInstance();
    if (RegisterMainWindowClass(instance) == 0 || CreateMainWindow(instance, SW_SHOWDEFAULT) == 0) {
        std::fprintf(stderr, "tollwick_tick_bench: cannot make the main window\n");
        return 1;
    }
    // The application's message loop, counting the timer messages: from the start of one tick to
    // the start of the tick TICKS later lie TICKS whole ticks, paint and wait included.
    long seen = 0;
    Mark start{};
    Mark end{};
    OsMsg msg{};
    while (OsGetMessage(&msg) > 0) {
        if (msg.message == WM_TIMER) {
            ++seen;
            if (seen == WARM_UP) {
                start = Now();
            }
            if (seen == WARM_UP + ticks) {
                end = Now();
                OsPostQuitMessage(0);
                continue;
            }
            if (changing) {
                level.Next();
            }
        }
        OsTranslateMessage(&msg);
        OsDispatchMessage(&msg);
    }
    frontEnd.Finish(&error);
    fs::remove_all(work);
    fs::remove_all(tree);
    if (ticks > 0) {
        const double n = static_cast<double>(ticks);
        std::fprintf(stderr,
                     "ticks %ld, batteries %d%s: per tick %.2f heap allocations, %.1f us CPU time, %.2f voluntary "
                     "context switches\n",
                     ticks, batteries, changing ? ", level changing" : "",
                     static_cast<double>(end.allocations - start.allocations) / n, (end.cpu - start.cpu) * 1e6 / n,
                     static_cast<double>(end.switches - start.switches) / n);
    }
    return 0;
}
