#include "frontends/terminal/signal_source.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace terminal {
namespace {

// The self-pipe: a signal handler can reach nothing but file-scope state.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (write(g_signalPipe[1], &byte, 1) < 0) {
        // the pipe is full: a wake-up is already waiting
    }
    errno = savedErrno;
}

}  // namespace

bool SignalSource::Open(std::string* error) {
    if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        *error = std::string("cannot make the signal pipe: ") + std::strerror(errno);
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT}) {
        sigaction(signalNumber, &action, nullptr);
    }
    // Not restarted: a call on the terminal from the background raises these again at once, and
    // restarted it would raise them for ever instead of letting the loop stop the program.
    action.sa_flags = 0;
    for (int signalNumber : {SIGTTIN, SIGTTOU}) {
        sigaction(signalNumber, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void SignalSource::AddPollFds(std::vector<pollfd>* fds) const { fds->push_back({g_signalPipe[0], POLLIN, 0}); }

void SignalSource::Serve(std::span<const pollfd> fds, std::int64_t /*nowMs*/) {
    if (fds.empty() || (fds[0].revents & POLLIN) == 0) {
        return;
    }
    unsigned char signals[64];
    ssize_t count;
    do {  // a short read has emptied the pipe
        count = read(g_signalPipe[0], signals, sizeof signals);
        for (ssize_t i = 0; i < count; ++i) {
            if (onSignal) {
                onSignal(signals[i]);
            }
        }
    } while (count == static_cast<ssize_t>(sizeof signals));
}

void StopThisProcess(int signalNumber) {
    struct sigaction ours = {};
    sigaction(signalNumber, nullptr, &ours);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);  // not blocked here: the stop comes before raise returns
    sigaction(signalNumber, &ours, nullptr);
}

}  // namespace terminal
