// The process entry of Tollwick in a terminal.
#include "platform/host/terminal/front_end.h"

int main() {
    return terminal::RunInTerminal();
}
