/*
 * Lets a second start reach the running copy over a Unix-domain socket, and lets the running copy
 * answer it. The asking side goes from AskRunningCopy through ReachPeer, which leaves a connection
 * in peerFd_, to ActivatePeer, which uses it up. The running side calls Listen and is then driven
 * by a poll loop: AddPollFds and NextDeadline say what to wait for, and Serve accepts, reads,
 * answers and drops peers. When the folder changes, Serve ends with KeepPlace, which may replace
 * the folder in the shared dir_.
 */
#include "platform/linux/rendezvous.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/host.h"
#include "platform/linux/printable.h"

namespace linux_services {
namespace {

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // "/proc/self/fd/12/" and a 30-character socket name make 47 characters, well within the 108
    // bytes of sun_path on Linux; the folder's own path could be too long.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());  // always short: see Through
    return address;
}

// Connects without waiting; the fd on success, else -1 with errno set.
int ConnectTo(const std::string& path) {
    const int fd = NewSocket();
    if (fd < 0) {
        return -1;
    }
    const sockaddr_un address = AddressOf(path);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close may change errno, and the callers choose by it between trying again, clearing a
        // stale socket and giving up.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Removes a socket that nobody listens on any more; anything else at the name stays.
void RemoveStaleSocket(const RuntimeDir& dir, const std::string& name) {
    // ListenAt comes here only after a refused connect. A link is not followed, and a file of
    // another type or owner stays, so the second bind fails instead of destroying it.
    struct stat info;
    if (fstatat(dir.Fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(info.st_mode) &&
        info.st_uid == geteuid()) {
        unlinkat(dir.Fd(), name.c_str(), 0);
    }
}

// One send has to take all of it; a partial send counts as failure. Without MSG_NOSIGNAL a peer
// that has gone could end the process with SIGPIPE.
bool SendAll(int fd, std::string_view bytes) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent == static_cast<ssize_t>(bytes.size());
}

bool PeerCredentials(int fd, ucred* credentials) {
    socklen_t length = sizeof *credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, credentials, &length) == 0 && length == sizeof *credentials;
}

bool PeerIsThisUser(int fd) {
    ucred credentials{};
    return PeerCredentials(fd, &credentials) && credentials.uid == geteuid();
}

bool IsTerminalName(std::string_view name) {
    // A newline in the name would break the one-line answer. The cast matters where char is
    // signed: a UTF-8 byte such as 0xC3 would be negative and count as below 0x20.
    return !name.empty() && name.size() <= MAX_TERMINAL_NAME && name[0] == '/' &&
           std::none_of(name.begin(), name.end(),
                        [](char byte) { return static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F; });
}

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

// A poll of no descriptors: a pause that a signal may cut short.
void Pause(int ms) { poll(nullptr, 0, ms); }

bool IsPlace(std::string_view place) { return place == WINDOW_PLACE || IsTerminalName(place); }

}  // namespace

std::string ActivateAnswer(std::string_view place) {
    if (!IsPlace(place)) {
        return std::string(ACTIVATE_ANSWER);
    }
    std::string answer(ACTIVATE_ANSWER.substr(0, ACTIVATE_ANSWER.size() - 1));
    return answer.append(" ").append(place).append("\n");
}

bool ReadActivateAnswer(std::string_view answer, std::string* place) {
    place->clear();
    if (answer == ACTIVATE_ANSWER) {
        return true;
    }
    // The head "activated" has 9 bytes. "activated window\n" has 17, so the name is the 17 - 9 - 2
    // = 6 bytes from position 10. The size test comes first so that answer[head.size()] exists and
    // the subtraction cannot wrap; an empty name is left for IsPlace to refuse.
    const std::string_view head = ACTIVATE_ANSWER.substr(0, ACTIVATE_ANSWER.size() - 1);
    if (answer.size() < head.size() + 2 || !answer.starts_with(head) || answer[head.size()] != ' ' ||
        !answer.ends_with('\n')) {
        return false;
    }
    const std::string_view name = answer.substr(head.size() + 1, answer.size() - head.size() - 2);
    if (!IsPlace(name)) {
        return false;
    }
    place->assign(name);
    return true;
}

std::string SecondStartNote(const RunningCopy& copy) {
    // For process 4242 on /dev/pts/3, `where` is " in terminal /dev/pts/3 (process 4242)". The
    // name still needs Printable, because IsTerminalName lets bytes from 0x80 up pass.
    const bool inTerminal = !copy.place.empty() && copy.place != WINDOW_PLACE;
    const std::string where = (copy.place == WINDOW_PLACE ? " in a window on the desktop"
                               : inTerminal               ? " in terminal " + Printable(copy.place)
                                                          : "") +
                              (copy.pid > 0 ? " (process " + std::to_string(copy.pid) + ")" : "");
    switch (copy.state) {
        case RunningCopy::State::Answered:
            return "Tollwick is already running" + where + "; it has been brought forward";
        case RunningCopy::State::Silent:
            return "Tollwick is already running" + where + " but did not answer; if it is stopped, " +
                   (inTerminal ? "bring it back with fg in its terminal" : "continue it (kill -CONT)") + ", or end it";
        case RunningCopy::State::None: break;
    }
    return "";
}

std::string StoodDownNote(const RuntimeDir& dir) {
    return "this copy has ended: another copy started after its lock in " + dir.Shown() + " was removed or replaced";
}

Rendezvous::Rendezvous(RuntimeDir& dir, InstanceClaim& claim) : dir_(dir), claim_(claim) {}

// StopListening removes the socket file through dir_, which is a reference, so the folder must
// still be open here.
Rendezvous::~Rendezvous() {
    StopListening();
    DropPeerConnection();
}

void Rendezvous::DropPeerConnection() {
    if (peerFd_ >= 0) {
        close(peerFd_);
        peerFd_ = -1;
    }
}

RunningCopy Rendezvous::AskRunningCopy(std::u16string_view className, std::u16string_view title, int timeoutMs) {
    constexpr int RETRY_MS = 5;
    const host::Millis end = host::MonotonicMillis() + timeoutMs;
    RunningCopy copy;
    // Each round tries the claim before it asks anyone, and ReachPeer gets a timeout of 0 so that
    // it cannot hold up the next try. One round runs even when timeoutMs is 0.
    for (;;) {
        std::string ignored;  // a claim that cannot be taken is as good as held
        if (claim_.Take(dir_, &ignored) == InstanceClaim::Result::Held) {
            copy.state = RunningCopy::State::None;
            return copy;
        }
        if (ReachPeer(className, title, 0)) {
            const auto left = static_cast<int>(std::max<host::Millis>(0, end - host::MonotonicMillis()));
            switch (ActivatePeer(left, &copy)) {
                case Reply::Answered: copy.state = RunningCopy::State::Answered; return copy;
                case Reply::Silent: copy.state = RunningCopy::State::Silent; return copy;
                case Reply::HungUp: break;  // a copy that is closing: it lets go of the claim within moments
            }
        }
        // Or no socket yet: its holder is between its claim and its listen, or making it again.
        if (host::MonotonicMillis() >= end) {
            copy.state = RunningCopy::State::Silent;
            return copy;
        }
        Pause(RETRY_MS);
    }
}

bool Rendezvous::ReachPeer(std::u16string_view className, std::u16string_view title, int timeoutMs) {
    constexpr int RETRY_MS = 5;
    DropPeerConnection();
    const std::string path = dir_.Through(SocketName(className, title));
    const host::Millis end = host::MonotonicMillis() + timeoutMs;
    for (;;) {
        peerFd_ = ConnectTo(path);
        if (peerFd_ >= 0) {
            return true;
        }
        // No socket, or one not listening yet: the holder is between its claim and its listen.
        const bool notYet = errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN;
        // EAGAIN means the listener's backlog is full for now. Other errors would not pass by
        // waiting, so they end the loop at once.
        if (!notYet || host::MonotonicMillis() >= end) {
            return false;
        }
        Pause(RETRY_MS);
    }
}

Rendezvous::Reply Rendezvous::ActivatePeer(int timeoutMs, RunningCopy* copy) {
    if (peerFd_ < 0) {
        return Reply::HungUp;
    }
    // The connection leaves the member because it serves one request; a second call without a new
    // ReachPeer returns HungUp.
    const int fd = peerFd_;
    peerFd_ = -1;
    ucred credentials{};
    if (copy != nullptr && PeerCredentials(fd, &credentials)) {
        copy->pid = credentials.pid;  // the listener's, as it was when it listened
    }
    Reply reply = Reply::HungUp;
    // Closing the write side marks the end of the request. ReadPeer answers only once it reads
    // that end, so without it the listener would drop this peer at its deadline, unanswered.
    if (SendAll(fd, ACTIVATE_REQUEST) && shutdown(fd, SHUT_WR) == 0) {
        reply = Reply::Silent;
        std::string answer;
        const std::int64_t deadline = host::MonotonicMillis() + timeoutMs;
        for (;;) {
            // Worked out anew each round, so that signals and an answer in pieces do not stretch
            // the total wait.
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
            char buffer[64];
            const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                answer.append(buffer, static_cast<std::size_t>(got));
                // MAX_ANSWER is 10 + 1 + 100 = 111 bytes; a longer reply is given up and stays
                // Silent.
                if (answer.size() > MAX_ANSWER) {
                    break;
                }
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                // An end without a single byte is how a closing copy looks, and AskRunningCopy
                // then tries the claim again. Bytes that ReadActivateAnswer refuses, or an error
                // after some bytes, leave the reply at Silent.
                std::string place;
                if (answer.empty()) {
                    reply = Reply::HungUp;
                } else if (got == 0 && ReadActivateAnswer(answer, &place)) {
                    reply = Reply::Answered;
                    if (copy != nullptr) {
                        copy->place = place;
                    }
                }
                break;
            }
        }
    }
    close(fd);
    return reply;
}

bool Rendezvous::Listen(std::u16string_view className, std::u16string_view title, std::string* error) {
    StopListening();
    // The name stays set even when ListenAt fails, because KeepPlace does nothing while it is
    // empty.
    socketName_ = SocketName(className, title);
    const bool listening = ListenAt(error);
    Watch();
    return listening;
}

bool Rendezvous::ListenAt(std::string* error) {
    const std::string path = dir_.Through(socketName_);
    auto fail = [&](int fd, int why) {
        if (fd >= 0) {
            close(fd);
        }
        if (error != nullptr) {
            *error = dir_.Shown() + "/" + socketName_ + ": " + std::strerror(why);
        }
        return false;
    };
    const int fd = NewSocket();
    if (fd < 0) {
        return fail(-1, errno);
    }
    const sockaddr_un address = AddressOf(path);
    // bind makes the socket file, and fails with EADDRINUSE whenever the name exists, even if its
    // listener has died. The probe below tells a live socket from a stale one.
    auto bindSocket = [&] { return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
    bool bound = bindSocket();
    if (!bound && errno == EADDRINUSE) {
        // A live listener sees the probe as a peer that ends without a request, and drops it in
        // ReadPeer.
        const int probe = ConnectTo(path);
        if (probe >= 0) {
            close(probe);
            errno = EADDRINUSE;  // another copy listens there
        } else if (errno == ECONNREFUSED) {
            RemoveStaleSocket(dir_, socketName_);
            bound = bindSocket();
        }
    }
    // The backlog holds the peers beyond those served at once; the socket is the owner's alone,
    // whatever the umask made of it.
    if (!bound || listen(fd, SOMAXCONN) != 0 || fchmodat(dir_.Fd(), socketName_.c_str(), 0600, 0) != 0) {
        return fail(fd, errno);
    }
    struct stat info;
    // Device and inode identify the file made here; the name alone would also match a socket that
    // another copy puts there later.
    if (fstatat(dir_.Fd(), socketName_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        listenDevice_ = info.st_dev;
        listenInode_ = info.st_ino;
    }
    listenFd_ = fd;
    return true;
}

bool Rendezvous::SocketInPlace() const {
    struct stat info;
    return listenFd_ >= 0 && fstatat(dir_.Fd(), socketName_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           info.st_dev == listenDevice_ && info.st_ino == listenInode_;
}

void Rendezvous::CloseListener() {
    if (listenFd_ < 0) {
        return;
    }
    // Only our own socket goes: a newer copy may have taken the name since.
    if (SocketInPlace()) {
        unlinkat(dir_.Fd(), socketName_.c_str(), 0);
    }
    // This comes after the check, because SocketInPlace is false once listenFd_ is -1 and the file
    // would then stay.
    close(listenFd_);
    listenFd_ = -1;
}

// Without the watch a deleted socket or lock stays lost until the next check.
void Rendezvous::Watch() {
    if (watchFd_ >= 0) {
        close(watchFd_);
    }
    watchFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    constexpr std::uint32_t CHANGES = IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    // Through("") leads to the folder that dir_ holds open, even when another one is at its path
    // by now.
    if (watchFd_ >= 0 && inotify_add_watch(watchFd_, dir_.Through("").c_str(), CHANGES | IN_ONLYDIR) < 0) {
        close(watchFd_);
        watchFd_ = -1;
    }
}

// The order is folder, claim, socket, since the last two are looked up through dir_. True also
// means that there is nothing to keep: no name to listen under, this copy is closing, or it has
// just stood down.
bool Rendezvous::KeepPlace() {
    if (socketName_.empty() || (closing && closing())) {
        return true;
    }
    if (!dir_.StillAtItsPath()) {
        RuntimeDir fresh;
        if (!fresh.Open(dir_.Choice()).empty()) {
            return false;  // nothing usable at the path: a new start is refused there too; tried again later
        }
        if (!fresh.SameFolderAs(dir_)) {
            // The old socket is removed through the old folder's descriptor, so this must come
            // before dir_ is replaced. It leaves listenFd_ at -1, and the socket step below then
            // makes a socket in the new folder.
            CloseListener();
            dir_ = std::move(fresh);
            Watch();
        }
    }
    if (claim_.Held() && !claim_.StillAtItsName(dir_)) {
        std::string ignored;
        switch (claim_.Take(dir_, &ignored)) {
            case InstanceClaim::Result::Held: break;
            case InstanceClaim::Result::HeldByAnother: StandDown(); return true;
            case InstanceClaim::Result::Failed: return false;  // tried again later
        }
    }
    if (!SocketInPlace()) {
        CloseListener();
        ListenAt(nullptr);  // a new socket under the same name; peers already connected stay
    }
    return listenFd_ >= 0;
}

void Rendezvous::StandDown() {
    // This empties socketName_, so a later KeepPlace returns at once and does not stand down
    // again. The callback comes last, when socket, peers and claim are already given up.
    StopListening();
    claim_.Release();
    if (onClaimLost) {
        onClaimLost();
    }
}

void Rendezvous::StopListening() {
    while (!peers_.empty()) {
        ClosePeer(peers_.size() - 1);
    }
    if (watchFd_ >= 0) {
        close(watchFd_);
        watchFd_ = -1;
    }
    // The name is cleared only afterwards, because CloseListener finds the file by it.
    CloseListener();
    socketName_.clear();
    acceptAgainMs_ = -1;
}

void Rendezvous::AddPollFds(std::vector<pollfd>* fds) const {
    // A listener with a peer waiting stays readable, so polling it while no peer can be accepted
    // would wake the loop over and over.
    if (listenFd_ >= 0 && peers_.size() < MAX_PEERS && acceptAgainMs_ < 0) {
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
    // Negative stands for no deadline: with no accept to retry and peers due at 5000 and 4200, the
    // result is 4200. nextCheckMs_ is not counted, so that check waits for a wake-up from
    // elsewhere.
    std::int64_t next = acceptAgainMs_;
    for (const Peer& peer : peers_) {
        if (next < 0 || peer.deadline < next) {
            next = peer.deadline;
        }
    }
    return next;
}

void Rendezvous::Serve(std::span<const pollfd> fds, std::int64_t nowMs) {
    bool changed = false;
    // A descriptor that matches nothing held here is passed over. A folder change is only noted in
    // this loop, because KeepPlace may close the listener and the watch that `fds` still names.
    for (const pollfd& ready : fds) {
        if (ready.revents == 0) {
            continue;
        }
        if (ready.fd == watchFd_ && watchFd_ >= 0) {
            alignas(inotify_event) char events[4096];
            // The queue is emptied, or the next poll would report the same events at once.
            while (read(watchFd_, events, sizeof events) > 0) {
                // the names do not matter: whatever changed, everything is checked below
            }
            changed = true;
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
    // Walking backwards, an erased peer does not make the loop skip another. Reading came first,
    // so a request complete by now is answered even at its deadline.
    for (std::size_t index = peers_.size(); index-- > 0;) {
        if (peers_[index].deadline <= nowMs) {
            ClosePeer(index);  // too slow: dropped unanswered
        }
    }
    if (acceptAgainMs_ >= 0 && nowMs >= acceptAgainMs_) {
        // Cleared first, because AcceptPeers sets it again when descriptors are still short.
        acceptAgainMs_ = -1;
        AcceptPeers(nowMs);
    }
    // The folder's watch tells of every change to what the copy holds there; without a watch, or
    // while something could not be put back, a wake-up looks again, at most once an interval.
    const bool lookAgain = (unsettled_ || watchFd_ < 0) && nowMs >= nextCheckMs_;
    if (changed || lookAgain) {
        nextCheckMs_ = nowMs + CHECK_INTERVAL_MS;
        unsettled_ = !KeepPlace();
    }
}

void Rendezvous::AcceptPeers(std::int64_t nowMs) {
    while (listenFd_ >= 0 && peers_.size() < MAX_PEERS) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (OutOfDescriptors(errno)) {
                acceptAgainMs_ = nowMs + ACCEPT_RETRY_MS;  // the peer waits in the backlog meanwhile
            }
            return;
        }
        if (!PeerIsThisUser(fd)) {
            close(fd);  // another user's peer is never answered
            continue;
        }
        // Bytes that arrive do not move the deadline: a peer accepted at 5000 is dropped from 6000
        // on, however slowly it sends.
        peers_.push_back({fd, nowMs + REQUEST_TIMEOUT_MS, {}});
    }
}

bool Rendezvous::ReadPeer(Peer& peer) {
    for (;;) {
        char buffer[64];
        const ssize_t got = recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            peer.received.append(buffer, static_cast<std::size_t>(got));
            // The request has 18 bytes. The test follows each read of at most 64, so `received`
            // cannot grow beyond 18 + 64 = 82.
            if (peer.received.size() > ACTIVATE_REQUEST.size()) {
                return false;  // not the request: ignored
            }
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            return true;  // the rest may still come
        }
        // got == 0 is the peer's shutdown, so the request is whole and must match exactly. A
        // closing copy sends nothing, which the peer takes as HungUp.
        if (got == 0 && peer.received == ACTIVATE_REQUEST && !(closing && closing())) {
            // The callback runs before the answer, so "activated" is not sent until it has
            // returned.
            if (onActivate) {
                onActivate();
            }
            SendAll(peer.fd, answer_);
        }
        return false;
    }
}

void Rendezvous::ClosePeer(std::size_t index) {
    close(peers_[index].fd);
    // Later peers move down by one, so their old indexes no longer hold.
    peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace linux_services
