#include "platform/linux/rendezvous.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"

namespace services {
namespace {

bool MakeAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) {
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// Connects without waiting; the fd on success, else -1 with errno set.
int ConnectTo(const std::string& path) {
    sockaddr_un address;
    if (!MakeAddress(path, &address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = NewSocket();
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Removes a socket that nobody listens on any more; anything else at the path stays.
void RemoveStaleSocket(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == geteuid()) {
        unlink(path.c_str());
    }
}

bool SendAll(int fd, std::string_view bytes) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent == static_cast<ssize_t>(bytes.size());
}

bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials &&
           credentials.uid == geteuid();
}

}  // namespace

Rendezvous::Rendezvous(std::string dir) : dir_(std::move(dir)) {}

Rendezvous::~Rendezvous() {
    StopListening();
    if (peerFd_ >= 0) {
        close(peerFd_);
    }
}

std::string Rendezvous::PathFor(std::u16string_view className, std::u16string_view title) const {
    return dir_ + "/" + SocketName(className, title);
}

bool Rendezvous::ReachPeer(std::u16string_view className, std::u16string_view title, int timeoutMs) {
    if (peerFd_ >= 0) {
        close(peerFd_);
        peerFd_ = -1;
    }
    constexpr int RETRY_MS = 5;
    const std::string path = PathFor(className, title);
    const host::Millis end = host::MonotonicMillis() + timeoutMs;
    for (;;) {
        const int fd = ConnectTo(path);
        if (fd >= 0) {
            peerFd_ = fd;
            return true;
        }
        // No socket, or one not listening yet: the holder is between its claim and its listen.
        const bool notYet = errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN;
        if (!notYet || host::MonotonicMillis() >= end) {
            return false;
        }
        pollfd none{-1, 0, 0};
        poll(&none, 0, RETRY_MS);
    }
}

bool Rendezvous::ActivatePeer(int timeoutMs) {
    if (peerFd_ < 0) {
        return false;
    }
    const int fd = peerFd_;
    peerFd_ = -1;
    bool answered = false;
    if (SendAll(fd, ACTIVATE_REQUEST) && shutdown(fd, SHUT_WR) == 0) {
        std::string answer;
        const std::int64_t deadline = host::MonotonicMillis() + timeoutMs;
        for (;;) {
            const std::int64_t left = deadline - host::MonotonicMillis();
            pollfd wait{fd, POLLIN, 0};
            if (left <= 0) {
                break;
            }
            if (const int ready = poll(&wait, 1, static_cast<int>(left)); ready <= 0) {
                if (ready < 0 && errno == EINTR) {
                    continue;  // a signal is not the peer's answer: wait out the time left
                }
                break;
            }
            char buffer[32];
            const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                answer.append(buffer, static_cast<std::size_t>(got));
                if (answer.size() > ACTIVATE_ANSWER.size()) {
                    break;
                }
            } else if (got == 0) {
                answered = answer == ACTIVATE_ANSWER;
                break;
            } else if (errno != EAGAIN && errno != EINTR) {
                break;
            }
        }
    }
    close(fd);
    return answered;
}

bool Rendezvous::Listen(std::u16string_view className, std::u16string_view title, std::string* error) {
    StopListening();
    if (!ListenAt(PathFor(className, title), error)) {
        return false;
    }
    WatchFolder();
    return true;
}

bool Rendezvous::ListenAt(const std::string& path, std::string* error) {
    auto fail = [&](int fd, const std::string& why) {
        if (fd >= 0) {
            close(fd);
        }
        if (error != nullptr) {
            *error = path + ": " + why;
        }
        return false;
    };
    sockaddr_un address;
    if (!MakeAddress(path, &address)) {
        return fail(-1, "the path is too long for a socket");
    }
    const int fd = NewSocket();
    if (fd < 0) {
        return fail(-1, std::strerror(errno));
    }
    auto bindSocket = [&] { return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    bool bound = bindSocket();
    if (!bound && errno == EADDRINUSE) {
        const int probe = ConnectTo(path);
        if (probe >= 0) {
            close(probe);
            errno = EADDRINUSE;  // another copy listens there
        } else if (errno == ECONNREFUSED) {
            RemoveStaleSocket(path);
            bound = bindSocket();
        }
    }
    if (!bound || listen(fd, static_cast<int>(MAX_PEERS)) != 0) {
        return fail(fd, std::strerror(errno));
    }
    chmod(path.c_str(), 0600);
    struct stat info;
    listenInode_ = stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    listenFd_ = fd;
    listenPath_ = path;
    return true;
}

// Without the watch a deleted socket stays deleted: the copy still runs, unreachable.
void Rendezvous::WatchFolder() {
    watchFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watchFd_ >= 0 && inotify_add_watch(watchFd_, dir_.c_str(), IN_DELETE | IN_MOVED_FROM) < 0) {
        close(watchFd_);
        watchFd_ = -1;
    }
}

void Rendezvous::CheckSocket() {
    alignas(inotify_event) char events[4096];
    while (read(watchFd_, events, sizeof events) > 0) {
        // the names do not matter: whatever left the folder, ours is checked below
    }
    struct stat info;
    if (listenFd_ < 0 || (lstat(listenPath_.c_str(), &info) == 0 && info.st_ino == listenInode_)) {
        return;
    }
    const std::string path = listenPath_;
    close(listenFd_);
    listenFd_ = -1;
    ListenAt(path, nullptr);  // a new socket under the same name; peers already connected stay
}

void Rendezvous::StopListening() {
    while (!peers_.empty()) {
        ClosePeer(peers_.size() - 1);
    }
    if (watchFd_ >= 0) {
        close(watchFd_);
        watchFd_ = -1;
    }
    if (listenFd_ < 0) {
        return;
    }
    close(listenFd_);
    listenFd_ = -1;
    // Only our own socket goes: a newer copy may have taken the name since.
    struct stat info;
    if (stat(listenPath_.c_str(), &info) == 0 && info.st_ino == listenInode_) {
        unlink(listenPath_.c_str());
    }
    listenPath_.clear();
}

void Rendezvous::AddPollFds(std::vector<pollfd>* fds) const {
    if (listenFd_ >= 0) {
        fds->push_back({listenFd_, POLLIN, 0});
    }
    if (watchFd_ >= 0) {
        fds->push_back({watchFd_, POLLIN, 0});
    }
    for (const Peer& peer : peers_) {
        fds->push_back({peer.fd, POLLIN, 0});
    }
}

std::int64_t Rendezvous::NextDeadline() const {
    std::int64_t next = -1;
    for (const Peer& peer : peers_) {
        if (next < 0 || peer.deadline < next) {
            next = peer.deadline;
        }
    }
    return next;
}

void Rendezvous::Serve(std::span<const pollfd> fds, std::int64_t nowMs) {
    for (const pollfd& ready : fds) {
        if (ready.revents == 0) {
            continue;
        }
        if (ready.fd == watchFd_ && watchFd_ >= 0) {
            CheckSocket();
            continue;
        }
        if (ready.fd == listenFd_ && listenFd_ >= 0) {
            AcceptPeers(nowMs);
            continue;
        }
        for (std::size_t index = 0; index < peers_.size(); ++index) {
            if (peers_[index].fd == ready.fd) {
                if (!ReadPeer(peers_[index])) {
                    ClosePeer(index);
                }
                break;
            }
        }
    }
    for (std::size_t index = peers_.size(); index-- > 0;) {
        if (peers_[index].deadline <= nowMs) {
            ClosePeer(index);  // too slow: dropped unanswered
        }
    }
}

void Rendezvous::AcceptPeers(std::int64_t nowMs) {
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        if (!PeerIsThisUser(fd) || peers_.size() >= MAX_PEERS) {
            close(fd);  // another user's peer is never answered
            continue;
        }
        peers_.push_back({fd, nowMs + REQUEST_TIMEOUT_MS, {}});
    }
}

bool Rendezvous::ReadPeer(Peer& peer) {
    for (;;) {
        char buffer[64];
        const ssize_t got = recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            peer.received.append(buffer, static_cast<std::size_t>(got));
            if (peer.received.size() > ACTIVATE_REQUEST.size()) {
                return false;  // not the request: ignored
            }
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return true;  // the rest may still come
        }
        if (got == 0 && peer.received == ACTIVATE_REQUEST) {
            if (onActivate) {
                onActivate();
            }
            SendAll(peer.fd, ACTIVATE_ANSWER);
        }
        return false;
    }
}

void Rendezvous::ClosePeer(std::size_t index) {
    close(peers_[index].fd);
    peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace services
