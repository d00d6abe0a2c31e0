#include "platform/host/terminal/terminal_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/host.h"

namespace terminal {
namespace {

// Room for several whole screens of escape sequences, so that ncurses never waits on the pipe:
// the loop takes each update out before the next paint.
constexpr int PIPE_SIZE = 1 << 20;
constexpr std::size_t UPDATE_RESERVE = 64 * 1024;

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
    const char* tty = ttyname(STDOUT_FILENO);
    const int fd = tty != nullptr ? open(tty, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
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
    const ssize_t wrote = write(ttyFd_, pending_.data() + sent_, pending_.size() - sent_);
    if (wrote > 0) {
        sent_ += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
        sent_ = pending_.size();  // the terminal is gone: the input side will tell the loop
    }
}

void TerminalOutput::Flush() {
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

void TerminalOutput::WriteNow(std::string_view bytes, int timeoutMs) {
    Collect();
    pending_.append(bytes);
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
