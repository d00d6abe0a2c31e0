// The window system's one state object.
#include "platform/host/window_system.h"

namespace host::detail {
namespace {

WindowSystem g_system;

}  // namespace

Process& State() { return g_system.process; }
Names& RunNames() { return g_system.names; }

}  // namespace host::detail
