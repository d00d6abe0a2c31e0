// The terminal loop apart from a terminal: the sources registered with it, each woken by its own
// descriptor or by its deadline.
#include "frontends/terminal/event_loop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/host/testing.h"

namespace {

// A source with a pipe of its own and a deadline: what it was handed each time it was served.
class PipeSource : public linux_services::EventSource {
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
    linux_services::MinuteClock clock_{linux_services::REAL_MINUTE_MS};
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

}  // namespace
