// The way out to the terminal: output that never blocks on a terminal that takes nothing.
#include "frontends/terminal/terminal_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A pseudo-terminal whose other side reads nothing until told: a terminal whose queue is full.
class TerminalOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        int follower = -1;
        ASSERT_EQ(openpty(&leader_, &follower, nullptr, nullptr, nullptr), 0);
        const int fd = open(ttyname(follower), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        close(follower);
        output_.Attach(fd);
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

    // One turn of the loop: poll what the output asks for, then serve it.
    void Turn(int timeoutMs) {
        std::vector<pollfd> fds;
        output_.AddPollFds(&fds);
        if (fds.empty()) {
            return;  // nothing to send
        }
        poll(fds.data(), 1, timeoutMs);
        output_.Serve(fds, 0);
    }

    // Reads the terminal while the output goes on sending, until everything has come out.
    std::string ReceiveAll(std::size_t expected) {
        std::string received;
        for (int round = 0; round < 10000 && received.size() < expected; ++round) {
            received += ReadAll();
            Turn(1);
        }
        return received;
    }

    // Fills the terminal and leaves the rest of `update` waiting.
    void FillTheTerminal(const std::string& update) {
        output_.Queue(update);
        output_.Send();  // returns at once
        ASSERT_TRUE(output_.Pending());
    }

    int leader_ = -1;
    terminal::TerminalOutput output_;
};

const std::string BIG_UPDATE(200000, 'a');  // far more than a terminal's queue holds

TEST_F(TerminalOutputTest, AFullTerminalHoldsTheRestWithoutBlockingAndTakesItWhenWritable) {
    FillTheTerminal(BIG_UPDATE);
    std::vector<pollfd> fds;
    output_.AddPollFds(&fds);
    ASSERT_EQ(fds.size(), 1u);
    EXPECT_EQ(fds[0].events, POLLOUT) << "a full terminal is waited for";

    EXPECT_EQ(ReceiveAll(BIG_UPDATE.size()), BIG_UPDATE) << "every byte, once, in order";
    EXPECT_FALSE(output_.Pending());
    fds.clear();
    output_.AddPollFds(&fds);
    EXPECT_TRUE(fds.empty()) << "nothing to send: the terminal is not watched";
}

TEST_F(TerminalOutputTest, TheWayOutGivesUpOnAFullTerminalAndKeepsTheRest) {
    FillTheTerminal(BIG_UPDATE);
    output_.Drain(10);  // a bounded wait gives up
    EXPECT_TRUE(output_.Pending());
    EXPECT_EQ(ReceiveAll(BIG_UPDATE.size()), BIG_UPDATE);
}

TEST_F(TerminalOutputTest, UpdatesWrittenWhileTheTerminalIsFullFollowInOrder) {
    FillTheTerminal(BIG_UPDATE);
    output_.Queue("next");
    output_.Send();
    output_.WriteNow("tail", 10);
    EXPECT_EQ(ReceiveAll(BIG_UPDATE.size() + 8), BIG_UPDATE + "nexttail");
}

TEST_F(TerminalOutputTest, DiscardForgetsWhatAFullTerminalDidNotTake) {
    FillTheTerminal(BIG_UPDATE);
    const std::string taken = ReadAll();
    output_.Discard();
    EXPECT_FALSE(output_.Pending());
    output_.WriteNow("shown", 100);
    const std::string after = ReceiveAll(5);
    EXPECT_LT(taken.size() + after.size(), BIG_UPDATE.size());
    EXPECT_TRUE(after.ends_with("shown")) << after.substr(after.size() > 20 ? after.size() - 20 : 0);
}

TEST_F(TerminalOutputTest, DiscardedOutputNeverReachesTheTerminal) {
    output_.Queue("not for the screen");
    output_.Discard();
    output_.WriteNow("shown", 100);
    usleep(10000);
    EXPECT_EQ(ReadAll(), "shown");
}

}  // namespace
