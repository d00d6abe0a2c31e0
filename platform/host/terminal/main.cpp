// The process entry of Tollwick in a terminal.
#include <cstdio>
#include <string>

#include "platform/host/host.h"
#include "platform/host/terminal/front_end.h"

int main() {
    terminal::FrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Start(&error)) {
        std::fprintf(stderr, "tollwick: %s\n", error.c_str());
        return 1;
    }
    const int exitCode = ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT);
    if (!frontEnd.Finish(&error)) {
        std::fprintf(stderr, "tollwick: %s\n", error.c_str());
        return 1;
    }
    return exitCode;
}
