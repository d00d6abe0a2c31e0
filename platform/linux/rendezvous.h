// The meeting of two copies: the running copy listens on a Unix-domain socket in the user's
// runtime folder, and a second start reaches it there and asks it to come forward. The listener
// answers only a peer of the same user, and only the one request, sent whole, within a short
// time; nothing it does waits on a peer. A socket deleted under it is made again at once (the
// listener watches its folder). Which copy runs is settled before, by the instance claim.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/event_source.h"
#include "platform/linux/runtime_dir.h"

namespace services {

// The exact bytes of the one request, and of the answer to it.
inline constexpr std::string_view ACTIVATE_REQUEST = "tollwick activate\n";
inline constexpr std::string_view ACTIVATE_ANSWER = "activated\n";

class Rendezvous : public EventSource {
public:
    // `dir` must have passed PrepareRuntimeDir.
    explicit Rendezvous(std::string dir);
    ~Rendezvous() override;
    Rendezvous(const Rendezvous&) = delete;
    Rendezvous& operator=(const Rendezvous&) = delete;

    // ---- A copy looking for another ----
    // Connects to the copy that holds the claim, trying again until `timeoutMs` has passed while
    // there is no socket yet (it is about to listen, or makes its socket again); never removes
    // anything. False when it could not connect.
    bool ReachPeer(std::u16string_view className, std::u16string_view title, int timeoutMs);
    // Sends the one request to the copy found last and waits at most `timeoutMs` for its answer.
    bool ActivatePeer(int timeoutMs);

    // ---- The running copy ----
    // Listens for this identity; false (with the reason in *error) when it cannot.
    bool Listen(std::u16string_view className, std::u16string_view title, std::string* error = nullptr);
    void StopListening();
    bool Listening() const { return listenFd_ >= 0; }
    // Called for each well-formed request of a peer of this user.
    std::function<void()> onActivate;

    // As an event source: the listening socket, the peers and the folder's watch; nothing here
    // ever blocks. The deadline is when a slow peer is dropped, or -1 when none is connected.
    void AddPollFds(std::vector<pollfd>* fds) const override;
    void Serve(std::span<const pollfd> fds, std::int64_t nowMs) override;
    std::int64_t NextDeadline() const override;

    // How long a peer has to send its request.
    static constexpr std::int64_t REQUEST_TIMEOUT_MS = 1000;
    static constexpr std::size_t MAX_PEERS = 8;

private:
    struct Peer {
        int fd;
        std::int64_t deadline;
        std::string received;
    };

    std::string PathFor(std::u16string_view className, std::u16string_view title) const;
    bool ListenAt(const std::string& path, std::string* error);
    void WatchFolder();
    // After the folder changed: makes the socket again when ours is gone from it.
    void CheckSocket();
    void AcceptPeers(std::int64_t nowMs);
    // False when the peer is done with: answered, refused or gone.
    bool ReadPeer(Peer& peer);
    void ClosePeer(std::size_t index);

    std::string dir_;
    std::string listenPath_;
    int listenFd_ = -1;
    std::uint64_t listenInode_ = 0;
    int watchFd_ = -1;  // inotify on the folder, while listening
    int peerFd_ = -1;   // the connection to the copy that ReachPeer reached
    std::vector<Peer> peers_;
};

}  // namespace services
