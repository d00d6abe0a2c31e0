// The process entry of Tollwick in a terminal.
#include "platform/host/terminal/front_end.h"
#include "platform/linux/command_line.h"

int main(int argc, char** argv) {
    const services::CommandLine commandLine = services::ParseCommandLine(argc, argv);
    if (commandLine.action != services::CommandLineAction::Run) {
        return services::AnswerCommandLine(commandLine);
    }
    return terminal::RunInTerminal();
}
