// The meeting of two copies, of either program: the running copy listens on a Unix-domain socket
// in the user's runtime folder, and a second start reaches it there and asks it to come forward;
// the answer says where the running copy is (its terminal, or a window on the desktop). The listener answers only a
// peer of the same user, and only the one request, sent whole, within a short time; nothing it does waits on a peer,
// and a crowd of peers waits its turn in the socket's backlog. Which copy runs is settled by the instance claim; the
// listener keeps its place: whenever its folder changes (it watches it), and now and then besides, it checks that the
// folder is still at its path, the lock at the lock's name and the socket at the socket's name, takes back what it
// lost, and stands down when another copy has taken the claim meanwhile.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/event_source.h"
#include "platform/linux/instance_claim.h"
#include "platform/linux/runtime_dir.h"

namespace linux_services {

// The exact bytes of the one request, and of the answer to it: ACTIVATE_ANSWER, or the same with
// the running copy's place before the line's end: its terminal ("activated /dev/pts/3\n"), or
// WINDOW_PLACE for a window on the desktop ("activated window\n").
inline constexpr std::string_view ACTIVATE_REQUEST = "tollwick activate\n";
inline constexpr std::string_view ACTIVATE_ANSWER = "activated\n";
inline constexpr std::string_view WINDOW_PLACE = "window";
inline constexpr std::size_t MAX_TERMINAL_NAME = 100;
inline constexpr std::size_t MAX_ANSWER = ACTIVATE_ANSWER.size() + 1 + MAX_TERMINAL_NAME;

// The answer of a copy at `place`: WINDOW_PLACE, or a terminal's absolute path of printable
// bytes, at most MAX_TERMINAL_NAME long; anything else (a copy with no terminal: "") is left out.
std::string ActivateAnswer(std::string_view place);
// True for an answer ActivateAnswer makes, with the place it names ("" for none).
bool ReadActivateAnswer(std::string_view answer, std::string* place);

// What a start learnt of the copy that holds the claim.
struct RunningCopy {
    enum class State { None, Answered, Silent };  // None: no other copy; this start holds the claim
    State state = State::None;
    pid_t pid = 0;      // 0 when not known
    std::string place;  // its terminal or WINDOW_PLACE; "" when it has neither, or did not answer
};

// The line a start shows when it found a running copy: where that copy is, and whether it came
// forward; "" for None. For every front end, with a terminal or a window.
std::string SecondStartNote(const RunningCopy& copy);
// The line of a running copy that ended because another copy took the claim from it.
std::string StoodDownNote(const RuntimeDir& dir);

class Rendezvous : public EventSource {
public:
    // `dir` (open) and this copy's `claim` in it must outlive the rendezvous.
    Rendezvous(RuntimeDir& dir, InstanceClaim& claim);
    ~Rendezvous() override;
    Rendezvous(const Rendezvous&) = delete;
    Rendezvous& operator=(const Rendezvous&) = delete;

    // ---- A start that found the claim held ----
    // Asks the holder to come forward. Whenever no copy answers (no socket yet, or the copy hung
    // up: it is closing), tries the claim again, until `timeoutMs` has passed. None: the holder
    // had gone and this start holds the claim now; Silent: the holder is alive but never answered
    // (it is stopped or stuck). Never removes anything.
    RunningCopy AskRunningCopy(std::u16string_view className, std::u16string_view title, int timeoutMs);

    // Connects to the copy that holds the claim, trying again until `timeoutMs` has passed while
    // there is no socket yet (it is about to listen, or makes its socket again); never removes
    // anything. False when it could not connect.
    bool ReachPeer(std::u16string_view className, std::u16string_view title, int timeoutMs);
    enum class Reply { Answered, HungUp, Silent };
    // Sends the one request to the copy reached last and waits at most `timeoutMs` for its answer;
    // fills in what it tells of itself.
    Reply ActivatePeer(int timeoutMs, RunningCopy* copy = nullptr);

    // ---- The running copy ----
    // Listens for this identity, and keeps listening: a socket that cannot be made now is tried
    // again at later wake-ups. False (with the reason in *error) when it cannot listen yet.
    bool Listen(std::u16string_view className, std::u16string_view title, std::string* error = nullptr);
    void StopListening();
    bool Listening() const { return listenFd_ >= 0; }
    // Where this copy runs, told to every second start: its terminal ("" for none), or a window.
    void SetTerminal(std::string_view terminal) { answer_ = ActivateAnswer(terminal); }
    void SetInWindow() { answer_ = ActivateAnswer(WINDOW_PLACE); }
    // Called for each well-formed request of a peer of this user.
    std::function<void()> onActivate;
    // True once this copy is closing: then it answers no peer (the peer starts a copy of its own
    // once this one has gone) and takes back nothing it loses.
    std::function<bool()> closing;
    // Called once, when another copy has taken the claim: this copy must end.
    std::function<void()> onClaimLost;

    // As an event source: the listening socket (while there is room for a peer and descriptors
    // to accept it with), the peers and the folder's watch; nothing here ever blocks. The deadline
    // is when a slow peer is dropped or a failed accept is tried again, or -1 for neither.
    void AddPollFds(std::vector<pollfd>* fds) const override;
    void Serve(std::span<const pollfd> fds, std::int64_t nowMs) override;
    std::int64_t NextDeadline() const override;

    // How long a peer has to send its request.
    static constexpr std::int64_t REQUEST_TIMEOUT_MS = 1000;
    // Peers served at once; the rest wait in the listen backlog.
    static constexpr std::size_t MAX_PEERS = 8;
    // How often a wake-up checks the folder, the lock and the socket again while one of them could
    // not be put back, or when the folder cannot be watched.
    static constexpr std::int64_t CHECK_INTERVAL_MS = 1000;
    // How long the listener rests after an accept failed for want of descriptors.
    static constexpr std::int64_t ACCEPT_RETRY_MS = 100;

private:
    struct Peer {
        int fd;
        std::int64_t deadline;
        std::string received;
    };

    bool ListenAt(std::string* error);
    // Closes the listening socket, and removes it from the folder while it is still ours there.
    void CloseListener();
    bool SocketInPlace() const;
    void Watch();
    // The folder at its path, the lock at its name, the socket at its name: what was lost is taken
    // back. False while something could not be put back.
    bool KeepPlace();
    void StandDown();
    void AcceptPeers(std::int64_t nowMs);
    // False when the peer is done with: answered, refused or gone.
    bool ReadPeer(Peer& peer);
    void ClosePeer(std::size_t index);
    void DropPeerConnection();

    RuntimeDir& dir_;
    InstanceClaim& claim_;
    std::string answer_ = std::string(ACTIVATE_ANSWER);
    std::string socketName_;  // while this copy listens, or means to
    int listenFd_ = -1;
    dev_t listenDevice_ = 0;
    ino_t listenInode_ = 0;
    int watchFd_ = -1;                 // inotify on the folder, while listening
    std::int64_t acceptAgainMs_ = -1;  // after an accept that failed for want of descriptors
    std::int64_t nextCheckMs_ = 0;
    bool unsettled_ = false;  // the last look left something out of place
    int peerFd_ = -1;         // the connection to the copy that ReachPeer reached
    std::vector<Peer> peers_;
};

}  // namespace linux_services
