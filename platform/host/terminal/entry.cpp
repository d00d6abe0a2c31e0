// The process entry of Tollwick in a terminal.
#include <cstdio>

#include "platform/host/terminal/command_line.h"
#include "platform/host/terminal/front_end.h"

int main(int argc, char** argv) {
    const terminal::CommandLine commandLine = terminal::ParseCommandLine(argc, argv);
    switch (commandLine.action) {
        case terminal::CommandLineAction::ShowHelp:
            std::fwrite(terminal::HelpText().data(), 1, terminal::HelpText().size(), stdout);
            return 0;
        case terminal::CommandLineAction::ShowVersion:
            std::fwrite(terminal::VersionText().data(), 1, terminal::VersionText().size(), stdout);
            return 0;
        case terminal::CommandLineAction::Refuse:
            std::fprintf(stderr, "tollwick: unknown argument '%.*s' (see 'tollwick --help')\n",
                         static_cast<int>(commandLine.badArgument.size()), commandLine.badArgument.data());
            return terminal::EXIT_USAGE;
        case terminal::CommandLineAction::Run: break;
    }
    return terminal::RunInTerminal();
}
