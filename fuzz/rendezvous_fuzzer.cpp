// The single-instance rendezvous against peers that send anything, in any pieces, close early or
// never finish, on both sides: the running copy serving connections, and a second copy asking a
// "running copy" that answers anything. Time on the serving side is the fuzzer's own, so slow
// peers cost nothing to wait for.
//
// Serving: a peer is answered, and the copy activated, only for the exact request sent whole, with
// the exact answer (naming the copy's terminal, or its window, when it has one); every peer that sent the request
// promptly is answered, however many came at once; no sequence leaves the listener unable to answer
// an honest peer afterwards; nothing stays open.
// Asking: the activation counts as done only for a well-formed answer followed by the end of it,
// and the place it names (a terminal, or a window) is the one the answer carried.
//
// Input: a mode byte, then for serving a byte of set-up and a script of steps (an opcode byte and
// its operands), for asking what the other copy answers and how it ends the connection.
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/linux/rendezvous.h"

namespace {

using linux_services::ACTIVATE_ANSWER;
using linux_services::ACTIVATE_REQUEST;
using linux_services::Rendezvous;

constexpr std::u16string_view CLASS = u"tollwick";
constexpr std::u16string_view TITLE = u"Tollwick 0.7";
constexpr std::size_t MAX_CLIENTS = Rendezvous::MAX_PEERS + 4;
constexpr int MAX_STEPS = 200;
constexpr std::size_t MAX_CHUNK = 48;

constexpr std::string_view TERMINAL = "/dev/pts/9";

struct Folders {
    std::string base;
    std::string runtime;
    linux_services::RuntimeDir opened;
};

Folders& RuntimeFolders() {
    static Folders folders = [] {
        std::string pattern = "/tmp/tollwick-fuzz-rendezvous-XXXXXX";
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        Folders made{pattern, pattern + "/run", {}};
        FUZZ_CHECK(made.opened.Open({made.runtime, "", false}).empty());
        return made;
    }();
    return folders;
}

void RemoveFoldersAtExit() { std::filesystem::remove_all(RuntimeFolders().base); }

std::string SocketPath() { return RuntimeFolders().runtime + "/" + linux_services::SocketName(CLASS, TITLE); }

sockaddr_un Address() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketPath();
    FUZZ_CHECK(path.size() < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int Connect() {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    FUZZ_CHECK(fd >= 0);
    const sockaddr_un address = Address();
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);  // the backlog is full: this peer never got through
        return -1;
    }
    return fd;
}

// A socket of our own at the rendezvous' path: listening, or bound and closed (what a crashed copy leaves).
int BindOwnSocket(bool listening) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address();
    FUZZ_CHECK(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    if (!listening) {
        close(fd);
        return -1;
    }
    FUZZ_CHECK(listen(fd, 1) == 0);
    return fd;
}

// Everything the other end has sent and not yet been read, and whether it has ended.
std::string Drain(int fd, bool* ended = nullptr) {
    std::string bytes;
    for (;;) {
        char buffer[64];
        const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (ended != nullptr) {
            *ended = got == 0 || errno != EAGAIN;
        }
        return bytes;
    }
}

bool PathExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

struct Client {
    int fd;
    std::string sent;
    std::size_t requestSent = 0;  // how much of the real request the request steps have sent
    bool ended = false;           // shut down for writing, or closed
    std::string received;
    bool waited = false;    // time passed before its request was whole: it may have been dropped
    bool cutShort = false;  // hung up on while on its way to a whole request, in time
};

class ServingScript {
public:
    explicit ServingScript(FuzzInput& input) : input_(input), rendezvous_(RuntimeFolders().opened, claim_) {
        rendezvous_.onActivate = [this] { ++activations_; };
    }

    // The set-up byte: bit 0, a stale socket from a copy that crashed (taken over); bit 1, the
    // copy runs in a terminal; bit 2 (over bit 1), in a window.
    void Run() {
        const std::uint8_t setUp = input_.Byte();
        if ((setUp & 1) != 0) {
            BindOwnSocket(false);
        }
        if ((setUp & 2) != 0) {
            rendezvous_.SetTerminal(TERMINAL);
            answer_ = linux_services::ActivateAnswer(TERMINAL);
        }
        if ((setUp & 4) != 0) {
            rendezvous_.SetInWindow();
            answer_ = linux_services::ActivateAnswer(linux_services::WINDOW_PLACE);
        }
        std::string error;
        FUZZ_CHECK(rendezvous_.Listen(CLASS, TITLE, &error));
        for (int step = 0; step < MAX_STEPS && !input_.Done(); ++step) {
            Step();
            Serve();
        }
        // The peers waiting in the backlog have their turn, once those served before them are
        // answered, or dropped when their time is up.
        for (std::size_t pass = 0; pass <= MAX_CLIENTS / Rendezvous::MAX_PEERS + 1; ++pass) {
            if (pass > 0) {
                Wait(Rendezvous::REQUEST_TIMEOUT_MS);
            }
            for (std::size_t round = 0; round < 2 * MAX_CLIENTS; ++round) {
                Serve();
            }
        }
        for (Client& client : clients_) {
            Receive(client);
        }
        CheckAnswers();
        CloseAllAndDrop();
        AnswerHonestPeer();
        rendezvous_.StopListening();
        FUZZ_CHECK(!PathExists(SocketPath()));
    }

private:
    // The steps, by opcode (taken modulo STEP_KINDS).
    enum StepKind : std::uint8_t { CONNECT, SEND, SEND_REQUEST, SHUT_DOWN, CLOSE, WAIT, READ, STEP_KINDS };

    // An opcode byte, a byte that picks the client, then the step's operands.
    void Step() {
        const std::uint8_t opcode = input_.Byte();
        const std::uint8_t which = input_.Byte();
        Client* client = clients_.empty() ? nullptr : &clients_[which % clients_.size()];
        switch (opcode % STEP_KINDS) {
            case CONNECT:
                if (clients_.size() < MAX_CLIENTS) {
                    if (const int fd = Connect(); fd >= 0) {
                        clients_.push_back({fd, {}, 0, false, {}, false, false});
                    }
                }
                break;
            case SEND: Send(client, input_.Bytes(input_.Byte() % MAX_CHUNK)); break;
            case SEND_REQUEST:
                if (client != nullptr) {
                    const std::size_t from = client->requestSent;
                    const std::size_t count = input_.Byte() % (ACTIVATE_REQUEST.size() - from + 1);
                    client->requestSent += count;
                    Send(client, std::string(ACTIVATE_REQUEST.substr(from, count)));
                }
                break;
            case SHUT_DOWN:
                if (client != nullptr && client->fd >= 0 && !client->ended) {
                    shutdown(client->fd, SHUT_WR);
                    client->ended = true;
                }
                break;
            case CLOSE:
                if (client != nullptr && client->fd >= 0) {
                    close(client->fd);
                    client->fd = -1;
                    client->ended = true;
                }
                break;
            case WAIT: Wait(input_.Word() % (2 * Rendezvous::REQUEST_TIMEOUT_MS)); break;
            case READ:
                if (client != nullptr) {
                    Receive(*client);
                }
                break;
        }
    }

    void Send(Client* client, const std::string& bytes) {
        if (client == nullptr || client->fd < 0 || client->ended || bytes.empty()) {
            return;
        }
        const ssize_t sent = send(client->fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            client->sent.append(bytes, 0, static_cast<std::size_t>(sent));
        } else if (sent < 0 && (errno == EPIPE || errno == ECONNRESET)) {
            NoteHangUp(*client);
        }
    }

    // The listener closed its end: fine once the peer is answered, sent what is not the request,
    // ended an unfinished one or took too long; never while it is still on its way.
    void NoteHangUp(Client& client) {
        const bool onItsWay = ACTIVATE_REQUEST.starts_with(client.sent) && !client.ended && !client.waited;
        client.cutShort = client.cutShort || (onItsWay && client.received != answer_);
    }

    void Receive(Client& client) {
        if (client.fd >= 0) {
            bool ended = false;
            client.received += Drain(client.fd, &ended);
            if (ended) {
                NoteHangUp(client);
            }
        }
    }

    // Time passes: a peer whose request is not whole by then may be dropped.
    void Wait(std::int64_t ms) {
        now_ += ms;
        for (Client& client : clients_) {
            client.waited = client.waited || !WellFormed(client);
        }
    }

    void Serve() {
        std::vector<pollfd> fds;
        rendezvous_.AddPollFds(&fds);
        int ready = 0;
        do {
            ready = poll(fds.data(), fds.size(), 0);
        } while (ready < 0 && errno == EINTR);  // libFuzzer's timeout alarm
        FUZZ_CHECK(ready >= 0);
        rendezvous_.Serve(fds, now_);
    }

    static bool WellFormed(const Client& client) { return client.sent == ACTIVATE_REQUEST && client.ended; }

    // Only a peer that sent the exact request and ended it is answered, with the exact answer,
    // and each answer stands for one activation. A peer still there that sent it with no time
    // passing is answered, whatever the crowd, and a peer on its way to sending it is never hung
    // up on before its time.
    void CheckAnswers() const {
        int answered = 0;
        int mayActivate = 0;
        for (const Client& client : clients_) {
            const bool wellFormed = WellFormed(client);
            mayActivate += wellFormed ? 1 : 0;
            FUZZ_CHECK(client.received.empty() || (client.received == answer_ && wellFormed));
            FUZZ_CHECK(!wellFormed || client.waited || client.fd < 0 || client.received == answer_);
            FUZZ_CHECK(!client.cutShort);
            answered += client.received.empty() ? 0 : 1;
        }
        FUZZ_CHECK(answered <= activations_ && activations_ <= mayActivate);
    }

    // Every peer gone, and whatever is still connected dropped once its time is up.
    void CloseAllAndDrop() {
        for (Client& client : clients_) {
            if (client.fd >= 0) {
                close(client.fd);
                client.fd = -1;
            }
        }
        for (std::size_t round = 0; round < MAX_CLIENTS; ++round) {
            Serve();
        }
        now_ += Rendezvous::REQUEST_TIMEOUT_MS;
        Serve();
        FUZZ_CHECK(rendezvous_.NextDeadline() == -1);
    }

    // Whatever came before, a peer that asks properly is answered.
    void AnswerHonestPeer() {
        const int before = activations_;
        const int fd = Connect();
        FUZZ_CHECK(fd >= 0);
        FUZZ_CHECK(send(fd, ACTIVATE_REQUEST.data(), ACTIVATE_REQUEST.size(), MSG_NOSIGNAL) ==
                   static_cast<ssize_t>(ACTIVATE_REQUEST.size()));
        FUZZ_CHECK(shutdown(fd, SHUT_WR) == 0);
        Serve();  // accepted
        Serve();  // read and answered
        bool ended = false;
        FUZZ_CHECK(Drain(fd, &ended) == answer_ && ended);
        FUZZ_CHECK(activations_ == before + 1);
        close(fd);
        Serve();
        FUZZ_CHECK(rendezvous_.NextDeadline() == -1);
    }

    FuzzInput& input_;
    linux_services::InstanceClaim claim_;
    Rendezvous rendezvous_;
    std::string answer_ = std::string(ACTIVATE_ANSWER);
    std::vector<Client> clients_;
    std::int64_t now_ = 1000000;
    int activations_ = 0;
};

// A second copy asks one that answers and then ends the connection one of three ways. The answer
// is raw bytes, or shaped as an answer: "activated ", bytes, and the line's end.
void AskAnsweringCopy(FuzzInput& input) {
    enum Ending { HALF_CLOSE, STAY_OPEN, CLOSE };
    const int listener = BindOwnSocket(true);
    linux_services::InstanceClaim claim;
    Rendezvous asking(RuntimeFolders().opened, claim);
    FUZZ_CHECK(asking.ReachPeer(CLASS, TITLE, 0));
    const int copy = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    FUZZ_CHECK(copy >= 0);
    const bool shaped = input.Byte() % 2 == 1;
    const std::string bytes = input.Bytes(input.Byte() % (shaped ? linux_services::MAX_TERMINAL_NAME + 2 : MAX_CHUNK));
    const std::string answer = shaped ? "activated " + bytes + "\n" : bytes;
    const auto ending = static_cast<Ending>(input.Byte() % 3);
    FUZZ_CHECK(send(copy, answer.data(), answer.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(answer.size()));
    if (ending == HALF_CLOSE) {
        shutdown(copy, SHUT_WR);
    } else if (ending == CLOSE) {
        close(copy);
    }
    // libFuzzer's timeout alarm would cut the wait short, which counts as no answer; the program
    // ignores this result, so here the wait is simply kept from the alarm.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigprocmask(SIG_BLOCK, &alarm, nullptr);
    linux_services::RunningCopy found;
    const Rendezvous::Reply reply = asking.ActivatePeer(ending == STAY_OPEN ? 1 : 1000, &found);
    sigprocmask(SIG_UNBLOCK, &alarm, nullptr);
    // A well-formed answer: the bare one, a window, or a terminal's absolute path of printable bytes.
    const bool printable = std::none_of(
        bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F; });
    const bool terminal =
        shaped && !bytes.empty() && bytes[0] == '/' && bytes.size() <= linux_services::MAX_TERMINAL_NAME && printable;
    const bool window = shaped && bytes == linux_services::WINDOW_PLACE;
    const bool wellFormed = answer == ACTIVATE_ANSWER || terminal || window;
    const bool activated = reply == Rendezvous::Reply::Answered;
    FUZZ_CHECK(!activated || (wellFormed && ending != STAY_OPEN));
    FUZZ_CHECK(activated || !(wellFormed && ending == HALF_CLOSE));
    FUZZ_CHECK(!activated || found.place == (terminal || window ? bytes : ""));
    FUZZ_CHECK(found.pid == getpid());
    FUZZ_CHECK(reply != Rendezvous::Reply::HungUp || (ending != STAY_OPEN && (answer.empty() || ending == CLOSE)));
    if (ending != CLOSE) {
        bool ended = false;
        FUZZ_CHECK(Drain(copy, &ended) == ACTIVATE_REQUEST && ended);
        close(copy);
    }
    close(listener);
    unlink(SocketPath().c_str());
}

// No running copy: nobody is reached, and whatever is at the path stays (only the claim's holder
// clears the way).
void AskWithNoCopy(bool staleSocket) {
    if (staleSocket) {
        BindOwnSocket(false);
    } else {
        const int fd = open(SocketPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        FUZZ_CHECK(fd >= 0);
        close(fd);
    }
    linux_services::InstanceClaim claim;
    Rendezvous asking(RuntimeFolders().opened, claim);
    FUZZ_CHECK(!asking.ReachPeer(CLASS, TITLE, 0));
    FUZZ_CHECK(asking.ActivatePeer(1000) != Rendezvous::Reply::Answered);
    FUZZ_CHECK(PathExists(SocketPath()));
    unlink(SocketPath().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folders first, so that they outlive the handler that removes them.
    static const bool registered = (RuntimeFolders(), std::atexit(RemoveFoldersAtExit) == 0);
    FUZZ_CHECK(registered);
    const int descriptors = OpenDescriptors();
    FuzzInput input(data, size);
    switch (input.Byte() % 4) {
        case 0:
        case 1: ServingScript(input).Run(); break;
        case 2: AskAnsweringCopy(input); break;
        default: AskWithNoCopy(input.Byte() % 2 == 0); break;
    }
    FUZZ_CHECK(!PathExists(SocketPath()));
    FUZZ_CHECK(OpenDescriptors() == descriptors);
    return 0;
}
