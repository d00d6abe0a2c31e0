// The process entry of the test programs in a build without a C runtime of its own: the programs
// use the system's msvcrt.dll for the C library, which gives them wmain's arguments, and end
// through its exit() so that their output is flushed.
#include <cstdlib>

extern "C" {
struct StartupInfo {
    int newMode;
};
__declspec(dllimport) int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expandWildcards,
                                         StartupInfo* startup);
}

int wmain(int argc, wchar_t** argv);

extern "C" void TestEntry() {
    int argc = 0;
    wchar_t** argv = nullptr;
    wchar_t** environment = nullptr;
    StartupInfo startup{0};
    if (__wgetmainargs(&argc, &argv, &environment, 0, &startup) < 0) {
        std::exit(2);
    }
    std::exit(wmain(argc, argv));
}
