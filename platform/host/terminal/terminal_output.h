// The way out to the terminal. ncurses writes each screen update into a pipe of ours; the update
// is then moved from the pipe to a descriptor of the terminal opened for this program alone (so
// the shell's own stays blocking) with one non-blocking splice, or, where the terminal's kind
// cannot splice, read out and sent with one non-blocking write. When the terminal takes less than
// the whole update (its queue is full, its output stopped), the rest waits, in the pipe or here,
// for poll to say it can go on, and the next paint waits for it: nothing else in the loop ever
// waits on the terminal.
#pragma once

#include <cstdio>
#include <string>

#include "platform/linux/event_source.h"

namespace terminal {

class TerminalOutput : public services::EventSource {
public:
    TerminalOutput() = default;
    ~TerminalOutput() override;
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    // Opens the terminal on standard output and the pipe; false with the reason otherwise. Where
    // the terminal cannot be opened again (another user's, and no controlling terminal), standard
    // output's own descriptor is used, non-blocking only during each write of this program's.
    bool Open(std::string* error);
    // The same on a terminal descriptor already open (and non-blocking), which it then owns.
    bool Attach(int ttyFd, std::string* error);
    // Where ncurses writes.
    FILE* File() const { return file_; }
    // The terminal's own descriptor, non-blocking; -1 before Open.
    int Descriptor() const { return ttyFd_; }

    // Takes what ncurses wrote since, and sends as much of it as the terminal takes now.
    void Flush();
    // Part of an update is still to go: held here, or in the pipe of a terminal known to be full.
    bool Pending() const { return terminalFull_ || sent_ < pending_.size(); }
    // Forgets what ncurses wrote and was not sent (it was never meant for the screen).
    void Discard();
    // Sends what is left, waiting up to `timeoutMs` for the terminal in all; for the way out.
    void Drain(int timeoutMs);
    // Puts bytes of our own after what is pending, to go with the next Flush.
    void Queue(std::string_view bytes);
    // Writes bytes of our own after what is pending, in the same bounded way as Drain.
    void WriteNow(std::string_view bytes, int timeoutMs);

    void AddPollFds(std::vector<pollfd>* fds) const override;
    void Serve(std::span<const pollfd> fds, std::int64_t nowMs) override;

private:
    void Collect();
    void Send();
    void Splice(bool pipeHasData);

    int ttyFd_ = -1;
    bool shared_ = false;  // ttyFd_ shares its file description with the shell
    int pipeRead_ = -1;
    FILE* file_ = nullptr;  // the pipe's writing end
    std::string pending_;
    std::size_t sent_ = 0;
    bool canSplice_ = true;      // until the terminal's kind refuses it
    bool terminalFull_ = false;  // the pipe has bytes the terminal would not take
};

}  // namespace terminal
