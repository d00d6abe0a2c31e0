/*
 * Puts one descriptor into the poll set while its callback names events to wait for, and passes
 * non-zero results to its handler.
 */
#include "platform/linux/event_source.h"

namespace services {

void DescriptorSource::AddPollFds(std::vector<pollfd>* fds) const {
    const short events = fd_ >= 0 ? events_() : 0;
    if (events != 0) {
        fds->push_back({fd_, events, 0});
    }
}

void DescriptorSource::Serve(std::span<const pollfd> fds, std::int64_t /*nowMs*/) {
    if (!fds.empty() && fds[0].revents != 0) {
        handler_(fds[0].revents);
    }
}

}  // namespace services
