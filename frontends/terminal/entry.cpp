// The process entry of Tollwick in a terminal. It answers the command line itself and loads the
// program, with ncursesw and the rest, only to run it: --help and --version cost no more than
// starting a C program.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "frontends/terminal/program.h"
#include "platform/linux/command_line.h"

namespace {

// The module's path, beside the file that /proc/self/exe names; false when it cannot be told. (The
// loader's $ORIGIN would name the folder of whoever calls dlopen, which a sanitizer's interceptor
// changes.)
bool ModulePath(char* path, std::size_t size) {
    const ssize_t length = readlink("/proc/self/exe", path, size - 1);
    if (length <= 0) {
        return false;
    }
    path[length] = '\0';
    char* const slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        return false;
    }
    const std::size_t room = size - static_cast<std::size_t>(slash + 1 - path);
    return std::snprintf(slash + 1, room, "%s", TERMINAL_PROGRAM_MODULE) < static_cast<int>(room);
}

int RunProgram() {
    char path[PATH_MAX];
    if (!ModulePath(path, sizeof path)) {
        std::fprintf(stderr, "tollwick: cannot find the program: /proc/self/exe does not name this file\n");
        return 1;
    }
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    const auto run =
        module != nullptr ? reinterpret_cast<TerminalProgramEntry>(dlsym(module, TERMINAL_PROGRAM_ENTRY)) : nullptr;
    if (run == nullptr) {
        std::fprintf(stderr, "tollwick: cannot load the program: %s\n", dlerror());
        return 1;
    }
    return run();
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    if (!linux_services::AnswerCommandLine(argc, argv, "tollwick", linux_services::HelpText(), &exitCode)) {
        return exitCode;
    }
    return RunProgram();
}
