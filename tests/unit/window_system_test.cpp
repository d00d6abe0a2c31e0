// Reset: the window system as in a fresh process, whatever the last test left behind.
#include "resources/resources.h"
#include "tests/unit/host_fixture.h"
#include "tests/unit/soft_key_fixture.h"

namespace {

class ResetTest : public HostTest {};

// Puts something into each kind of state the host keeps, resets, then checks twice: first that the
// old state is gone, then that a second round of calls works as in a new process.
TEST_F(ResetTest, EverythingGoesButTheSystemClassAndTheHandleCount) {
    const OsWindow window = TopLevel();
    const OsWindow edit =
        OsCreateWindowEx(0, u"edit", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 5, window, 1, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    OsSetFocus(edit);
    OsSetTimer(window, 1, 10);
    OsMenuBarInfo bar = BarRequest(window);
    ASSERT_EQ(OsSHCreateMenuBar(&bar), 1);
    OsMessageBox(window, u"t", u"c", MB_OK);
    OsPostMessage(window, WM_COMMAND, 1, 0);
    OsPostQuitMessage(5);
    host::SetScreenSize(80, 30);
    // The bar was made before this, so the failure stays armed for the reset to clear. If it
    // survived, the second OsSHCreateMenuBar below would fail.
    host::InjectFailure(host::Failure::SoftKeyBar);
    // One counter serves all the hooks. They are set after the message box above, so a count of 0
    // at the end means that none ran during the reset or outlived it.
    int hooksCalled = 0;
    host::SetIdleWait([&](host::Millis) { ++hooksCalled; });
    host::SetMessageBoxPresenter([&](const host::MessageBoxRecord&) { return ++hooksCalled; });
    host::SetRemoteWindows({[&](std::u16string_view, std::u16string_view) {
                                ++hooksCalled;
                                return nullptr;
                            },
                            nullptr});
    host::SetTopLevelObserver({nullptr, [&](OsWindow) { ++hooksCalled; }});
    // Cleared last, so that anything logged from here on comes from the reset itself.
    Log().clear();

    host::Reset();
    EXPECT_TRUE(Log().empty()) << "the program's procedures are not called";
    EXPECT_TRUE(host::Windows().empty());
    EXPECT_FALSE(host::IsWindow(window));
    EXPECT_EQ(host::FocusWindow(), nullptr);
    EXPECT_EQ(host::ActiveWindow(), nullptr);
    EXPECT_FALSE(host::QuitPosted());
    EXPECT_TRUE(host::MessageBoxesShown().empty());
    EXPECT_TRUE(host::SoftKeys(window).empty());
    EXPECT_FALSE(host::IsVirtualClock());
    EXPECT_EQ(host::ScreenColumns(), 40);
    EXPECT_EQ(host::ScreenRows(), 20);
    EXPECT_EQ(OsFindWindow(TEST_CLASS, nullptr), nullptr);

    // The reset went back to the real clock, so the test turns the virtual one on again itself.
    host::UseVirtualClock();
    const OsWndClass again{0, LoggingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, TEST_CLASS};
    EXPECT_NE(OsRegisterClass(&again), 0) << "the program's classes are gone";
    const OsWindow fresh = TopLevel();
    // Handle numbers go on from where they were, so a handle kept from before the reset cannot
    // name a new window.
    EXPECT_NE(fresh, window);
    EXPECT_NE(fresh, edit);
    OsMenuBarInfo freshBar = bar;
    freshBar.hwndParent = fresh;
    EXPECT_EQ(OsSHCreateMenuBar(&freshBar), 1) << "no failure injected";
    EXPECT_NE(OsCreateWindowEx(0, u"edit", nullptr, WS_CHILD, 0, 0, 1, 1, fresh, 1, nullptr, nullptr), nullptr);
    // A surviving presenter could also return 1, the value of IDOK, so the hook count at the end
    // is what settles it.
    EXPECT_EQ(OsMessageBox(fresh, u"t", u"c", MB_OK), IDOK);
    OsDestroyWindow(fresh);
    OsMsg msg{};
    EXPECT_EQ(OsGetMessage(&msg), 0) << "the default wait ends an empty loop";
    EXPECT_EQ(hooksCalled, 0);
}

}  // namespace
