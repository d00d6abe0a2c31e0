// The window system's one state object, and Reset: back to a fresh process.
#include "platform/host/window_system.h"

#include <utility>

namespace host {
namespace detail {
namespace {

WindowSystem g_system;

}  // namespace

Process& State() { return g_system.process; }
Names& RunNames() { return g_system.names; }

}  // namespace detail

// The old state is taken out whole before it is freed, so that anything its windows' data or hooks
// do while they go already sees the fresh process. No procedure is called.
void Reset() { detail::Process old = std::exchange(detail::State(), detail::Process{}); }

}  // namespace host
