#include "frontends/terminal/terminal_output.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/host.h"

namespace terminal {
namespace {

constexpr std::size_t UPDATE_RESERVE = 64 * 1024;
constexpr int TTY_OPEN_FLAGS = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A descriptor of standard output's terminal with an open file description of its own, so that
// being non-blocking is this program's alone: the terminal opened again by its name, or, where it
// still belongs to the user who started su, sudo or runuser, as the controlling terminal when it is
// that. -1, with errno from the first try, when neither can be opened.
int OpenOwnDescriptor() {
    const char* name = ttyname(STDOUT_FILENO);
    const int fd = name != nullptr ? open(name, TTY_OPEN_FLAGS) : -1;
    if (fd >= 0 || tcgetsid(STDOUT_FILENO) != getsid(0)) {
        return fd;
    }
    const int firstError = errno;
    const int controlling = open("/dev/tty", TTY_OPEN_FLAGS);
    if (controlling < 0) {
        errno = firstError;
    }
    return controlling;
}

// Runs a write of this program's on the terminal without blocking. A descriptor shared with the
// shell is made non-blocking for that call alone, so that the shell never finds it so.
template <typename Call>
ssize_t WithoutBlocking(int fd, bool shared, Call call) {
    if (!shared) {
        return call();
    }
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t result = call();
    const int savedErrno = errno;
    fcntl(fd, F_SETFL, flags);
    errno = savedErrno;
    return result;
}

}  // namespace

TerminalOutput::~TerminalOutput() {
    if (ttyFd_ >= 0) {
        close(ttyFd_);
    }
}

bool TerminalOutput::Open(std::string* error) {
    int fd = OpenOwnDescriptor();
    if (fd < 0) {
        // No terminal of its own to be had (su -c: a session without one, on another user's
        // terminal): the descriptor given, shared with the shell.
        fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        shared_ = fd >= 0;
    }
    if (fd < 0) {
        *error = std::string("cannot open the terminal for output: ") + std::strerror(errno);
        return false;
    }
    Attach(fd);
    return true;
}

void TerminalOutput::Attach(int ttyFd) {
    ttyFd_ = ttyFd;
    pending_.reserve(UPDATE_RESERVE);
}

void TerminalOutput::Queue(std::string_view bytes) {
    if (sent_ == pending_.size()) {
        pending_.clear();
        sent_ = 0;
    }
    pending_.append(bytes);
}

void TerminalOutput::Send() {
    if (!Pending()) {
        return;
    }
    const ssize_t wrote = WithoutBlocking(
        ttyFd_, shared_, [&] { return write(ttyFd_, pending_.data() + sent_, pending_.size() - sent_); });
    if (wrote > 0) {
        sent_ += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
        sent_ = pending_.size();  // the terminal is gone: the input side will tell the loop
    }
}

void TerminalOutput::Discard() {
    pending_.clear();
    sent_ = 0;
}

void TerminalOutput::Drain(int timeoutMs) {
    Send();
    const host::Millis end = host::MonotonicMillis() + timeoutMs;
    while (Pending()) {
        const host::Millis left = end - host::MonotonicMillis();
        pollfd wait{ttyFd_, POLLOUT, 0};
        const int ready = left > 0 ? poll(&wait, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;  // the terminal takes nothing: leave it as it is rather than hang
        }
        Send();
    }
}

void TerminalOutput::WriteNow(std::string_view bytes, int timeoutMs) {
    Queue(bytes);
    Drain(timeoutMs);
}

void TerminalOutput::AddPollFds(std::vector<pollfd>* fds) const {
    if (Pending()) {
        fds->push_back({ttyFd_, POLLOUT, 0});
    }
}

void TerminalOutput::Serve(std::span<const pollfd> fds, std::int64_t /*nowMs*/) {
    if (!fds.empty() && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
        Send();
    }
}

}  // namespace terminal
