// One copy per user: the request between two copies, with the peers that must not be answered,
// the crowds and shortages the listener must ride out, and the place it keeps in its folder.
#include "platform/linux/rendezvous.h"

#include "platform/host/host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/unit/runtime_folder.h"

namespace {

using linux_services::ACTIVATE_ANSWER;
using linux_services::ACTIVATE_REQUEST;
using linux_services::Rendezvous;
using linux_services::RunningCopy;
using State = linux_services::RunningCopy::State;

// CLASS and TITLE together give the socket its name, so copies that use both meet at one path. The
// first test asks with the class in capitals and must still reach the same listener.
constexpr std::u16string_view CLASS = u"tollwick";

constexpr std::u16string_view TITLE = u"Tollwick 0.7";

// Any uid but root's serves here, since the test that uses it runs its listener as root. The same
// number is used as the group id.
constexpr uid_t OTHER_UID = 65534;

// A copy of the program as far as the rendezvous goes: its runtime folder, its claim in it and its
// rendezvous, which counts the activations it answers.
struct Copy {
    // The callback keeps `this`, so a Copy has to stay where it was built; its atomic member
    // already rules out copying and moving.
    explicit Copy(const std::string& dir) {
        EXPECT_EQ(folder.Open({dir, "", false}), "");
        rendezvous.onActivate = [this] { ++activations; };
    }
    // What a start that got the claim does: it holds the claim and listens.
    void Run() {
        // The claim comes before the socket, in the order of a real start. A failed ASSERT leaves
        // only Run, not the test that called it, so the test would carry on with a copy that does
        // not listen.
        std::string error;
        ASSERT_EQ(claim.Take(folder, &error), linux_services::InstanceClaim::Result::Held) << error;
        ASSERT_TRUE(rendezvous.Listen(CLASS, TITLE, &error)) << error;
    }
    // Blocks the calling thread until there is an outcome or the time is up. Where the first copy
    // must answer, call it from a second thread, since the test's own thread has to serve.
    RunningCopy Ask(int timeoutMs = 2000) { return rendezvous.AskRunningCopy(CLASS, TITLE, timeoutMs); }

    // The order of these members matters: the rendezvous is built from the folder and the claim,
    // so both must be constructed before it, and they are destroyed after it.
    linux_services::RuntimeDir folder;
    linux_services::InstanceClaim claim;
    Rendezvous rendezvous{folder, claim};
    std::atomic<int> activations = 0;
};

// No listener runs by itself here: it moves only while a test calls ServeOnce or Serve. A peer
// that blocks for an answer therefore needs a thread of its own, while one that only connects and
// sends can share the test's thread, as the kernel keeps its connection and bytes until the next
// round.
class RendezvousTest : public RuntimeFolderTest {
protected:
    std::string SocketPath() const { return dir_ + "/" + linux_services::SocketName(CLASS, TITLE); }

    // A raw peer: connects to the listener's socket, waiting while its backlog is full.
    int ConnectRaw() const {
        // The socket is left blocking on purpose: a connect to a full backlog then waits for room,
        // where a non-blocking one would fail with EAGAIN.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path has to fit in sun_path together with its closing zero; a longer one would be
        // cut and name another file.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", SocketPath().c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        return fd;
    }
    static void SendRequest(int fd) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error. Without it SIGPIPE
        // would end the whole test program when the listener has already dropped the peer.
        send(fd, ACTIVATE_REQUEST.data(), ACTIVATE_REQUEST.size(), MSG_NOSIGNAL);
        // Closing only the sending side tells the listener that the request is complete, while the
        // answer can still come back on the same socket.
        shutdown(fd, SHUT_WR);
    }

    // What a copy that died without cleaning up leaves: a socket that nobody listens on.
    void LeaveStaleSocket() const {
        // Bound but never listened on: close leaves the file behind, since a Unix socket's name
        // stays until it is unlinked, and a connect to it is refused.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", SocketPath().c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
        ASSERT_TRUE(std::filesystem::exists(SocketPath()));
    }

    // One round of the running copy's loop: waits up to `waitMs` and serves what is ready.
    static void ServeOnce(Rendezvous& listener, int waitMs = 20) {
        // The poll set is built anew each round, because peers come and go and the listener may
        // rest or make its socket again. Serve runs even when poll timed out, so work that depends
        // on the time alone gets its turn.
        std::vector<pollfd> fds;
        listener.AddPollFds(&fds);
        poll(fds.data(), fds.size(), waitMs);
        listener.Serve(fds, host::MonotonicMillis());
    }
    // Runs the listener's side until `done` holds or `forMs` has passed.
    template <typename Done>
    static void Serve(Rendezvous& listener, Done done, int forMs = 2000) {
        // `done` is tested before each round, so a condition that already holds serves nothing.
        // Running out of time is not reported; callers check the condition again afterwards. The
        // end can be overrun by about one round's wait, 20 ms.
        const std::int64_t end = host::MonotonicMillis() + forMs;
        while (!done() && host::MonotonicMillis() < end) {
            ServeOnce(listener);
        }
    }
    // The running copy `first` serves while a second start does `ask` on a thread of its own;
    // returns what `ask` gave once it is done.
    template <typename Ask>
    static auto ServeWhile(Copy& first, Ask ask) {
        // The result is written by the second thread and read only after join, so it needs no
        // lock; its type must have a default value. The 5000 ms of serving outlast the 2000 ms an
        // Ask waits by default, so a failed ask still ends by itself and join returns.
        decltype(ask()) result{};
        std::atomic<bool> done = false;
        std::thread second([&] {
            result = ask();
            done = true;
        });
        const auto asked = [&] { return done.load(); };
        Serve(first.rendezvous, asked, 5000);
        second.join();
        return result;
    }

    // The listener has closed the connection (or sent something): the peer's side is readable.
    static bool ListenerHungUp(int fd) {
        // A timeout of 0 only looks and never waits. Nothing is read, so a later ReadAnswer still
        // finds whatever the listener sent.
        pollfd wait{fd, POLLIN, 0};
        return poll(&wait, 1, 0) > 0;
    }

    // What the listener sends back before it closes the connection.
    static std::string ReadAnswer(int fd) {
        std::string answer;
        char buffer[64];
        timeval limit{2, 0};
        // With a receive limit of 2 seconds, a listener that neither answers nor closes cannot
        // hang the test: recv then fails and the loop ends. An empty result thus means no answer,
        // whether the connection was closed, reset or just quiet.
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ssize_t got;
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<std::size_t>(got));
        }
        return answer;
    }
};

TEST_F(RendezvousTest, SecondStartFindsTheFirstActivatesItAndLearnsWhereItIs) {
    Copy first(dir_), second(dir_);
    first.rendezvous.SetTerminal("/dev/pts/7");
    first.Run();
    const RunningCopy found =
        ServeWhile(first, [&] { return second.rendezvous.AskRunningCopy(u"TOLLWICK", TITLE, 2000); });
    EXPECT_EQ(found.state, State::Answered);
    // Both copies live in the test's process, so the holder's process id is our own.
    EXPECT_EQ(found.pid, getpid());
    EXPECT_EQ(found.place, "/dev/pts/7");
    EXPECT_EQ(first.activations, 1);
    EXPECT_FALSE(second.claim.Held());
    EXPECT_EQ(first.rendezvous.NextDeadline(), -1) << "the peer is gone once answered";

    first.rendezvous.StopListening();
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

TEST_F(RendezvousTest, AStartWhoseHolderIsClosingWaitsForItToGoAndRuns) {
    Copy first(dir_), second(dir_);
    first.Run();
    first.rendezvous.closing = [] { return true; };  // asked to close: it lets peers go unanswered
    std::atomic<bool> done = false;
    RunningCopy found;
    std::thread start([&] {
        found = second.Ask();
        done = true;
    });
    bool peerCame = false;  // and was let go
    // peerCame has to be remembered from round to round: the deadline returns to -1 once the peer
    // is let go, so its last value alone cannot tell "came and went" from "never came".
    Serve(first.rendezvous, [&] {
        peerCame = peerCame || first.rendezvous.NextDeadline() != -1;
        return peerCame && first.rendezvous.NextDeadline() == -1;
    });
    EXPECT_TRUE(peerCame);
    EXPECT_EQ(first.activations, 0);
    // In a copy that is not closing, serving after this unlink would make the socket again, as a
    // later test shows; here one round must leave the name free.
    ASSERT_EQ(unlink(SocketPath().c_str()), 0);
    ServeOnce(first.rendezvous);
    EXPECT_FALSE(std::filesystem::exists(SocketPath())) << "a closing copy takes nothing back";
    // Listening ends before the claim is released, so the waiting start finds no old listener once
    // the claim is its own.
    first.rendezvous.StopListening();
    first.claim.Release();  // as the kernel does when the copy ends
    // `found` belongs to the other thread until this join.
    start.join();
    EXPECT_EQ(found.state, State::None);
    EXPECT_TRUE(second.claim.Held()) << "the start holds the claim: it is the running copy now";
}

TEST_F(RendezvousTest, AHolderThatNeverAnswersIsSilentAndNamedByItsProcess) {
    Copy first(dir_), second(dir_);
    first.Run();  // and never served: stopped
    // The connection itself succeeds, since the kernel queues it in the backlog without an accept.
    // Silence shows only when the 100 ms are over, and the place stays empty because it travels in
    // the answer.
    const RunningCopy found = second.Ask(100);
    EXPECT_EQ(found.state, State::Silent);
    EXPECT_EQ(found.pid, getpid());
    EXPECT_EQ(found.place, "");
}

TEST_F(RendezvousTest, ASocketDeletedUnderTheListenerIsMadeAgain) {
    Copy first(dir_), second(dir_);
    first.Run();
    ASSERT_EQ(unlink(SocketPath().c_str()), 0);
    Serve(first.rendezvous, [&] { return std::filesystem::exists(SocketPath()); });
    ASSERT_TRUE(std::filesystem::exists(SocketPath()));
    EXPECT_EQ(ServeWhile(first, [&] { return second.Ask(); }).state, State::Answered);
    // The socket made again counts as this listener's own, so leaving removes it, unlike one that
    // a newer copy has put under the same name.
    first.rendezvous.StopListening();
    EXPECT_FALSE(std::filesystem::exists(SocketPath()));
}

TEST_F(RendezvousTest, ASocketThatCouldNotBeMadeAgainIsTriedAgainLater) {
    Copy first(dir_), second(dir_);
    first.Run();
    // A folder where the socket was: it cannot be made again while that is there.
    ASSERT_EQ(unlink(SocketPath().c_str()), 0);
    ASSERT_EQ(mkdir(SocketPath().c_str(), 0700), 0);
    // Listening turning false is the sign that the loss was noticed and the attempt to replace the
    // socket failed. Removing the folder before that would test only the plain recovery.
    Serve(first.rendezvous, [&] { return !first.rendezvous.Listening(); });
    ASSERT_FALSE(first.rendezvous.Listening());
    ASSERT_EQ(rmdir(SocketPath().c_str()), 0);
    Serve(first.rendezvous, [&] { return first.rendezvous.Listening(); });
    EXPECT_TRUE(first.rendezvous.Listening());
    EXPECT_EQ(ServeWhile(first, [&] { return second.Ask(); }).state, State::Answered);
}

TEST_F(RendezvousTest, AskingWaitsForAHolderThatIsAboutToListenAndRemovesNothing) {
    Copy late(dir_), second(dir_);
    std::string error;
    // The claim is taken without a Listen, the state of a start caught between its two steps.
    ASSERT_EQ(late.claim.Take(late.folder, &error), linux_services::InstanceClaim::Result::Held);
    EXPECT_EQ(second.Ask(30).state, State::Silent) << "nobody comes";
    LeaveStaleSocket();
    EXPECT_EQ(second.Ask(30).state, State::Silent);
    EXPECT_TRUE(std::filesystem::exists(SocketPath())) << "only the claim's holder clears the way";

    std::atomic<bool> done = false;
    RunningCopy found;
    // This ask begins while only the stale socket is there, so it has to keep trying until the
    // listener below has taken its place.
    std::thread start([&] {
        found = second.Ask();
        done = true;
    });
    ASSERT_TRUE(late.rendezvous.Listen(CLASS, TITLE));
    Serve(late.rendezvous, [&] { return done.load(); });
    start.join();
    EXPECT_EQ(found.state, State::Answered);
}

TEST_F(RendezvousTest, ASignalWhileTheSecondCopyWaitsIsNotTakenForNoAnswer) {
    Copy first(dir_), second(dir_);
    first.Run();
    struct sigaction interrupting = {};
    interrupting.sa_handler = [](int) {};  // no SA_RESTART: the wait returns EINTR
    struct sigaction previous = {};
    ASSERT_EQ(sigaction(SIGUSR1, &interrupting, &previous), 0);
    // Set on the asking thread before it asks, so the id is in place by the time its request can
    // reach the callback.
    std::atomic<pid_t> asker = 0;
    // The request is in: the asker is on its way to wait for the answer. Once it waits, a signal.
    first.rendezvous.onActivate = [&] {
        // The first field of this file is the number of the system call the thread is blocked in.
        // While the thread runs, the file holds a word instead, so no number matches and the wait
        // goes on.
        const std::string syscallFile = "/proc/self/task/" + std::to_string(asker) + "/syscall";
        auto waiting = [&] {
            long number = -1;
            std::ifstream(syscallFile) >> number;
#ifdef SYS_poll
            // Some architectures have no poll call, only ppoll, and there the C library's poll
            // goes through ppoll; hence both are looked for.
            if (number == SYS_poll) {
                return true;
            }
#endif
            return number == SYS_ppoll;
        };
        const std::int64_t end = host::MonotonicMillis() + 2000;
        while (!waiting() && host::MonotonicMillis() < end) {
            std::this_thread::yield();
        }
        EXPECT_TRUE(waiting()) << "the asker never waited";
        // tgkill aims at the one thread. A signal sent to the process could be handled by any
        // thread that does not block it, and the asker's wait would go on undisturbed.
        syscall(SYS_tgkill, getpid(), asker.load(), SIGUSR1);
        // This callback replaced the one from Copy's constructor, so it has to keep the count
        // itself.
        ++first.activations;
    };
    const RunningCopy found = ServeWhile(first, [&] {
        asker = static_cast<pid_t>(syscall(SYS_gettid));
        return second.Ask();
    });
    // The handler is set for the whole process, so it is put back for the tests that follow.
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(found.state, State::Answered);
    EXPECT_EQ(first.activations, 1);
}

TEST_F(RendezvousTest, RequestMayArriveInPieces) {
    Copy first(dir_);
    first.Run();
    const int fd = ConnectRaw();
    // A round of serving after each byte makes the listener meet the request in parts and keep
    // what it has so far, instead of finding it whole in one read.
    for (char byte : ACTIVATE_REQUEST) {
        ASSERT_EQ(send(fd, &byte, 1, 0), 1);
        ServeOnce(first.rendezvous, 5);
    }
    shutdown(fd, SHUT_WR);
    Serve(first.rendezvous, [&] { return first.activations > 0; });
    EXPECT_EQ(first.activations, 1);
    EXPECT_EQ(ReadAnswer(fd), ACTIVATE_ANSWER);
    close(fd);
}

TEST_F(RendezvousTest, AnythingButTheRequestIsIgnored) {
    Copy first(dir_);
    first.Run();
    const std::string request(ACTIVATE_REQUEST);
    // Mostly near misses: one byte short, one byte over, twice in a row, in capitals. The one with
    // a zero byte is given its length, because a string made from the literal alone would stop at
    // the zero. The last is far longer than any request.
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
        // Sent before anybody reads, on the thread that will serve, so the payload must fit in the
        // socket's buffer; a larger one would block here for good.
        send(fd, payload.data(), payload.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        Serve(first.rendezvous, [&] { return ListenerHungUp(fd); });
        EXPECT_EQ(ReadAnswer(fd), "") << "payload of " << payload.size() << " bytes";
        close(fd);
    }
    EXPECT_EQ(first.activations, 0);
    EXPECT_TRUE(first.rendezvous.Listening()) << "the listener keeps going";
}

TEST_F(RendezvousTest, SlowPeerIsDroppedUnanswered) {
    Copy first(dir_);
    first.Run();
    const int fd = ConnectRaw();
    // A deadline appears once the peer has been accepted, so this waits for the accept and not for
    // any data.
    Serve(first.rendezvous, [&] { return first.rendezvous.NextDeadline() != -1; });
    const std::int64_t deadline = first.rendezvous.NextDeadline();
    ASSERT_NE(deadline, -1);
    std::vector<pollfd> none;
    // Serve takes the time as an argument, so handing it the deadline itself lets the peer expire
    // at once, with no poll results needed.
    first.rendezvous.Serve(none, deadline);  // time is up, without waiting for it
    EXPECT_EQ(first.rendezvous.NextDeadline(), -1);
    SendRequest(fd);
    EXPECT_EQ(ReadAnswer(fd), "");
    EXPECT_EQ(first.activations, 0);
    close(fd);
}

TEST_F(RendezvousTest, EveryPeerOfACrowdIsAnsweredInTurn) {
    Copy first(dir_);
    first.Run();
    // Three times as many as are held at once, so at least two thirds of the crowd must wait in
    // the backlog until earlier peers are finished.
    constexpr int CROWD = 3 * static_cast<int>(Rendezvous::MAX_PEERS);
    std::atomic<int> answered = 0, done = 0;
    std::vector<std::thread> peers;
    for (int i = 0; i < CROWD; ++i) {
        peers.emplace_back([&] {
            const int fd = ConnectRaw();
            SendRequest(fd);
            // Counted before `done` goes up, so once all are done the number of answers is final.
            answered += ReadAnswer(fd) == ACTIVATE_ANSWER ? 1 : 0;
            close(fd);
            ++done;
        });
    }
    const auto allDone = [&] { return done == CROWD; };
    Serve(first.rendezvous, allDone, 5000);
    for (std::thread& peer : peers) {
        peer.join();
    }
    EXPECT_EQ(answered, CROWD);
}

TEST_F(RendezvousTest, OutOfDescriptorsTheListenerRestsAndAnswersOnceOneIsFree) {
    Copy first(dir_);
    first.Run();
    // Connected and sent while descriptors are still to be had, so the request already waits in
    // the backlog when they run out.
    const int peer = ConnectRaw();
    SendRequest(peer);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit kept = limit;
    // Lowering the soft limit makes the shortage quick to reach: the loop below opens files until
    // open fails. The hard limit stays, so the old value can be restored.
    limit.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> filler;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        filler.push_back(fd);
    }
    ServeOnce(first.rendezvous);  // the accept fails: no descriptor for the peer
    std::vector<pollfd> fds;
    first.rendezvous.AddPollFds(&fds);
    const int ready = poll(fds.data(), fds.size(), 0);
    EXPECT_EQ(ready, 0) << "the pending peer would wake the loop at once, again and again";
    const std::int64_t retry = first.rendezvous.NextDeadline();
    EXPECT_GT(retry, 0) << "a time to try again";

    for (int fd : filler) {
        close(fd);
    }
    setrlimit(RLIMIT_NOFILE, &kept);
    // Handing over the retry time as the present ends the rest without waiting for it; the rounds
    // after that accept the peer.
    first.rendezvous.Serve({}, retry);
    Serve(first.rendezvous, [&] { return first.activations > 0; });
    EXPECT_EQ(ReadAnswer(peer), ACTIVATE_ANSWER) << "the peer waited in the backlog and is answered";
    close(peer);
}

// The lock loses its name under the running copy, in each of the ways a folder can be changed.
enum class Loss { LockDeleted, LockRenamedOver, FolderRemadeAfterRemoval, FolderRemadeAfterRename };

// Each test of this class runs once for each Loss; Lose makes the change, through paths alone,
// behind the running copy's back.
class LostLockTest : public RendezvousTest, public ::testing::WithParamInterface<Loss> {
protected:
    // In each case the running copy still holds its old lock file open, but the name now leads to
    // nothing or to another file. That is why a new start could get a claim of its own.
    void Lose() {
        const std::string lock = dir_ + "/" + linux_services::InstanceClaim::FILE_NAME;
        switch (GetParam()) {
            case Loss::LockDeleted: ASSERT_EQ(unlink(lock.c_str()), 0); break;
            case Loss::LockRenamedOver:
                // Creates an empty file to move over the lock. The rename replaces the name in one
                // step, so there is no moment without a lock file.
                std::fclose(std::fopen((base_ + "/other").c_str(), "w"));
                ASSERT_EQ(rename((base_ + "/other").c_str(), lock.c_str()), 0);
                break;
            case Loss::FolderRemadeAfterRemoval:
                std::filesystem::remove_all(dir_);
                ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
                break;
            case Loss::FolderRemadeAfterRename:
                // The old folder lives on under another name with the lock and socket in it, so
                // the listener's files still exist while its path leads to an empty folder.
                ASSERT_EQ(rename(dir_.c_str(), (base_ + "/old").c_str()), 0);
                ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
                break;
        }
    }
};

TEST_P(LostLockTest, TheRunningCopyTakesItBackAndANewStartFindsIt) {
    Copy first(dir_);
    first.Run();
    Lose();
    // Both conditions are needed: when only the lock was touched, the socket never went away and
    // its test holds from the start, but a remade folder has lost both.
    Serve(first.rendezvous,
          [&] { return first.claim.StillAtItsName(first.folder) && std::filesystem::exists(SocketPath()); });
    Copy second(dir_);
    EXPECT_EQ(ServeWhile(first, [&] { return second.Ask(); }).state, State::Answered);
    EXPECT_FALSE(second.claim.Held()) << "no second copy";
}

TEST_P(LostLockTest, TheRunningCopyStandsDownWhenANewStartTookItFirst) {
    Copy first(dir_);
    bool lost = false;
    first.rendezvous.onClaimLost = [&] { lost = true; };
    first.Run();
    Lose();
    Copy second(dir_);  // before the running copy has seen anything (it was stopped, say)
    std::string error;
    // Succeeds although the first copy has not let go, because its claim is on a file that no
    // longer has the name.
    ASSERT_EQ(second.claim.Take(second.folder, &error), linux_services::InstanceClaim::Result::Held);
    Serve(first.rendezvous, [&] { return lost; });
    EXPECT_TRUE(lost);
    EXPECT_FALSE(first.rendezvous.Listening());
    EXPECT_FALSE(first.claim.Held());
}

// A new way of losing the lock needs an entry here and a case in Lose, whose switch has no default
// and would change nothing for it.
INSTANTIATE_TEST_SUITE_P(EachWay, LostLockTest,
                         ::testing::Values(Loss::LockDeleted, Loss::LockRenamedOver, Loss::FolderRemadeAfterRemoval,
                                           Loss::FolderRemadeAfterRename));

TEST_F(RendezvousTest, StaleSocketOfACrashedCopyReachesNobodyAndTheNextCopyListensInItsPlace) {
    LeaveStaleSocket();
    Copy next(dir_), later(dir_);
    // A time of 0 allows no waiting for a listener to appear, so this shows what is there now.
    EXPECT_FALSE(next.rendezvous.ReachPeer(CLASS, TITLE, 0));
    EXPECT_TRUE(next.rendezvous.Listen(CLASS, TITLE));
    // Nobody serves here, and none is needed: reaching a peer takes only a connection, which the
    // kernel completes for a listening socket.
    EXPECT_TRUE(later.rendezvous.ReachPeer(CLASS, TITLE, 0)) << "the socket is the new listener's";
}

TEST_F(RendezvousTest, ListenTakesOverAStaleSocketButNotALiveOne) {
    LeaveStaleSocket();
    Copy first(dir_), second(dir_);
    ASSERT_TRUE(first.rendezvous.Listen(CLASS, TITLE));
    std::string error;
    EXPECT_FALSE(second.rendezvous.Listen(CLASS, TITLE, &error));
    // This is the system's text for EADDRINUSE, so the caller is told the real reason and not just
    // that it failed.
    EXPECT_NE(error.find("Address already in use"), std::string::npos) << error;
    EXPECT_TRUE(first.rendezvous.Listening());
    EXPECT_TRUE(second.rendezvous.ReachPeer(CLASS, TITLE, 0));
}

TEST_F(RendezvousTest, LeavingKeepsANewerCopysSocket) {
    Copy first(dir_);
    ASSERT_TRUE(first.rendezvous.Listen(CLASS, TITLE));
    // Another copy took the name meanwhile (say, after this one was thought dead).
    ASSERT_EQ(unlink(SocketPath().c_str()), 0);
    Copy newer(dir_);
    ASSERT_TRUE(newer.rendezvous.Listen(CLASS, TITLE));
    // No round was served since the unlink, so the first copy has not seen the loss. It must still
    // tell at this point that the file under its name is not the one it made.
    first.rendezvous.StopListening();
    EXPECT_TRUE(std::filesystem::exists(SocketPath()));
}

TEST_F(RendezvousTest, PeerOfAnotherUserIsNeverAnswered) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    Copy first(dir_);
    first.Run();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The group changes before the user, since a process that has given up root may no longer
    // change its group. The child leaves through _exit alone: a normal return would run the
    // destructors of its copy of `first` and go on with the rest of the tests.
    if (child == 0) {
        // Another user as the peer sees it (its effective uid), still able to reach the folder.
        if (setegid(OTHER_UID) != 0 || seteuid(OTHER_UID) != 0) {
            _exit(2);
        }
        // seteuid moved the file-access uid along with the effective one. Setting it back to 0
        // keeps the folder within reach, while the listener still sees the other user.
        setfsuid(0);
        linux_services::InstanceClaim claim;
        Rendezvous intruder(runtime_, claim);
        const bool found = intruder.ReachPeer(CLASS, TITLE, 1000);
        const bool answered = intruder.ActivatePeer(1000) == Rendezvous::Reply::Answered;
        // Not finding the listener has its own code; otherwise a child that never connected would
        // pass for one that was refused. Only found and unanswered gives 0.
        _exit(!found ? 3 : answered ? 1 : 0);
    }
    int status = 0;
    // The child is reaped inside the condition, without blocking, because the parent has to go on
    // serving while the child asks.
    const auto childEnded = [&] { return waitpid(child, &status, WNOHANG) == child; };
    Serve(first.rendezvous, childEnded, 3000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not switch user, 3: not found, 1: answered";
    EXPECT_EQ(first.activations, 0);
}

TEST(RendezvousAnswer, CarriesAWindowOrATerminalOnlyAsAPlainAbsolutePath) {
    // The slash and MAX_TERMINAL_NAME - 1 letters make exactly MAX_TERMINAL_NAME characters, the
    // longest name allowed; one more "t" must be refused.
    const std::string longest = "/" + std::string(linux_services::MAX_TERMINAL_NAME - 1, 't');
    // `place` is compared only where `valid` is true. Those cases are also run backwards, so the
    // writer and the reader of an answer cannot drift apart.
    struct Case {
        std::string answer;
        bool valid;
        std::string place;
    } cases[] = {
        {"activated\n", true, ""},
        {"activated window\n", true, "window"},
        {"activated windows\n", false, ""},
        {"activated /dev/pts/3\n", true, "/dev/pts/3"},
        {"activated " + longest + "\n", true, longest},
        {"activated " + longest + "t\n", false, ""},
        {"activated \n", false, ""},
        {"activated  /dev/pts/3\n", false, ""},
        {"activated dev/pts/3\n", false, ""},
        {"activated /dev/\x1b[2J\n", false, ""},
        {"activated /dev/pts/3\n\n", false, ""},
        {"activated /dev/pts/3", false, ""},
        {"activated", false, ""},
        {"activatedx /dev/pts/3\n", false, ""},
    };
    for (const Case& c : cases) {
        std::string place = "unchanged";
        EXPECT_EQ(linux_services::ReadActivateAnswer(c.answer, &place), c.valid) << c.answer;
        if (c.valid) {
            EXPECT_EQ(place, c.place);
            EXPECT_EQ(linux_services::ActivateAnswer(c.place), c.answer) << "the answer a copy makes";
        }
    }
    // A place the reader would refuse is dropped when the answer is made, and the plain answer
    // goes out. The asker then still learns that it was heard, only not where.
    for (const std::string& unfit : {std::string(), std::string("pts/3"), std::string("/dev/\n"), longest + "t"}) {
        EXPECT_EQ(linux_services::ActivateAnswer(unfit), ACTIVATE_ANSWER) << "left out: " << unfit;
    }
}

TEST(RendezvousNote, SaysWhereTheRunningCopyIsAndWhatBecameOfIt) {
    // A process id of 0 leaves out the part in brackets, and an empty place leaves out the
    // location. The byte \xff comes out as the four characters \xff, so a peer's answer cannot put
    // raw bytes on the terminal. For a silent copy the advice depends on the place: fg where a
    // terminal is known, kill -CONT where none is.
    struct Case {
        RunningCopy copy;
        const char* note;
    } cases[] = {
        {{State::Answered, 4321, "/dev/pts/3"},
         "Tollwick is already running in terminal /dev/pts/3 (process 4321); it has been brought forward"},
        {{State::Answered, 4321, "window"},
         "Tollwick is already running in a window on the desktop (process 4321); it has been brought forward"},
        {{State::Answered, 4321, ""}, "Tollwick is already running (process 4321); it has been brought forward"},
        {{State::Answered, 0, "/dev/\xff"},
         "Tollwick is already running in terminal /dev/\\xff; it has been brought forward"},
        {{State::Silent, 4321, "/dev/pts/3"},
         "Tollwick is already running in terminal /dev/pts/3 (process 4321) but did not answer; if it is stopped, "
         "bring it back with fg in its terminal, or end it"},
        {{State::Silent, 4321, ""},
         "Tollwick is already running (process 4321) but did not answer; if it is stopped, continue it (kill -CONT), "
         "or end it"},
        {{State::None, 0, ""}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linux_services::SecondStartNote(c.copy), c.note);
    }
}

}  // namespace
