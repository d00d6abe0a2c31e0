// Tollwick whose soft-key bar cannot be made: the start-up failure box, in a real terminal.
#include "platform/host/testing.h"
#include "platform/host/terminal/front_end.h"

int main() {
    return terminal::RunInTerminal([] { host::InjectFailure(host::Failure::SoftKeyBar); });
}
