// Tollwick as a GTK window whose report view cannot be made: the start-up failure box, shown as
// the user sees it.
#include "frontends/gtk/front_end.h"
#include "platform/host/testing.h"

int main() {
    return gtk::RunInWindow([] { host::InjectFailure(host::Failure::CreateEdit); });
}
