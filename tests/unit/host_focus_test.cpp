// Focus, activation, bringing a window to the front and finding windows by class and title.
#include "tests/unit/host_fixture.h"

namespace {

using Sequence = std::vector<std::pair<OsWindow, std::uint32_t>>;

class HostFocusTest : public HostTest {};

// Gives the handle with its lowest bit set, so 0x4560 becomes 0x4561. The result no longer equals
// the window's own handle, so a caller that accepts it must clear the bit before looking the
// window up.
OsWindow WithLowBit(OsWindow window) {
    return reinterpret_cast<OsWindow>(reinterpret_cast<std::uintptr_t>(window) | 1);
}

TEST_F(HostFocusTest, SetFocusTellsTheOldWindowThenTheNew) {
    const OsWindow window = TopLevel();
    const OsWindow child = Child(window);
    Log().clear();
    EXPECT_EQ(OsSetFocus(child), window);
    // The leading :: is needed. Inside a test body the bare name finds the fixture's static
    // function Sequence() first, and the alias for the vector of pairs is reached only from the
    // global scope.
    EXPECT_EQ(Sequence(), (::Sequence{{window, WM_KILLFOCUS}, {child, WM_SETFOCUS}}));
    // Each message names the other party: WM_KILLFOCUS carries the window that gains the focus,
    // WM_SETFOCUS the one that lost it.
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

TEST_F(HostFocusTest, ActivationMovesBetweenTopLevelWindows) {
    const OsWindow first = TopLevel(u"first");
    const OsWindow firstChild = Child(first);
    const OsWindow second = TopLevel(u"second");
    // Creating a visible top-level window also activates it, so the newest one starts out active.
    EXPECT_EQ(host::ActiveWindow(), second);
    Log().clear();
    // Discards a request left over from creating the windows, so that the check at the end can be
    // met only by the activation itself.
    host::TakeRepaintRequest();

    // Given a child, activation goes to the top-level window that holds it, and the focus lands on
    // that window, not on the child.
    host::ActivateWindow(firstChild);
    EXPECT_EQ(host::ActiveWindow(), first);
    // Both WM_ACTIVATE messages come before the focus messages, the window losing activation
    // first. The focus moves when the default procedure handles the new window's WM_ACTIVATE,
    // which the fixture logs before passing it on.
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

TEST_F(HostFocusTest, DefaultActivationFocusesTheWindowUnlessTheFocusIsInside) {
    const OsWindow window = TopLevel();
    const OsWindow child = Child(window);
    struct Case {
        OsWindow focusBefore;
        OsWParam wParam;
        OsWindow focusAfter;
    };
    // The low word alone decides. With a high word of 1, WA_ACTIVE still focuses the window and
    // WA_INACTIVE still leaves the focus at null. A focus already on the child stays there.
    const Case cases[] = {{child, WA_ACTIVE, child},
                          {window, WA_ACTIVE, window},
                          {nullptr, WA_ACTIVE, window},
                          {nullptr, MakeWParam(WA_ACTIVE, 1), window},
                          {nullptr, WA_INACTIVE, nullptr},
                          {nullptr, MakeWParam(WA_INACTIVE, 1), nullptr}};
    for (const Case& c : cases) {
        OsSetFocus(c.focusBefore);
        // Calling the default procedure directly tests its focus rule without any real change of
        // activation around it.
        EXPECT_EQ(OsDefWindowProc(window, WM_ACTIVATE, c.wParam, 0), 0);
        EXPECT_EQ(host::FocusWindow(), c.focusAfter) << c.wParam;
    }
}

TEST_F(HostFocusTest, ForegroundClearsTheLowBit) {
    const OsWindow first = TopLevel(u"first");
    const OsWindow child = Child(first);
    TopLevel(u"second");
    Log().clear();
    EXPECT_EQ(OsSetForegroundWindow(WithLowBit(child)), 1);
    EXPECT_EQ(host::ActiveWindow(), first);

    // Already in front, it is still told.
    Log().clear();
    EXPECT_EQ(OsSetForegroundWindow(WithLowBit(first)), 1);
    // Only one message is logged: no other window is deactivated, and the focus is already on this
    // window, so the default procedure has nothing to move.
    EXPECT_EQ(Sequence(), (::Sequence{{first, WM_ACTIVATE}}));
}

TEST_F(HostFocusTest, FindWindowMatchesWholeStringsIgnoringCase) {
    const OsWindow window = TopLevel(u"Tollwick 0.7", 0);  // hidden windows count
    // The child has the same class and is newer than its parent, so the search by class alone
    // would return it if children were looked at.
    Child(window);
    struct Case {
        const char16_t* className;
        const char16_t* title;
        bool found;
    };
    // A null class or title matches anything. A trailing space, a mere prefix or the two strings
    // swapped finds nothing.
    const Case cases[] = {
        {u"host test", u"Tollwick 0.7", true},  {u"HOST TEST", u"tollwick 0.7", true},
        {u"host test", u"Tollwick 0.7 ", false}, {u"host test", u"Tollwick", false},
        {u"host", u"Tollwick 0.7", false},      {u"host test ", u"Tollwick 0.7", false},
        {u"Tollwick 0.7", u"host test", false}, {u"host test", u"child", false},
        {nullptr, u"TOLLWICK 0.7", true},       {u"Host Test", nullptr, true},
        {u"edit", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsFindWindow(c.className, c.title), c.found ? window : nullptr)
            << (c.className != nullptr) << (c.title != nullptr) << c.found;
    }
}

TEST_F(HostFocusTest, FindWindowFindsTheNewestOfSeveralThatMatch) {
    const OsWindow older = TopLevel(u"same");
    // Made with style 0, hence hidden, the newer window still wins over the visible one.
    const OsWindow newer = TopLevel(u"same", 0);
    EXPECT_EQ(OsFindWindow(TEST_CLASS, nullptr), newer);
    EXPECT_EQ(OsFindWindow(nullptr, u"same"), newer);
    OsDestroyWindow(newer);
    EXPECT_EQ(OsFindWindow(TEST_CLASS, u"same"), older);
}

TEST_F(HostFocusTest, SetFocusAcrossWindowsAnswersTheFocusThatActivationLeft) {
    const OsWindow first = TopLevel(u"first");
    const OsWindow child = Child(first);
    const OsWindow second = TopLevel(u"second");
    ASSERT_EQ(host::FocusWindow(), second);
    // Activating `first` puts the focus on it; that is what moving it on to the child takes away.
    EXPECT_EQ(OsSetFocus(child), first);
    EXPECT_EQ(host::FocusWindow(), child);
}

TEST_F(HostFocusTest, OtherProcessesAreAskedOnlyWhenNothingHereMatches) {
    const auto remote = reinterpret_cast<OsWindow>(std::uintptr_t{0x4560});
    std::vector<std::u16string> asked;
    std::vector<OsWindow> activated;
    // The first callback answers searches and records what it was asked; the second records each
    // handle it is told to activate.
    host::SetRemoteWindows({[&](std::u16string_view className, std::u16string_view title) {
                                asked.emplace_back(std::u16string(className) + u"|" + std::u16string(title));
                                return title == u"there" ? remote : nullptr;
                            },
                            [&](OsWindow window) {
                                activated.push_back(window);
                                return true;
                            }});
    const OsWindow here = TopLevel(u"here");
    // A local match ends the search, even one that differs in case, so the finder is not asked.
    EXPECT_EQ(OsFindWindow(TEST_CLASS, u"HERE"), here);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(OsFindWindow(TEST_CLASS, u"elsewhere"), nullptr);
    EXPECT_EQ(OsFindWindow(TEST_CLASS, u"there"), remote);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"host test|elsewhere", u"host test|there"}));

    // The finder returned this handle earlier, which is why it is accepted here. The callback
    // receives it with the low bit already cleared.
    EXPECT_EQ(OsSetForegroundWindow(WithLowBit(remote)), 1);
    EXPECT_EQ(activated, std::vector<OsWindow>{remote});
    EXPECT_EQ(host::ActiveWindow(), here) << "a remote window does not take this process's activation";
    // The activation callback would answer true for any handle, so a result of 0 shows that this
    // one was turned down without relying on it.
    EXPECT_EQ(OsSetForegroundWindow(reinterpret_cast<OsWindow>(std::uintptr_t{0x7890})), 0)
        << "a handle no finder returned";
}

}  // namespace
