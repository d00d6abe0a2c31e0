// The process entry of Tollwick in a terminal.
#include "platform/host/terminal/front_end.h"
#include "platform/linux/command_line.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (!services::AnswerCommandLine(argc, argv, "tollwick", services::HelpText(), &exitCode)) {
        return exitCode;
    }
    return terminal::RunInTerminal();
}
