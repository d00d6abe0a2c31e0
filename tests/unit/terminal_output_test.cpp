// The way out to the terminal: output that never blocks on a terminal that takes nothing.
#include "platform/host/terminal/terminal_output.h"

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

    // One turn of the loop: poll what the output asks for, then serve it.
    void Turn(int timeoutMs) {
        std::vector<pollfd> fds;
        output_.AddPollFds(&fds);
        ASSERT_EQ(fds.size(), 1u) << "watches one descriptor: the terminal, or the pipe";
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
        std::fputs(update.c_str(), output_.File());
        output_.Flush();  // returns at once
        // The pipe still holds the rest: the terminal takes more until its queue is full.
        for (int round = 0; round < 10000 && !output_.Pending(); ++round) {
            Turn(0);
        }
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
    EXPECT_EQ(fds[0].events, POLLOUT) << "a full terminal is waited for, not the pipe";

    EXPECT_EQ(ReceiveAll(BIG_UPDATE.size()), BIG_UPDATE) << "every byte, once, in order";
    EXPECT_FALSE(output_.Pending());
    fds.clear();
    output_.AddPollFds(&fds);
    ASSERT_EQ(fds.size(), 1u);
    EXPECT_EQ(fds[0].events, POLLIN) << "nothing to send: only the pipe is watched";
}

TEST_F(TerminalOutputTest, TheWayOutGivesUpOnAFullTerminalAndKeepsTheRest) {
    FillTheTerminal(BIG_UPDATE);
    output_.Drain(10);  // a bounded wait gives up
    EXPECT_TRUE(output_.Pending());
    EXPECT_EQ(ReceiveAll(BIG_UPDATE.size()), BIG_UPDATE);
}

TEST_F(TerminalOutputTest, OwnBytesGoAfterWhatThePipeHolds) {
    FillTheTerminal(BIG_UPDATE);
    output_.WriteNow("tail", 10);
    EXPECT_EQ(ReceiveAll(BIG_UPDATE.size() + 4), BIG_UPDATE + "tail");
}

TEST_F(TerminalOutputTest, UpdatesWrittenWhileTheTerminalIsFullFollowInOrder) {
    FillTheTerminal(BIG_UPDATE);
    std::fputs("next", output_.File());
    output_.Flush();
    EXPECT_EQ(ReceiveAll(BIG_UPDATE.size() + 4), BIG_UPDATE + "next");
}

TEST_F(TerminalOutputTest, DiscardEmptiesThePipeOfAFullTerminal) {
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
    std::fputs("not for the screen", output_.File());
    output_.Discard();
    output_.WriteNow("shown", 100);
    usleep(10000);
    EXPECT_EQ(ReadAll(), "shown");
}

// A descriptor that cannot take a splice (a file open for appending) gets the bytes read out and
// written instead, in order.
TEST(TerminalOutputFallbackTest, ADescriptorThatCannotSpliceGetsTheBytesWritten) {
    char path[] = "/tmp/terminal_output_XXXXXX";
    const int made = mkstemp(path);
    ASSERT_GE(made, 0);
    close(made);
    const int fd = open(path, O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        terminal::TerminalOutput output;
        std::string error;
        ASSERT_TRUE(output.Attach(fd, &error)) << error;
        for (const char* update : {"first ", "second ", "third"}) {
            std::fputs(update, output.File());
            output.Flush();
        }
        EXPECT_FALSE(output.Pending());
    }
    char buffer[64] = {};
    const int back = open(path, O_RDONLY | O_CLOEXEC);
    const ssize_t got = read(back, buffer, sizeof buffer - 1);
    close(back);
    unlink(path);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "first second third");
}

}  // namespace
