// What the terminal's event loop waits on. Each source names its descriptors and the monotonic
// time by which it must be served even if none of them is ready; the loop polls them all at once
// and hands each source back its own entries. A new source is one registration: the loop knows
// nothing of what its sources are.
#pragma once

#include <poll.h>

#include <cstdint>
#include <span>
#include <vector>

namespace linux_services {

class EventSource {
public:
    virtual ~EventSource() = default;
    // Appends the descriptors to wait on now (none is fine).
    virtual void AddPollFds(std::vector<pollfd>* fds) const = 0;
    // After every wake-up: the entries this source added, in order, and the monotonic time.
    virtual void Serve(std::span<const pollfd> fds, std::int64_t nowMs) = 0;
    // The monotonic time at which Serve must run whatever is ready; -1 for none.
    virtual std::int64_t NextDeadline() const { return -1; }
};

}  // namespace linux_services
