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

}  // namespace
