// The message queue: order and priority, the quit message, the idle wait, translation of keys and
// dispatch, in virtual time.
#include "tests/unit/host_fixture.h"

namespace {

// Works the queue from both ends: tests post messages, set timers and move the virtual clock, then
// take the messages with RunLoop or with PumpPending. RunLoop gets, translates and dispatches
// until the quit and consumes it; PumpPending delivers what is due, returns the count and leaves
// the quit posted. Time moves only when a test or the idle wait moves it, so due times can be
// checked to the millisecond. React lets a test act from inside a window's message.
class MessageLoopTest : public HostTest {
protected:
    // Gets and dispatches messages until the quit message; returns the messages seen, quit included.
    static std::vector<OsMsg> RunLoop() {
        std::vector<OsMsg> seen;
        OsMsg msg{};
        int got = 0;
        // The get gives 1 for a message, 0 for a quit and -1 for an error. The last two both end
        // the loop, so the check for 0 below tells a quit from an error.
        while ((got = OsGetMessage(&msg)) > 0) {
            seen.push_back(msg);
            OsTranslateMessage(&msg);
            OsDispatchMessage(&msg);
        }
        seen.push_back(msg);
        EXPECT_EQ(got, 0);
        return seen;
    }
};

TEST_F(MessageLoopTest, PostedMessagesComeInOrderThenTheQuitThenTimers) {
    const OsWindow window = TopLevel();
    host::AdvanceClock(5);
    // Set at 5 with a period of 10, the timer is due at 15, which is also the time stamped on the
    // messages posted after the second advance.
    OsSetTimer(window, 1, 10);
    host::AdvanceClock(10);  // the tick is due, but comes last
    OsPostQuitMessage(7);
    OsPostMessage(window, WM_COMMAND, 1, 0);
    OsPostMessage(nullptr, WM_COMMAND, 2, 0);
    OsPostMessage(window, WM_COMMAND, 3, 0);
    int code = 0;
    EXPECT_TRUE(host::QuitPosted(&code));
    EXPECT_EQ(code, 7);

    const std::vector<OsMsg> seen = RunLoop();
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].message, WM_COMMAND);
        EXPECT_EQ(seen[i].wParam, i + 1);
        EXPECT_EQ(seen[i].time, 15u);
    }
    EXPECT_EQ(seen[1].hwnd, nullptr);
    EXPECT_EQ(seen[3].message, WM_QUIT);
    EXPECT_EQ(seen[3].wParam, 7u);
    EXPECT_FALSE(host::QuitPosted()) << "taken by the get";

    OsMsg msg{};
    // The tick that was due all along comes once the quit has been taken.
    EXPECT_EQ(OsGetMessage(&msg), 1);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(OsGetMessage(nullptr), -1);
}

TEST_F(MessageLoopTest, IdleWaitIsToldTheNextDeadline) {
    const OsWindow window = TopLevel();
    OsSetTimer(window, 1, 250);
    std::vector<host::Millis> deadlines;
    // The waits run like this: 250 is returned from at once, 250 again moves the clock there and
    // gives a tick, 500 does the same, and at 750 the clock stands at 500, so the quit is posted.
    // That makes two ticks and the quit.
    host::SetIdleWait([&](host::Millis deadline) {
        deadlines.push_back(deadline);
        if (deadlines.size() == 1) {
            return;  // an early return for no reason: asked again
        }
        if (host::Now() >= 500) {
            OsPostQuitMessage(3);
        } else {
            host::AdvanceClock(deadline - host::Now());
        }
    });
    const std::vector<OsMsg> seen = RunLoop();
    EXPECT_EQ(deadlines, (std::vector<host::Millis>{250, 250, 500, 750}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WM_TIMER);
    EXPECT_EQ(seen[1].time, 500u);
    EXPECT_EQ(seen[2].wParam, 3u);
}

TEST_F(MessageLoopTest, DefaultWaitAdvancesTheClockAndEndsWhenNothingIsLeft) {
    const OsWindow window = TopLevel();
    OsSetTimer(window, 4, 1000);
    React() = [&](OsWindow target, std::uint32_t message, OsWParam, OsLParam) -> std::optional<OsResult> {
        // The third tick destroys the window and its timer with it. With no message and no
        // deadline left to wait for, the get ends the loop by a quit with code 0 instead of
        // waiting forever.
        if (message == WM_TIMER && host::Now() == 3000) {
            OsDestroyWindow(target);
        }
        return std::nullopt;
    };
    const std::vector<OsMsg> seen = RunLoop();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].message, WM_QUIT);
    EXPECT_EQ(seen[3].wParam, 0u);
    EXPECT_EQ(host::Now(), 3000);
}

TEST_F(MessageLoopTest, TranslationMakesCharactersOfKeys) {
    struct Case {
        std::uint32_t key;
        char16_t character;  // 0: none
    };
    // Letter keys carry the capital's code and give the small letter. A small 'a' is 0x61, which
    // is not the code of the letter key, so it gives no character.
    const Case cases[] = {{'A', u'a'},     {'Z', u'z'},  {'0', u'0'}, {'9', u'9'},    {' ', u' '},  {VK_BACK, 8},
                          {VK_RETURN, 13}, {VK_LEFT, 0}, {VK_F1, 0},  {VK_DELETE, 0}, {VK_HOME, 0}, {'a', 0}};
    const OsWindow window = TopLevel();
    for (const Case& c : cases) {
        const OsMsg key{window, WM_KEYDOWN, c.key, 1, 0};
        EXPECT_EQ(OsTranslateMessage(&key), c.character != 0 ? 1 : 0) << c.key;
        // The character is taken out of the queue in each round, or the next case would get this
        // one's.
        OsMsg next{};
        if (c.character != 0) {
            ASSERT_EQ(OsGetMessage(&next), 1);
            EXPECT_EQ(next.message, WM_CHAR);
            EXPECT_EQ(next.wParam, c.character);
            EXPECT_EQ(next.hwnd, window);
        }
    }
    const OsMsg keyUp{window, WM_KEYUP, 'A', 1, 0};
    EXPECT_EQ(OsTranslateMessage(&keyUp), 0);
    EXPECT_EQ(OsTranslateMessage(nullptr), 0);
}

TEST_F(MessageLoopTest, MessagesForAGoneWindowAreDropped) {
    const OsWindow window = TopLevel();
    const OsWindow other = TopLevel(u"other");
    OsPostMessage(window, WM_COMMAND, 1, 0);
    OsPostMessage(other, WM_COMMAND, 2, 0);
    // Copied out before the window goes, as a message would be that was taken from the queue but
    // not yet dispatched.
    const OsMsg stale{window, WM_COMMAND, 3, 0, 0};
    OsDestroyWindow(window);
    Log().clear();
    EXPECT_EQ(OsDispatchMessage(&stale), 0);
    EXPECT_EQ(OsDispatchMessage(nullptr), 0);
    // Only the other window's message is left to deliver; the one for the destroyed window is not
    // counted either.
    EXPECT_EQ(host::PumpPending(), 1);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].window, other);
}

TEST_F(MessageLoopTest, AFullQueueRefusesPostsUntilMessagesAreTaken) {
    const OsWindow window = TopLevel();
    for (std::size_t i = 0; i < host::POSTED_MESSAGE_LIMIT; ++i) {
        ASSERT_EQ(OsPostMessage(window, WM_COMMAND, i, 0), 1) << i;
    }
    EXPECT_EQ(host::PostedMessageRoom(), 0u);
    EXPECT_EQ(OsPostMessage(window, WM_COMMAND, 1, 0), 0);
    EXPECT_EQ(OsPostMessage(nullptr, WM_COMMAND, 2, 0), 0);
    OsPostQuitMessage(5);  // not a posted message: it still gets through
    OsMsg msg{};
    ASSERT_EQ(OsGetMessage(&msg), 1);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(host::PostedMessageRoom(), 1u);
    const OsMsg key{window, WM_KEYDOWN, 'A', 1, 0};
    EXPECT_EQ(OsTranslateMessage(&key), 1) << "its character takes the room the message taken left";
    EXPECT_EQ(OsTranslateMessage(&key), 0) << "full again";
    // One message was taken and one character added, so the queue is exactly full again when it is
    // pumped.
    EXPECT_EQ(host::PumpPending(), static_cast<int>(host::POSTED_MESSAGE_LIMIT));
    EXPECT_EQ(host::PostedMessageRoom(), host::POSTED_MESSAGE_LIMIT);
    EXPECT_EQ(OsPostMessage(window, WM_COMMAND, 3, 0), 1);
    int code = 0;
    // Filling, refusing and pumping have all left the quit in place, with its code.
    EXPECT_TRUE(host::QuitPosted(&code));
    EXPECT_EQ(code, 5);
}

TEST_F(MessageLoopTest, PumpDeliversWhatIsDueAndLeavesTheQuit) {
    const OsWindow window = TopLevel();
    OsSetTimer(window, 1, 100);
    React() = [&](OsWindow target, std::uint32_t message, OsWParam wParam, OsLParam) -> std::optional<OsResult> {
        if (message == WM_COMMAND && wParam < 3) {
            // Message 1 posts 2, and 2 posts 3, so one pump has to deliver all three. The bound on
            // wParam ends the chain.
            OsPostMessage(target, WM_COMMAND, wParam + 1, 0);  // posting from inside a message
        }
        return std::nullopt;
    };
    OsPostMessage(window, WM_COMMAND, 1, 0);
    EXPECT_EQ(host::PumpPending(), 3) << "the timer is not due yet";
    host::AdvanceClock(100);
    EXPECT_EQ(host::PumpPending(), 1);
    EXPECT_EQ(host::PumpPending(), 0);

    host::AdvanceClock(100);
    OsPostMessage(window, WM_COMMAND, 5, 0);
    OsPostQuitMessage(2);
    EXPECT_EQ(host::PumpPending(), 1) << "the tick waits behind the quit";
    int code = 0;
    EXPECT_TRUE(host::QuitPosted(&code));
    EXPECT_EQ(code, 2);
    // Posted as an ordinary message, this quit has a place in the queue, and message 6 behind it
    // has to wait.
    OsPostMessage(window, WM_QUIT, 4, 0);
    OsPostMessage(window, WM_COMMAND, 6, 0);
    EXPECT_EQ(host::PumpPending(), 0) << "nothing passes a posted WM_QUIT";
    OsMsg msg{};
    EXPECT_EQ(OsGetMessage(&msg), 0);
    // Code 4 shows that the queued quit is taken ahead of the one with code 2 from
    // OsPostQuitMessage.
    EXPECT_EQ(msg.wParam, 4u);
}

}  // namespace
