// Tollwick whose soft-key bar cannot be made: the start-up failure box, in a real terminal.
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
    host::InjectFailure(host::Failure::SoftKeyBar);
    const int exitCode = ApplicationMain(host::ProgramInstance(), nullptr, u"", SW_SHOWDEFAULT);
    return frontEnd.Finish(&error) ? exitCode : 1;
}
