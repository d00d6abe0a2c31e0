// One copy per user: the request between two copies, with the peers that must not be answered.
#include "platform/linux/rendezvous.h"

#include "platform/host/host.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/unit/runtime_folder.h"

namespace {

using services::Rendezvous;

constexpr std::u16string_view CLASS = u"tollwick";

constexpr std::u16string_view TITLE = u"Tollwick 0.7";

constexpr uid_t OTHER_UID = 65534;

class RendezvousTest : public RuntimeFolderTest {
protected:
    std::string SocketPath() const { return dir_ + "/" + services::SocketName(CLASS, TITLE); }

    // A raw peer: connects to the listener's socket and sends `bytes`, then closes its side.
    int ConnectRaw() const {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", SocketPath().c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        return fd;
    }

    // What a copy that died without cleaning up leaves: a socket that nobody listens on.
    void LeaveStaleSocket() const {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", SocketPath().c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
        ASSERT_TRUE(std::filesystem::exists(SocketPath()));
    }

    // Runs the listener's side until `done` holds or a little time has passed.
    template <typename Done>
    static void Serve(Rendezvous& listener, Done done, int forMs = 2000) {
        const std::int64_t end = host::MonotonicMillis() + forMs;
        while (!done() && host::MonotonicMillis() < end) {
            std::vector<pollfd> fds;
            listener.AddPollFds(&fds);
            poll(fds.data(), fds.size(), 20);
            listener.Serve(fds, host::MonotonicMillis());
        }
    }

    // The listener has closed the connection (or sent something): the peer's side is readable.
    static bool ListenerHungUp(int fd) {
        pollfd wait{fd, POLLIN, 0};
        return poll(&wait, 1, 0) > 0;
    }

    // What the listener sends back before it closes the connection.
    static std::string ReadAnswer(int fd) {
        std::string answer;
        char buffer[64];
        timeval limit{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ssize_t got;
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<std::size_t>(got));
        }
        return answer;
    }
};

TEST_F(RendezvousTest, SecondCopyFindsTheFirstAndActivatesIt) {
    Rendezvous first(dir_), second(dir_);
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    EXPECT_FALSE(second.ReachPeer(CLASS, TITLE, 0)) << "nobody listens yet";
    ASSERT_TRUE(first.Listen(CLASS, TITLE));

    bool answered = false;
    std::thread secondStart(
        [&] { answered = second.ReachPeer(u"TOLLWICK", TITLE, 2000) && second.ActivatePeer(2000); });
    Serve(first, [&] { return activations > 0; });
    secondStart.join();
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(answered);
    EXPECT_EQ(first.NextDeadline(), -1) << "the peer is gone once answered";

    first.StopListening();
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

TEST_F(RendezvousTest, ASocketDeletedUnderTheListenerIsMadeAgain) {
    Rendezvous first(dir_), second(dir_);
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    ASSERT_TRUE(first.Listen(CLASS, TITLE));
    ASSERT_EQ(unlink(SocketPath().c_str()), 0);
    Serve(first, [&] { return std::filesystem::exists(SocketPath()); });
    ASSERT_TRUE(std::filesystem::exists(SocketPath()));

    bool answered = false;
    std::thread secondStart([&] { answered = second.ReachPeer(CLASS, TITLE, 2000) && second.ActivatePeer(2000); });
    Serve(first, [&] { return activations > 0; });
    secondStart.join();
    EXPECT_TRUE(answered);
    first.StopListening();
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

TEST_F(RendezvousTest, ReachingWaitsForAHolderThatIsAboutToListenAndRemovesNothing) {
    Rendezvous late(dir_), second(dir_);
    EXPECT_FALSE(second.ReachPeer(CLASS, TITLE, 30)) << "nobody comes";
    LeaveStaleSocket();
    EXPECT_FALSE(second.ReachPeer(CLASS, TITLE, 30));
    EXPECT_TRUE(std::filesystem::exists(SocketPath())) << "only the claim's holder clears the way";

    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        late.Listen(CLASS, TITLE);
    });
    EXPECT_TRUE(second.ReachPeer(CLASS, TITLE, 2000));
    holder.join();
}

TEST_F(RendezvousTest, ASignalWhileTheSecondCopyWaitsIsNotTakenForNoAnswer) {
    Rendezvous first(dir_), second(dir_);
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    ASSERT_TRUE(first.Listen(CLASS, TITLE));
    struct sigaction interrupting {};
    interrupting.sa_handler = [](int) {};  // no SA_RESTART: the wait returns EINTR
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &interrupting, &previous), 0);

    bool answered = false;
    std::thread secondStart([&] { answered = second.ReachPeer(CLASS, TITLE, 2000) && second.ActivatePeer(2000); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // by then it waits for the answer
    pthread_kill(secondStart.native_handle(), SIGUSR1);
    Serve(first, [&] { return activations > 0; });
    secondStart.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_TRUE(answered);
}

TEST_F(RendezvousTest, RequestMayArriveInPieces) {
    Rendezvous first(dir_);
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    ASSERT_TRUE(first.Listen(CLASS, TITLE));
    const int fd = ConnectRaw();
    for (char byte : services::ACTIVATE_REQUEST) {
        ASSERT_EQ(send(fd, &byte, 1, 0), 1);
        Serve(
            first, [] { return false; }, 5);
    }
    shutdown(fd, SHUT_WR);
    Serve(first, [&] { return activations > 0; });
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(ReadAnswer(fd), services::ACTIVATE_ANSWER);
    close(fd);
}

TEST_F(RendezvousTest, AnythingButTheRequestIsIgnored) {
    Rendezvous first(dir_);
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    ASSERT_TRUE(first.Listen(CLASS, TITLE));
    const std::string request(services::ACTIVATE_REQUEST);
    const std::string payloads[] = {
        "",
        "garbage",
        request.substr(0, request.size() - 1),
        request + "x",
        request + request,
        "TOLLWICK ACTIVATE\n",
        std::string("tollwick\0activate\n", request.size()),
        std::string(100000, 'A'),
    };
    for (const std::string& payload : payloads) {
        const int fd = ConnectRaw();
        send(fd, payload.data(), payload.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        Serve(first, [&] { return ListenerHungUp(fd); });
        EXPECT_EQ(ReadAnswer(fd), "") << "payload of " << payload.size() << " bytes";
        close(fd);
    }
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(first.Listening()) << "the listener keeps going";
}

TEST_F(RendezvousTest, SlowPeerIsDroppedUnanswered) {
    Rendezvous first(dir_);
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    ASSERT_TRUE(first.Listen(CLASS, TITLE));
    const int fd = ConnectRaw();
    Serve(first, [&] { return first.NextDeadline() != -1; });
    const std::int64_t deadline = first.NextDeadline();
    ASSERT_NE(deadline, -1);
    std::vector<pollfd> none;
    first.Serve(none, deadline);  // time is up, without waiting for it
    EXPECT_EQ(first.NextDeadline(), -1);
    send(fd, services::ACTIVATE_REQUEST.data(), services::ACTIVATE_REQUEST.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    EXPECT_EQ(ReadAnswer(fd), "");
    EXPECT_EQ(activations, 0);
    close(fd);
}

TEST_F(RendezvousTest, StaleSocketOfACrashedCopyReachesNobodyAndTheNextCopyListensInItsPlace) {
    LeaveStaleSocket();
    Rendezvous next(dir_), later(dir_);
    EXPECT_FALSE(next.ReachPeer(CLASS, TITLE, 0));
    EXPECT_TRUE(next.Listen(CLASS, TITLE));
    EXPECT_TRUE(later.ReachPeer(CLASS, TITLE, 0)) << "the socket is the new listener's";
}

TEST_F(RendezvousTest, ListenTakesOverAStaleSocketButNotALiveOne) {
    LeaveStaleSocket();
    Rendezvous first(dir_), second(dir_);
    ASSERT_TRUE(first.Listen(CLASS, TITLE));
    std::string error;
    EXPECT_FALSE(second.Listen(CLASS, TITLE, &error));
    EXPECT_NE(error.find("Address already in use"), std::string::npos) << error;
    EXPECT_TRUE(first.Listening());
    EXPECT_TRUE(second.ReachPeer(CLASS, TITLE, 0));
}

TEST_F(RendezvousTest, LeavingKeepsANewerCopysSocket) {
    Rendezvous first(dir_);
    ASSERT_TRUE(first.Listen(CLASS, TITLE));
    // Another copy took the name meanwhile (say, after this one was thought dead).
    ASSERT_EQ(unlink(SocketPath().c_str()), 0);
    Rendezvous newer(dir_);
    ASSERT_TRUE(newer.Listen(CLASS, TITLE));
    first.StopListening();
    EXPECT_TRUE(std::filesystem::exists(SocketPath()));
}

TEST_F(RendezvousTest, PeerOfAnotherUserIsNeverAnswered) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    Rendezvous first(dir_);
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    ASSERT_TRUE(first.Listen(CLASS, TITLE));
    const std::string path = SocketPath();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Another user as the peer sees it (its effective uid), still able to open the folder.
        if (setegid(OTHER_UID) != 0 || seteuid(OTHER_UID) != 0) {
            _exit(2);
        }
        setfsuid(0);
        Rendezvous intruder(dir_);
        const bool found = intruder.ReachPeer(CLASS, TITLE, 1000);
        const bool answered = intruder.ActivatePeer(1000);
        _exit(!found ? 3 : answered ? 1 : 0);
    }
    int status = 0;
    Serve(
        first, [&] { return waitpid(child, &status, WNOHANG) == child; }, 3000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not switch user, 3: not found, 1: answered";
    EXPECT_EQ(activations, 0);
}

}  // namespace
