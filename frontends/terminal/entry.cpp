// The process entry of Tollwick in a terminal: the command line first, then the program.
#include "frontends/terminal/front_end.h"
#include "platform/linux/command_line.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (!linux_services::AnswerCommandLine(argc, argv, "tollwick", linux_services::HelpText(), &exitCode)) {
        return exitCode;
    }
    return terminal::RunInTerminal();
}
