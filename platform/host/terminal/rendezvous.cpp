/*
 * Lets a starting copy of the program find a running one and ask it to activate, over a Unix
 * socket named by a hash of the window's class and title. The starting copy calls FindPeer, which
 * keeps the open connection, then ActivatePeer, which sends the request and waits for the answer.
 * The running copy calls Listen, gives its descriptors to a poll through AddPollFds and hands the
 * results to Serve, which accepts, reads and drops peers. The two meet only if folder, class and
 * title agree.
 */
#include "platform/host/terminal/rendezvous.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace terminal {
namespace {

// The sample name has the shape SocketName prints: 9 characters, 16 hex digits and 5 more make 30,
// without the terminator.
constexpr std::size_t SOCKET_NAME_LENGTH = sizeof("tollwick-0123456789abcdef.sock") - 1;

std::string Describe(int error) { return std::strerror(error); }

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Find-window ignores case; these are the letters whose case this system folds.
char16_t FoldCase(char16_t unit) {
    if (unit >= u'A' && unit <= u'Z') {
        return static_cast<char16_t>(unit + 0x20);
    }
    if (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7) {  // Latin-1 capitals, but not the multiplication sign
        return static_cast<char16_t>(unit + 0x20);
    }
    // Letters beyond Latin-1 keep their case, so titles that differ only in the case of such a
    // letter get different sockets.
    return unit;
}

void HashUnits(std::uint64_t* hash, std::u16string_view text) {
    for (char16_t unit : text) {
        const char16_t folded = FoldCase(unit);
        // Low byte first, by shifting, so the hash does not depend on the machine's byte order.
        for (int byte = 0; byte < 2; ++byte) {
            *hash ^= static_cast<std::uint8_t>(folded >> (8 * byte));
            *hash *= 0x100000001b3ULL;  // FNV-1a, 64 bits
        }
    }
}

bool MakeAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // A path that just fills sun_path is refused too, as the terminator needs the last byte.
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
        // close may change errno, and FindPeer and Listen choose their next step by the value
        // connect left.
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
    // lstat looks at the entry itself, so a symbolic link is left alone. Callers come here only
    // after ECONNREFUSED, which is what shows that nobody listens.
    if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == geteuid()) {
        unlink(path.c_str());
    }
}

bool SendAll(int fd, std::string_view bytes) {
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE. A partial send counts
    // as failure; the messages are short and the rest is not retried.
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent == static_cast<ssize_t>(bytes.size());
}

bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The kernel recorded these credentials when the connection was made, so the peer cannot
    // simply claim another user in its message.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials &&
           credentials.uid == geteuid();
}

}  // namespace

// Setting the system's date does not move this clock, so deadlines built on it keep their length.
std::int64_t MonotonicMillis() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

std::string DefaultRuntimeDir() {
    for (const char* name : {"TOLLWICK_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. A relative path is still returned here, and
        // PrepareRuntimeDir then refuses it.
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    return base + "/tollwick-" + std::to_string(geteuid());
}

std::string PrepareRuntimeDir(const std::string& dir) {
    const std::string where = "runtime folder " + dir + ": ";
    if (dir.empty() || dir[0] != '/') {
        return where + "not an absolute path";
    }
    // With the 108 bytes sun_path has on Linux, a folder path of 76 bytes passes (76 + 1 + 30 =
    // 107) and one of 77 is refused.
    if (dir.size() + 1 + SOCKET_NAME_LENGTH >= sizeof(sockaddr_un::sun_path)) {
        return where + "the path is too long for a socket in it";
    }
    struct stat info;
    if (lstat(dir.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return where + Describe(errno);
        }
        // EEXIST is no failure: another copy may have made the folder since the lstat above. The
        // second lstat then fetches what is really there, for the checks below. Only the last
        // folder of the path is made, so a missing parent is an error.
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            return where + "cannot be made: " + Describe(errno);
        }
        if (lstat(dir.c_str(), &info) != 0) {
            return where + Describe(errno);
        }
    }
    if (S_ISLNK(info.st_mode)) {
        return where + "is a symbolic link; it must be a folder of its own";
    }
    if (!S_ISDIR(info.st_mode)) {
        return where + "is not a folder";
    }
    if (info.st_uid != geteuid()) {
        return where + "belongs to user " + std::to_string(info.st_uid) + ", not to you (" +
               std::to_string(geteuid()) + ")";
    }
    // Any permission for group or others is enough to refuse: 0750 & 077 leaves 050, while 0700
    // leaves 0.
    if ((info.st_mode & 077) != 0) {
        return where + "has mode " + ModeText(info.st_mode) + "; it must be 0700, closed to group and others";
    }
    return "";
}

std::string SocketName(std::u16string_view className, std::u16string_view title) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    HashUnits(&hash, className);
    HashUnits(&hash, std::u16string_view(u"\0", 1));  // so that class "ab" title "c" differs from "a", "bc"
    HashUnits(&hash, title);
    char name[SOCKET_NAME_LENGTH + 1];
    // Padding with zeros keeps the name at SOCKET_NAME_LENGTH even for a small hash, which the
    // length check in PrepareRuntimeDir relies on.
    std::snprintf(name, sizeof name, "tollwick-%016llx.sock", static_cast<unsigned long long>(hash));
    return name;
}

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

// True means that a copy is running, not that a connection is held: in the busy case peerFd_ stays
// -1, and ActivatePeer then returns false at once.
bool Rendezvous::FindPeer(std::u16string_view className, std::u16string_view title) {
    if (peerFd_ >= 0) {
        close(peerFd_);
        peerFd_ = -1;
    }
    const std::string path = PathFor(className, title);
    const int fd = ConnectTo(path);
    if (fd >= 0) {
        peerFd_ = fd;
        return true;
    }
    if (errno == ECONNREFUSED) {
        RemoveStaleSocket(path);
        return false;
    }
    return errno == EAGAIN;  // a copy too busy to take the call is still a running copy
}

bool Rendezvous::ActivatePeer(int timeoutMs) {
    if (peerFd_ < 0) {
        return false;
    }
    // Ownership of the descriptor moves here, so each successful FindPeer allows one request;
    // another needs a new FindPeer.
    const int fd = peerFd_;
    peerFd_ = -1;
    bool answered = false;
    // Closing the sending side marks the end of the request. ReadPeer acts only once it sees that
    // end, so without it the peer would wait until its deadline.
    if (SendAll(fd, ACTIVATE_REQUEST) && shutdown(fd, SHUT_WR) == 0) {
        std::string answer;
        const std::int64_t deadline = MonotonicMillis() + timeoutMs;
        for (;;) {
            // Worked out anew each round, so an answer that trickles in cannot stretch the wait
            // beyond timeoutMs.
            const std::int64_t left = deadline - MonotonicMillis();
            pollfd wait{fd, POLLIN, 0};
            if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) {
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
                // The answer counts only when the peer has closed its side and the bytes match
                // exactly; a peer dropped unanswered ends here with an empty string and gives
                // false.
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
    const std::string path = PathFor(className, title);
    sockaddr_un address;
    if (!MakeAddress(path, &address)) {
        if (error != nullptr) *error = "socket path too long: " + path;
        return false;
    }
    const int fd = NewSocket();
    if (fd < 0) {
        if (error != nullptr) *error = "socket: " + Describe(errno);
        return false;
    }
    auto bindSocket = [&] { return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    bool bound = bindSocket();
    // A socket's file outlives the process that bound it, so a name in use proves nothing by
    // itself. The probe tells a live listener from a leftover, and only a refused connection leads
    // to removal and a second bind.
    if (!bound && errno == EADDRINUSE) {
        const int probe = ConnectTo(path);
        if (probe >= 0) {
            close(probe);
            // Set again for the message below, since the calls in between may have changed it.
            errno = EADDRINUSE;  // another copy listens there
        } else if (errno == ECONNREFUSED) {
            RemoveStaleSocket(path);
            bound = bindSocket();
        }
    }
    if (!bound || listen(fd, static_cast<int>(MAX_PEERS)) != 0) {
        if (error != nullptr) *error = path + ": " + Describe(errno);
        close(fd);
        return false;
    }
    chmod(path.c_str(), 0600);
    struct stat info;
    // StopListening compares this number to tell whether the file at the path is still the one
    // bound here.
    listenInode_ = stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    listenFd_ = fd;
    listenPath_ = path;
    return true;
}

// Does nothing when there is no socket or peer, so Listen and the destructor can call it in any
// state.
void Rendezvous::StopListening() {
    while (!peers_.empty()) {
        ClosePeer(peers_.size() - 1);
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
    for (const Peer& peer : peers_) {
        fds->push_back({peer.fd, POLLIN, 0});
    }
}

// The earliest time at which Serve has a slow peer to drop, or -1 when no peer is connected. It is
// on the same clock as the nowMs given to Serve.
std::int64_t Rendezvous::NextDeadline() const {
    std::int64_t next = -1;
    for (const Peer& peer : peers_) {
        if (next < 0 || peer.deadline < next) {
            next = peer.deadline;
        }
    }
    return next;
}

void Rendezvous::Serve(const std::vector<pollfd>& fds, std::int64_t nowMs) {
    for (const pollfd& ready : fds) {
        if (ready.revents == 0) {
            continue;
        }
        if (ready.fd == listenFd_ && listenFd_ >= 0) {
            AcceptPeers(nowMs);
            continue;
        }
        // Peers are looked up by descriptor, not by position in fds, because closing one shifts
        // those after it.
        for (std::size_t index = 0; index < peers_.size(); ++index) {
            if (peers_[index].fd == ready.fd) {
                if (!ReadPeer(peers_[index])) {
                    ClosePeer(index);
                }
                break;
            }
        }
    }
    // Runs even when no descriptor is ready, so a silent peer still expires. Going backwards, an
    // erase moves only entries already checked.
    for (std::size_t index = peers_.size(); index-- > 0;) {
        if (peers_[index].deadline <= nowMs) {
            ClosePeer(index);  // too slow: dropped unanswered
        }
    }
}

void Rendezvous::AcceptPeers(std::int64_t nowMs) {
    // Takes every waiting connection until accept4 fails; the listening socket is non-blocking, so
    // an empty queue ends the loop instead of stalling it.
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

// Returns true to keep the peer for a later round and false when Serve must close it, whether it
// was answered or not. Bytes gather in peer.received, so a request may arrive in pieces.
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
        // A correct request is acted on only at the end of the stream, as more bytes could still
        // make it wrong. The callback runs before the answer goes out, so the asking copy hears
        // back only after onActivate has returned.
        if (got == 0 && peer.received == ACTIVATE_REQUEST) {
            if (onActivate) {
                onActivate();
            }
            SendAll(peer.fd, ACTIVATE_ANSWER);
        }
        return false;
    }
}

// Erasing shifts later peers down by one and invalidates references to them, so callers must not
// use the peer afterwards.
void Rendezvous::ClosePeer(std::size_t index) {
    close(peers_[index].fd);
    peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace terminal
