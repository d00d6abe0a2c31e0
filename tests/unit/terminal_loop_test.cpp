// The terminal loop's pieces apart from a terminal: sources registered with the loop, output that
// never blocks on a terminal that takes nothing, and the claim of the one running copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host/host.h"
#include "platform/host/terminal/event_loop.h"
#include "platform/host/terminal/instance_claim.h"
#include "platform/host/terminal/terminal_output.h"

namespace {

using terminal::InstanceClaim;

// A source with a pipe of its own and a deadline: what it was handed each time it was served.
class PipeSource : public terminal::EventSource {
public:
    PipeSource() { EXPECT_EQ(pipe2(ends_, O_NONBLOCK | O_CLOEXEC), 0); }
    ~PipeSource() override {
        close(ends_[0]);
        close(ends_[1]);
    }
    void AddPollFds(std::vector<pollfd>* fds) const override { fds->push_back({ends_[0], POLLIN, 0}); }
    void Serve(std::span<const pollfd> fds, std::int64_t nowMs) override {
        ++served;
        ready = fds.size() == 1 && fds[0].fd == ends_[0] && (fds[0].revents & POLLIN) != 0;
        lastServedAt = nowMs;
        char byte;
        while (read(ends_[0], &byte, 1) > 0) {
        }
    }
    std::int64_t NextDeadline() const override { return deadline; }
    void Poke() const { EXPECT_EQ(write(ends_[1], "x", 1), 1); }

    std::int64_t deadline = -1;
    int served = 0;
    bool ready = false;
    std::int64_t lastServedAt = 0;

private:
    int ends_[2] = {-1, -1};
};

class TerminalLoopTest : public ::testing::Test {
protected:
    void SetUp() override { host::Reset(); }
    void TearDown() override { host::Reset(); }

    terminal::Screen screen_;  // never started: the loop waits on its sources alone
    terminal::MinuteClock clock_{terminal::REAL_MINUTE_MS};
    terminal::EventLoop loop_{screen_, clock_};
};

TEST_F(TerminalLoopTest, ARegisteredSourceIsWokenByItsDescriptorAndByItsDeadline) {
    PipeSource first, second;
    loop_.AddSource(first);
    loop_.AddSource(second);
    second.Poke();
    loop_.Wait(host::NO_DEADLINE);
    EXPECT_EQ(second.served, 1);
    EXPECT_TRUE(second.ready) << "handed its own entry, ready";
    EXPECT_EQ(first.served, 1);
    EXPECT_FALSE(first.ready);

    first.deadline = host::MonotonicMillis() + 20;
    loop_.Wait(host::NO_DEADLINE);  // nothing ready: the deadline ends the wait
    EXPECT_EQ(first.served, 2);
    EXPECT_FALSE(first.ready);
    EXPECT_GE(first.lastServedAt, first.deadline);
}

// A pseudo-terminal whose other side reads nothing until told: a terminal whose queue is full.
class TerminalOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        int follower = -1;
        ASSERT_EQ(openpty(&leader_, &follower, nullptr, nullptr, nullptr), 0);
        const int fd = open(ttyname(follower), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        close(follower);
        std::string error;
        ASSERT_TRUE(output_.Attach(fd, &error)) << error;
        fcntl(leader_, F_SETFL, O_NONBLOCK);
    }
    void TearDown() override { close(leader_); }

    std::string ReadAll() {
        std::string got;
        char buffer[4096];
        ssize_t count;
        while ((count = read(leader_, buffer, sizeof buffer)) > 0) {
            got.append(buffer, static_cast<std::size_t>(count));
        }
        return got;
    }

    int leader_ = -1;
    terminal::TerminalOutput output_;
};

TEST_F(TerminalOutputTest, AFullTerminalHoldsTheRestWithoutBlockingAndTakesItWhenWritable) {
    const std::string update(200000, 'a');  // far more than a terminal's queue holds
    std::fputs(update.c_str(), output_.File());
    output_.Flush();  // returns at once with the rest pending
    ASSERT_TRUE(output_.Pending());
    output_.Drain(10);  // a bounded wait gives up
    EXPECT_TRUE(output_.Pending());

    std::string received;
    for (int round = 0; round < 10000 && output_.Pending(); ++round) {
        received += ReadAll();
        std::vector<pollfd> fds;
        output_.AddPollFds(&fds);
        ASSERT_EQ(fds.size(), 1u) << "waits for the terminal while it has something to send";
        poll(fds.data(), 1, 100);
        output_.Serve(fds, 0);
    }
    for (int round = 0; round < 100 && received.size() < update.size(); ++round) {
        received += ReadAll();
        usleep(1000);
    }
    EXPECT_EQ(received, update) << "every byte, once, in order";
    std::vector<pollfd> fds;
    output_.AddPollFds(&fds);
    EXPECT_TRUE(fds.empty()) << "nothing to send: the terminal is not watched";
}

TEST_F(TerminalOutputTest, DiscardedOutputNeverReachesTheTerminal) {
    std::fputs("not for the screen", output_.File());
    output_.Discard();
    output_.WriteNow("shown", 100);
    usleep(10000);
    EXPECT_EQ(ReadAll(), "shown");
}

class InstanceClaimTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tollwick-claim-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(InstanceClaimTest, OneHolderAtATimeAndFreeOnceItGoes) {
    std::string error;
    auto first = std::make_unique<InstanceClaim>();
    InstanceClaim second;
    EXPECT_EQ(first->Take(dir_, &error), InstanceClaim::Result::Held);
    EXPECT_EQ(second.Take(dir_, &error), InstanceClaim::Result::HeldByAnother);
    EXPECT_FALSE(second.Held());
    first.reset();  // as the kernel does when a copy ends, however it ends
    EXPECT_EQ(second.Take(dir_, &error), InstanceClaim::Result::Held);
    EXPECT_TRUE(second.Held());
}

TEST_F(InstanceClaimTest, RefusesALockFileThatIsNotAPlainFile) {
    const std::string path = dir_ + "/" + InstanceClaim::FILE_NAME;
    for (const bool link : {true, false}) {
        std::filesystem::remove_all(path);
        if (link) {
            ASSERT_EQ(symlink((dir_ + "/elsewhere").c_str(), path.c_str()), 0);
        } else {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        }
        InstanceClaim claim;
        std::string error;
        EXPECT_EQ(claim.Take(dir_, &error), InstanceClaim::Result::Failed);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/elsewhere")) << "a link is not followed";
}

}  // namespace
