// The process entry of Tollwick in a terminal. It answers the command line itself and loads the
// program, with ncursesw and the rest, only to run it: --help and --version cost no more than
// starting a C program.
#include <dlfcn.h>

#include <cstdio>

#include "platform/host/terminal/program.h"
#include "platform/linux/command_line.h"

namespace {

int RunProgram() {
    void* module = dlopen(TERMINAL_PROGRAM_MODULE, RTLD_NOW | RTLD_LOCAL);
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
    const services::CommandLine commandLine = services::ParseCommandLine(argc, argv);
    switch (commandLine.action) {
        case services::CommandLineAction::ShowHelp:
            std::fwrite(services::HelpText().data(), 1, services::HelpText().size(), stdout);
            return 0;
        case services::CommandLineAction::ShowVersion:
            std::fwrite(services::VersionText().data(), 1, services::VersionText().size(), stdout);
            return 0;
        case services::CommandLineAction::Refuse:
            std::fprintf(stderr, "tollwick: unknown argument '%.*s' (see 'tollwick --help')\n",
                         static_cast<int>(commandLine.badArgument.size()), commandLine.badArgument.data());
            return services::EXIT_USAGE;
        case services::CommandLineAction::Run: break;
    }
    return RunProgram();
}
