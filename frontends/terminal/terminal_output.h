// The way out to the terminal: each update goes with one non-blocking write to a descriptor of the
// terminal opened for this program alone (so the shell's own stays blocking). When the terminal
// takes less than the whole update (its queue is full, its output stopped), the rest waits here for
// poll to say it can go on, and the next paint waits for it: nothing else in the loop ever waits on
// the terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/linux/event_source.h"

namespace terminal {

class TerminalOutput : public linux_services::EventSource {
public:
    TerminalOutput() = default;
    ~TerminalOutput() override;
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // Opens the terminal on standard output; false with the reason otherwise. Where the terminal
    // cannot be opened again (another user's, and no controlling terminal), standard output's own
    // descriptor is used, non-blocking only during each write of this program's.
    bool Open(std::string* error);
    // The same on a terminal descriptor already open (and non-blocking), which it then owns.
    void Attach(int ttyFd);
    // The terminal's own descriptor, non-blocking; -1 before Open.
    int Descriptor() const { return ttyFd_; }

    // Puts bytes after what is pending, to go with the next Send.
    void Queue(std::string_view bytes);
    // Sends as much of what is pending as the terminal takes now.
    void Send();
    // Part of an update is still to go.
    bool Pending() const { return sent_ < pending_.size(); }
    // Forgets what was not sent.
    void Discard();
    // Sends what is left, waiting up to `timeoutMs` for the terminal in all; for the way out.
    void Drain(int timeoutMs);
    // Queues bytes and drains them.
    void WriteNow(std::string_view bytes, int timeoutMs);

    void AddPollFds(std::vector<pollfd>* fds) const override;
    void Serve(std::span<const pollfd> fds, std::int64_t nowMs) override;

private:
    int ttyFd_ = -1;
    bool shared_ = false;  // ttyFd_ shares its file description with the shell
    std::string pending_;
    std::size_t sent_ = 0;
};

}  // namespace terminal
