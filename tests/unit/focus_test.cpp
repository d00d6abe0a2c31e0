// Keyboard focus and activation.
#include "tests/unit/host_fixture.h"

namespace {

using Sequence = std::vector<std::pair<OsWindow, std::uint32_t>>;

// Moves the focus and the activation between windows and checks the outcome in two ways: by asking
// the host which window holds them, and by reading the messages the window procedure logged. Tests
// that compare messages clear the log first, because creating windows sends messages too. Focus
// and activation are tied together, so a change to one is often checked through the other.
class FocusTest : public HostTest {};

TEST_F(FocusTest, SetFocusTellsTheOldWindowThenTheNew) {
    const OsWindow window = TopLevel();
    const OsWindow child = Child(window);
    Log().clear();
    // The answer is the window that had the focus before the call, here the top-level window that
    // gained it when created.
    EXPECT_EQ(OsSetFocus(child), window);
    EXPECT_EQ(Sequence(), (::Sequence{{window, WM_KILLFOCUS}, {child, WM_SETFOCUS}}));
    // Each message names the other window: the loser is told who gains the focus, the gainer who
    // lost it.
    EXPECT_EQ(Log()[0].wParam, reinterpret_cast<OsWParam>(child));
    EXPECT_EQ(Log()[1].wParam, reinterpret_cast<OsWParam>(window));
    EXPECT_TRUE(host::TakeRepaintRequest());

    Log().clear();
    EXPECT_EQ(OsSetFocus(child), child);
    EXPECT_TRUE(Log().empty()) << "the focus window again: no messages";
    EXPECT_EQ(OsSetFocus(nullptr), child);
    EXPECT_EQ(Sequence(), (::Sequence{{child, WM_KILLFOCUS}}));
    EXPECT_EQ(host::FocusWindow(), nullptr);
}

TEST_F(FocusTest, ActivationMovesBetweenTopLevelWindows) {
    const OsWindow first = TopLevel(u"first");
    const OsWindow firstChild = Child(first);
    const OsWindow second = TopLevel(u"second");
    EXPECT_EQ(host::ActiveWindow(), second);
    Log().clear();
    // Uses up any request left from creating the windows, so the check further down depends on the
    // activation.
    host::TakeRepaintRequest();

    host::ActivateWindow(firstChild);
    EXPECT_EQ(host::ActiveWindow(), first);
    // Both windows hear about the activation before the focus moves, and in each pair the window
    // losing out is told first.
    const ::Sequence expected{
        {second, WM_ACTIVATE}, {first, WM_ACTIVATE}, {second, WM_KILLFOCUS}, {first, WM_SETFOCUS}};
    EXPECT_EQ(Sequence(), expected);
    EXPECT_EQ(LowWord(Log()[0].wParam), WA_INACTIVE);
    EXPECT_EQ(LowWord(Log()[1].wParam), WA_ACTIVE);
    EXPECT_EQ(Log()[1].lParam, reinterpret_cast<OsLParam>(second)) << "the window that lost activation";
    EXPECT_TRUE(host::TakeRepaintRequest());

    // Focusing a window of an inactive top-level window activates it first.
    Log().clear();
    OsSetFocus(second);
    EXPECT_EQ(host::ActiveWindow(), second);
    EXPECT_EQ(host::FocusWindow(), second);
}

TEST_F(FocusTest, SetFocusAcrossWindowsAnswersTheFocusThatActivationLeft) {
    const OsWindow first = TopLevel(u"first");
    const OsWindow child = Child(first);
    const OsWindow second = TopLevel(u"second");
    ASSERT_EQ(host::FocusWindow(), second);
    // Activating `first` puts the focus on it; that is what moving it on to the child takes away.
    EXPECT_EQ(OsSetFocus(child), first);
    EXPECT_EQ(host::FocusWindow(), child);
}

TEST_F(FocusTest, TheActiveWindowLeavingActivatesTheNewestOtherVisibleOne) {
    const OsWindow first = TopLevel(u"first");
    // Newer than the first window, so it would be chosen ahead of it once the second is hidden if
    // visibility were ignored.
    TopLevel(u"hidden", 0);
    const OsWindow second = TopLevel(u"second");
    const OsWindow third = TopLevel(u"third");
    OsDestroyWindow(third);
    EXPECT_EQ(host::ActiveWindow(), second);
    EXPECT_EQ(host::FocusWindow(), second);
    OsShowWindow(second, SW_HIDE);
    EXPECT_EQ(host::ActiveWindow(), first);
    EXPECT_EQ(host::FocusWindow(), first);
    OsDestroyWindow(first);
    EXPECT_EQ(host::ActiveWindow(), nullptr) << "only a hidden one is left";
}

TEST_F(FocusTest, DefaultActivationFocusesTheWindowUnlessTheFocusIsInside) {
    const OsWindow window = TopLevel();
    const OsWindow child = Child(window);
    struct Case {
        OsWindow focusBefore;
        OsWParam wParam;
        OsWindow focusAfter;
    };
    // The state is in the low word alone. With a high word of 1, WA_INACTIVE makes a nonzero
    // parameter, yet it must not bring the focus in.
    const Case cases[] = {{child, WA_ACTIVE, child},       {window, WA_ACTIVE, window},
                          {nullptr, WA_ACTIVE, window},    {nullptr, MakeWParam(WA_ACTIVE, 1), window},
                          {nullptr, WA_INACTIVE, nullptr}, {nullptr, MakeWParam(WA_INACTIVE, 1), nullptr}};
    for (const Case& c : cases) {
        OsSetFocus(c.focusBefore);
        // Calls the default procedure directly, so the focus changes through its handling of the
        // message and not through a real activation.
        EXPECT_EQ(OsDefWindowProc(window, WM_ACTIVATE, c.wParam, 0), 0);
        EXPECT_EQ(host::FocusWindow(), c.focusAfter) << c.wParam;
    }
}

}  // namespace
