// Signals as events of the loop: a handler only writes the signal's number into a pipe, and the
// loop reads the pipe when poll says it is ready, then hands each signal to `onSignal`.
#pragma once

#include <functional>
#include <string>

#include "platform/linux/event_source.h"

namespace terminal {

class SignalSource : public linux_services::EventSource {
public:
    // Catches SIGINT, SIGTERM, SIGHUP (closing), SIGWINCH (resizing), SIGTSTP, SIGTTIN, SIGTTOU and
    // SIGCONT (a stop and the way back); SIGPIPE is ignored, so that a peer that hangs up cannot
    // end the program.
    bool Open(std::string* error);

    std::function<void(int signalNumber)> onSignal;

    void AddPollFds(std::vector<pollfd>* fds) const override;
    void Serve(std::span<const pollfd> fds, std::int64_t nowMs) override;
};

// Stops this process as the default action of `signalNumber` (a stop signal) would, and returns
// once it is continued.
void StopThisProcess(int signalNumber);

}  // namespace terminal
