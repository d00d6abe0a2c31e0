#include "platform/host/terminal/terminal_output.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/host/host.h"

namespace terminal {
namespace {

// Room for several whole screens of escape sequences, so that ncurses never waits on the pipe:
// the loop takes each update out before the next paint.
constexpr int PIPE_SIZE = 1 << 20;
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
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    if (pipeRead_ >= 0) {
        close(pipeRead_);
    }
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
    return Attach(fd, error);
}

bool TerminalOutput::Attach(int ttyFd, std::string* error) {
    ttyFd_ = ttyFd;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        *error = std::string("cannot make the output pipe: ") + std::strerror(errno);
        return false;
    }
    pipeRead_ = ends[0];
    fcntl(pipeRead_, F_SETFL, O_NONBLOCK);
    fcntl(ends[1], F_SETPIPE_SZ, PIPE_SIZE);  // a smaller pipe still works, for smaller updates
    file_ = fdopen(ends[1], "w");
    if (file_ == nullptr) {
        close(ends[1]);
        *error = std::string("cannot make the output pipe: ") + std::strerror(errno);
        return false;
    }
    pending_.reserve(UPDATE_RESERVE);
    return true;
}

void TerminalOutput::Collect() {
    if (file_ == nullptr) {
        return;
    }
    std::fflush(file_);
    terminalFull_ = false;  // whatever the pipe holds is held here from now on
    if (sent_ == pending_.size()) {
        pending_.clear();
        sent_ = 0;
    }
    char chunk[16384];
    ssize_t got;
    do {  // a short read has emptied the pipe: no extra read to learn that
        got = read(pipeRead_, chunk, sizeof chunk);
        if (got > 0) {
            pending_.append(chunk, static_cast<std::size_t>(got));
        }
    } while (got == static_cast<ssize_t>(sizeof chunk));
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

// Moves what the pipe holds straight to the terminal, as much as it takes now. Nothing may be held
// here: those bytes go first. EAGAIN means the terminal is full only when the pipe is known to
// hold something; an empty pipe says the same.
void TerminalOutput::Splice(bool pipeHasData) {
    const ssize_t moved = WithoutBlocking(
        ttyFd_, shared_, [&] { return splice(pipeRead_, nullptr, ttyFd_, nullptr, INT_MAX, SPLICE_F_NONBLOCK); });
    if (moved >= 0) {
        terminalFull_ = false;  // were bytes left, the pipe's POLLIN brings the loop back
    } else if (errno == EAGAIN) {
        terminalFull_ = pipeHasData;
    } else if (errno != EINTR) {
        // A terminal that cannot splice (EINVAL), or one gone: the reading way takes it from here.
        canSplice_ = false;
        Collect();
        Send();
    }
}

void TerminalOutput::Flush() {
    if (canSplice_ && !Pending() && file_ != nullptr) {
        std::fflush(file_);
        Splice(false);
        return;
    }
    if (terminalFull_) {
        std::fflush(file_);  // stays in the pipe, behind what the terminal has still to take
        return;
    }
    Collect();
    Send();
}

void TerminalOutput::Discard() {
    Collect();
    pending_.clear();
    sent_ = 0;
}

void TerminalOutput::Drain(int timeoutMs) {
    Collect();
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

void TerminalOutput::Queue(std::string_view bytes) {
    Collect();
    pending_.append(bytes);
}

void TerminalOutput::WriteNow(std::string_view bytes, int timeoutMs) {
    Queue(bytes);
    Drain(timeoutMs);
}

void TerminalOutput::AddPollFds(std::vector<pollfd>* fds) const {
    if (Pending()) {
        fds->push_back({ttyFd_, POLLOUT, 0});
    } else if (canSplice_ && pipeRead_ >= 0) {
        fds->push_back({pipeRead_, POLLIN, 0});  // the rest of an update the terminal cut short
    }
}

void TerminalOutput::Serve(std::span<const pollfd> fds, std::int64_t /*nowMs*/) {
    if (fds.empty() || fds[0].revents == 0) {
        return;
    }
    if (fds[0].fd == pipeRead_) {
        Splice((fds[0].revents & POLLIN) != 0);
    } else if ((fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
        if (sent_ < pending_.size()) {
            Send();
        } else if (terminalFull_) {
            Splice(true);
        }
    }
}

}  // namespace terminal
