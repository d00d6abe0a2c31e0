// Tollwick whose soft-key bar cannot be made: the start-up failure box, in a real terminal.
#include "frontends/terminal/front_end.h"
#include "platform/host/testing.h"

int main() {
    return terminal::RunInTerminal([] { host::InjectFailure(host::Failure::SoftKeyBar); });
}
