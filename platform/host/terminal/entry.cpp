// The process entry of Tollwick in a terminal.
#include <cstdio>

#include "platform/host/terminal/front_end.h"
#include "platform/linux/command_line.h"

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
    return terminal::RunInTerminal();
}
