// Windows of the host window system: the creation messages, rectangles, destruction, and services
// given handles that name no window.
#include <algorithm>

#include "platform/host/window_system.h"
#include "tests/unit/host_fixture.h"

namespace {

using Sequence = std::vector<std::pair<OsWindow, std::uint32_t>>;

// In these tests plain Sequence is the fixture's member, which gives the logged messages as window
// and message pairs; it hides the alias above, so the type has to be written ::Sequence.
class WindowsTest : public HostTest {};

// Compares the whole log, so an extra, missing or reordered message fails the test, not just a
// wrong one.
TEST_F(WindowsTest, VisibleTopLevelWindowIsCreatedShownActivatedAndFocused) {
    const OsWindow window = TopLevel();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Sequence(),
              (::Sequence{{window, WM_CREATE}, {window, WM_SHOWWINDOW}, {window, WM_ACTIVATE}, {window, WM_SETFOCUS}}));
    EXPECT_EQ(Log()[0].lParam, 0) << "no creation record";
    EXPECT_EQ(Log()[1].wParam, 1u);
    EXPECT_EQ(LowWord(Log()[2].wParam), WA_ACTIVE);
    EXPECT_EQ(host::ActiveWindow(), window);
    EXPECT_EQ(host::FocusWindow(), window);
}

// A window made hidden gets no activation or focus, and a child made later under it leaves both
// alone too.
TEST_F(WindowsTest, HiddenAndChildWindowsGetOnlyTheirCreation) {
    const OsWindow hidden = TopLevel(u"hidden", 0);
    EXPECT_EQ(Sequence(), (::Sequence{{hidden, WM_CREATE}}));
    EXPECT_EQ(host::ActiveWindow(), nullptr);

    Log().clear();
    const OsWindow child = Child(hidden);
    EXPECT_EQ(Sequence(), (::Sequence{{child, WM_CREATE}}));
    host::WindowInfo info{};
    ASSERT_TRUE(host::GetWindowInfo(child, &info));
    EXPECT_EQ(info.parent, hidden);
    EXPECT_EQ(info.id, 7u);

    // Shown later, the hidden window is activated then.
    Log().clear();
    // The result is whether the window was visible before the call, not whether it worked: 0 for
    // the first showing, 1 for the second.
    EXPECT_EQ(OsShowWindow(hidden, SW_SHOW), 0);
    EXPECT_EQ(Sequence(), (::Sequence{{hidden, WM_SHOWWINDOW}, {hidden, WM_ACTIVATE}, {hidden, WM_SETFOCUS}}));
    EXPECT_EQ(OsShowWindow(hidden, SW_SHOWDEFAULT), 1);
}

// The window's procedure gives the focus to its child while WM_ACTIVATE is being handled, and the
// activation that follows must not take it back to the window.
TEST_F(WindowsTest, FocusTakenDuringActivationStaysWhereTheProcedurePutIt) {
    OsWindow child = nullptr;
    React() = [&](OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam) -> std::optional<OsResult> {
        // The child's own WM_CREATE comes through this same reaction. The parent check stops it
        // from making a child in turn, without end.
        if (message == WM_CREATE && host::detail::ParentOf(window) == nullptr) {
            child = Child(window);
        } else if (message == WM_ACTIVATE && LowWord(wParam) != WA_INACTIVE && child != nullptr) {
            OsSetFocus(child);
        }
        return std::nullopt;
    };
    const OsWindow window = TopLevel();
    EXPECT_EQ(host::FocusWindow(), child);
    const ::Sequence sequence = Sequence();
    // The final focus alone would not show a detour. The count of 0 proves that the window was
    // never given the focus, even for a moment.
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), std::pair{window, WM_SETFOCUS}), 0);
}

// Each request is refused before a window exists: the window list stays empty and no procedure
// sees even a WM_CREATE.
TEST_F(WindowsTest, CreationFailsCleanly) {
    struct Case {
        const char* name;
        std::function<OsWindow()> create;
    };
    const Case cases[] = {
        {"unknown class",
         [] { return OsCreateWindowEx(0, u"nope", u"", 0, 0, 0, 1, 1, nullptr, 0, nullptr, nullptr); }},
        {"no class", [] { return OsCreateWindowEx(0, nullptr, u"", 0, 0, 0, 1, 1, nullptr, 0, nullptr, nullptr); }},
        {"child without parent",
         [] { return OsCreateWindowEx(0, TEST_CLASS, u"", WS_CHILD, 0, 0, 1, 1, nullptr, 0, nullptr, nullptr); }},
        {"stale parent", [] { return Child(reinterpret_cast<OsWindow>(std::uintptr_t{0x7770})); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.create(), nullptr) << c.name;
    }
    EXPECT_TRUE(host::Windows().empty());
    EXPECT_TRUE(Log().empty());
}

// WM_CREATE answered with -1, or the window destroyed from its own WM_CREATE (true).
class FailedCreationTest : public WindowsTest, public ::testing::WithParamInterface<bool> {};

// The window makes a child before its creation fails, so the host has to take down a tree, not a
// single window, and the creating call still returns null.
TEST_P(FailedCreationTest, TakesTheWindowAndItsChildren) {
    const bool selfDestruct = GetParam();
    React() = [&](OsWindow window, std::uint32_t message, OsWParam, OsLParam) -> std::optional<OsResult> {
        // Only the top-level window's WM_CREATE is acted on. The child is created normally, which
        // leaves something under the window to clean up.
        if (message != WM_CREATE || host::detail::ParentOf(window) != nullptr) {
            return std::nullopt;
        }
        Child(window);
        if (selfDestruct) {
            OsDestroyWindow(window);
            // By itself 0 lets the creation go on, so in this case the null result can come only
            // from the window having been destroyed.
            return 0;
        }
        return -1;
    };
    EXPECT_EQ(TopLevel(), nullptr);
    EXPECT_TRUE(host::Windows().empty());
    EXPECT_EQ(std::count_if(Log().begin(), Log().end(), [](const auto& m) { return m.message == WM_DESTROY; }), 2)
        << "the child and the window each go with WM_DESTROY";
}

// Bool() runs the test with false and true, and the lambda puts a readable name in place of the
// index in the test's name.
INSTANTIATE_TEST_SUITE_P(CreateResultMinusOneOrSelfDestruction, FailedCreationTest, ::testing::Bool(),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param ? "SelfDestruction" : "MinusOne");
                         });

// A top-level window takes the screen's size and its client area is two rows shorter, while a
// child's client area is the whole child.
TEST_F(WindowsTest, RectanglesInCells) {
    struct Case {
        int columns, rows;
        OsRect client;
    };
    // With 20 rows the client area has 18. With 1 row the subtraction would give -1, and the
    // height stops at 0 instead.
    const Case cases[] = {{40, 20, {0, 0, 40, 18}}, {80, 25, {0, 0, 80, 23}}, {10, 1, {0, 0, 10, 0}}};
    for (const Case& c : cases) {
        host::SetScreenSize(c.columns, c.rows);
        const OsWindow window = TopLevel();
        host::WindowInfo info{};
        ASSERT_TRUE(host::GetWindowInfo(window, &info));
        EXPECT_EQ(info.rect.right, c.columns);
        EXPECT_EQ(info.rect.bottom, c.rows);
        OsRect client{};
        ASSERT_EQ(OsGetClientRect(window, &client), 1);
        EXPECT_EQ(client.right, c.client.right) << c.columns;
        EXPECT_EQ(client.bottom, c.client.bottom) << c.rows;

        const OsWindow child = Child(window);
        ASSERT_TRUE(host::GetWindowInfo(child, &info));
        EXPECT_EQ(info.rect.left, 1);
        EXPECT_EQ(info.rect.top, 2);
        // The fixture's child is 10 x 5 at (1, 2), and right and bottom lie just past the last
        // cell: 1 + 10 = 11 and 2 + 5 = 7.
        EXPECT_EQ(info.rect.right, 11);
        EXPECT_EQ(info.rect.bottom, 7);
        ASSERT_EQ(OsGetClientRect(child, &client), 1);
        EXPECT_EQ(client.right, 10);
        EXPECT_EQ(client.bottom, 5);
    }
}

TEST_F(WindowsTest, MovingPlacesTheWindowAndSendsItsNewClientSize) {
    struct Case {
        const char* name;
        bool child;
        std::int32_t x, y, width, height;
        // The edges expected after the move: the child put at (2, 3) with size 20 x 4 ends at 22
        // and 7. A negative size counts as 0, so -4 x -4 at (1, 1) gives an empty rectangle there.
        OsRect rect;
        // Whether WM_SIZE is expected. It follows a change of size only, so moving the 10 x 5
        // child to (5, 5) with its size kept sends nothing.
        bool sized;
        std::uint16_t clientWidth, clientHeight;
    };
    // The screen is 40 x 20 and the child 10 x 5: a top-level window's client area is two rows
    // lower than the window, for the caption and the soft-key bar.
    const Case cases[] = {
        {"top level", false, 0, 0, 60, 10, {0, 0, 60, 10}, true, 60, 8},
        {"child", true, 2, 3, 20, 4, {2, 3, 22, 7}, true, 20, 4},
        {"same size elsewhere", true, 5, 5, 10, 5, {5, 5, 15, 10}, false, 0, 0},
        {"negative size", true, 1, 1, -4, -4, {1, 1, 1, 1}, true, 0, 0},
    };
    for (const Case& c : cases) {
        const OsWindow top = TopLevel();
        const OsWindow window = c.child ? Child(top) : top;
        // Drops the messages of creation, so that the log holds only what the move sends.
        Log().clear();
        EXPECT_EQ(OsMoveWindow(window, c.x, c.y, c.width, c.height, 1), 1) << c.name;
        host::WindowInfo info{};
        ASSERT_TRUE(host::GetWindowInfo(window, &info));
        EXPECT_EQ(info.rect.left, c.rect.left) << c.name;
        EXPECT_EQ(info.rect.top, c.rect.top) << c.name;
        EXPECT_EQ(info.rect.right, c.rect.right) << c.name;
        EXPECT_EQ(info.rect.bottom, c.rect.bottom) << c.name;
        if (!c.sized) {
            EXPECT_EQ(Sequence(), ::Sequence{}) << c.name;
            continue;
        }
        EXPECT_EQ(Sequence(), (::Sequence{{window, WM_SIZE}})) << c.name;
        EXPECT_EQ(Log()[0].wParam, SIZE_RESTORED) << c.name;
        // WM_SIZE packs the client size into lParam, width in the low word and height in the high
        // word. The top-level case, 60 x 10 outside, arrives as 60 and 8.
        EXPECT_EQ(LowWord(static_cast<OsWParam>(Log()[0].lParam)), c.clientWidth) << c.name;
        EXPECT_EQ(HighWord(static_cast<OsWParam>(Log()[0].lParam)), c.clientHeight) << c.name;
    }
    EXPECT_EQ(OsMoveWindow(nullptr, 0, 0, 1, 1, 1), 0);
}

TEST_F(WindowsTest, AWindowThatFillsTheScreenFollowsItsSize) {
    const OsWindow filling = TopLevel();
    const OsWindow placed = TopLevel(u"placed");
    // Moving a window by hand ends its following of the screen. From here its right edge is 2 + 10
    // = 12, whatever the screen's size.
    OsMoveWindow(placed, 2, 2, 10, 5, 1);
    Log().clear();
    host::SetScreenSize(60, 12);
    // The whole log is one WM_SIZE: the placed window is not told of the new screen at all.
    EXPECT_EQ(Sequence(), (::Sequence{{filling, WM_SIZE}}));
    // The client size again, so 12 screen rows arrive as 10.
    EXPECT_EQ(Log()[0].lParam, MakeLParam(60, 10));
    host::WindowInfo info{};
    ASSERT_TRUE(host::GetWindowInfo(filling, &info));
    EXPECT_EQ(info.rect.right, 60);
    EXPECT_EQ(info.rect.bottom, 12);
    ASSERT_TRUE(host::GetWindowInfo(placed, &info));
    EXPECT_EQ(info.rect.right, 12) << "a window placed by hand stays where it is";
}

// The focus sits two levels below the top, in a window that goes only because its parent does.
TEST_F(WindowsTest, DestroyingTakesChildrenFirstAndMovesTheFocusAway) {
    const OsWindow window = TopLevel();
    const OsWindow child = Child(window);
    const OsWindow grandchild = Child(child);
    OsSetFocus(grandchild);
    Log().clear();

    EXPECT_EQ(OsDestroyWindow(child), 1);
    // The focus moves to the surviving top-level window before the first WM_DESTROY, so no window
    // is destroyed while it holds the focus. Then the deepest window goes first.
    EXPECT_EQ(
        Sequence(),
        (::Sequence{{grandchild, WM_KILLFOCUS}, {window, WM_SETFOCUS}, {grandchild, WM_DESTROY}, {child, WM_DESTROY}}));
    EXPECT_EQ(host::FocusWindow(), window);
    EXPECT_FALSE(host::IsWindow(child));
    EXPECT_FALSE(host::IsWindow(grandchild));

    EXPECT_EQ(OsDestroyWindow(window), 1);
    EXPECT_EQ(host::FocusWindow(), nullptr);
    EXPECT_EQ(host::ActiveWindow(), nullptr);
    // A second destruction of the same handle fails with 0 and does nothing more.
    EXPECT_EQ(OsDestroyWindow(window), 0);
    EXPECT_NE(TopLevel(), window) << "handles are never reused";
}

// A procedure may destroy its window from any message it gets.
class DestroyedFromTest : public WindowsTest, public ::testing::WithParamInterface<std::uint32_t> {};

// The calls below bring about every trigger in the parameter list. Once the trigger has fired, the
// remaining calls run on a dead handle and have to do nothing.
TEST_P(DestroyedFromTest, LeavesNoWindowAndNothingToDeliver) {
    const std::uint32_t trigger = GetParam();
    const OsWindow window = TopLevel();
    const OsWindow child = Child(window);
    OsSetFocus(child);
    // Installed after the windows are made and the focus is set. Any earlier, the WM_ACTIVATE of
    // creation would already set off that case.
    React() = [&](OsWindow target, std::uint32_t message, OsWParam, OsLParam) -> std::optional<OsResult> {
        if (message == trigger) {
            // Destroys from the top, even when the message was for the child. With WM_DESTROY as
            // the trigger, this call comes from inside a destruction already under way.
            OsDestroyWindow(host::detail::TopLevelOf(target));
            // The window is gone by now, so this message must not stay in the queue; the last
            // check pumps once more to see.
            OsPostMessage(window, WM_COMMAND, 1, 0);
        }
        return std::nullopt;
    };
    OsSendMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
    OsSetWindowText(window, u"x");
    OsPostMessage(window, WM_COMMAND, 2, 0);
    host::PumpPending();
    // The child holds the focus, so if the windows still stand this takes it away and sends
    // WM_KILLFOCUS.
    OsSetFocus(window);
    OsDestroyWindow(window);
    EXPECT_TRUE(host::Windows().empty());
    EXPECT_EQ(host::PumpPending(), 0);
}

INSTANTIATE_TEST_SUITE_P(AnyMessage, DestroyedFromTest,
                         ::testing::Values(WM_DESTROY, WM_ACTIVATE, WM_SETTEXT, WM_COMMAND, WM_KILLFOCUS));

TEST_F(WindowsTest, HandlesThatNameNoWindowFailSafely) {
    const OsWindow gone = TopLevel();
    OsDestroyWindow(gone);
    // A value that was not given out as a handle here, unlike gone, which did name a window.
    const auto odd = reinterpret_cast<OsWindow>(std::uintptr_t{0x12345});
    for (const OsWindow bad : {gone, odd, static_cast<OsWindow>(nullptr)}) {
        OsRect rect{};
        EXPECT_EQ(OsShowWindow(bad, SW_SHOW), 0);
        EXPECT_EQ(OsUpdateWindow(bad), 0);
        EXPECT_EQ(OsDestroyWindow(bad), 0);
        EXPECT_EQ(OsGetClientRect(bad, &rect), 0);
        EXPECT_EQ(OsSetWindowText(bad, u"x"), 0);
        EXPECT_EQ(OsGetWindowTextLength(bad), 0);
        EXPECT_EQ(OsSendMessage(bad, WM_SETTEXT, 0, 0), 0);
        EXPECT_EQ(OsDefWindowProc(bad, WM_CLOSE, 0, 0), 0);
        EXPECT_EQ(OsSetTimer(bad, 1, 1000), 0u);
        EXPECT_EQ(OsSetForegroundWindow(bad), 0);
        EXPECT_EQ(OsSetFocus(bad), nullptr);
        EXPECT_EQ(host::WindowText(bad), u"");
        // The null record is deliberate: for a bad handle the call returns false without writing
        // to it.
        EXPECT_FALSE(host::GetWindowInfo(bad, nullptr));
        host::ActivateWindow(bad);
        host::NotifyParent(bad, EN_CHANGE);
        // Each round hands over a new object with no window to hold it, and the next check finds
        // nothing stored.
        host::detail::SetWindowData(bad, host::detail::Own(new OsRect{rect}));
        EXPECT_EQ(host::detail::WindowData(bad), nullptr);
        EXPECT_EQ(host::SoftKeys(bad).size(), 0u);
    }
    // Null is left out of the posting checks, since in Win32 a post to a null window goes to the
    // thread's queue and is no error.
    EXPECT_EQ(OsPostMessage(gone, WM_COMMAND, 0, 0), 0);
    EXPECT_EQ(OsPostMessage(odd, WM_COMMAND, 0, 0), 0);
    // Here the handle is good and the rectangle is missing, which fails the same way. The window
    // made for it is also the one that the last check expects to be active.
    EXPECT_EQ(OsGetClientRect(TopLevel(), nullptr), 0);
    EXPECT_EQ(host::ActiveWindow(), host::Windows().back().handle);
}

}  // namespace
