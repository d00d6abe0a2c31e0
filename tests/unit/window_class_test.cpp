// Window classes: found ignoring case, registered once, a system class realised by a front end,
// and the stock objects.
#include "platform/host/edit_control.h"
#include "tests/unit/host_fixture.h"

namespace {

class WindowClassTest : public HostTest {};

TEST_F(WindowClassTest, ClassesAreFoundIgnoringCaseAndRegisteredOnce) {
    const OsWndClass same{0, LoggingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"HOST Test"};
    const OsWndClass edit{0, LoggingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"Edit"};
    const OsWndClass unnamed{0, LoggingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    const OsWndClass noProcedure{0, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"x"};
    for (const OsWndClass* bad : {&same, &edit, &unnamed, &noProcedure, static_cast<const OsWndClass*>(nullptr)}) {
        EXPECT_EQ(OsRegisterClass(bad), 0);
    }
    const OsWndClass fresh{0, LoggingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"fresh"};
    EXPECT_GE(OsRegisterClass(&fresh), 0xC000);
    const OsWindow window = OsCreateWindowEx(0, u"FRESH", u"t", 0, 0, 0, 1, 1, nullptr, 0, nullptr, nullptr);
    host::WindowInfo info{};
    ASSERT_TRUE(host::GetWindowInfo(window, &info));
    EXPECT_EQ(info.className, u"fresh");
    EXPECT_NE(OsGetStockObject(WHITE_BRUSH), nullptr);
}

// A front end's own "edit": windows of the class made afterwards use its procedure, under the
// class's own name, until it gives the class back; the program still cannot take the name.
TEST_F(WindowClassTest, ASystemClassRealisedByAFrontEndUsesItsProcedure) {
    const OsWindow parent = TopLevel();
    EXPECT_FALSE(host::RealiseSystemClass(u"host test", LoggingProc)) << "not a system class";
    ASSERT_TRUE(host::RealiseSystemClass(u"EDIT", LoggingProc));
    Log().clear();
    const OsWindow realised = OsCreateWindowEx(0, u"Edit", nullptr, WS_CHILD, 0, 0, 4, 4, parent, 1, nullptr, nullptr);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().window, realised);
    EXPECT_EQ(Log().front().message, WM_CREATE);
    host::WindowInfo info{};
    ASSERT_TRUE(host::GetWindowInfo(realised, &info));
    EXPECT_EQ(info.className, u"edit");
    const OsWndClass edit{0, LoggingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"edit"};
    EXPECT_EQ(OsRegisterClass(&edit), 0);

    // Its per-window object goes with the window, and one for no window at once.
    static int freed = 0;
    const auto count = [](void*) { ++freed; };
    int data = 0;
    host::SetWindowData(realised, &data, count);
    EXPECT_EQ(host::WindowData(realised), &data);
    OsDestroyWindow(realised);
    EXPECT_EQ(freed, 1);
    host::SetWindowData(realised, &data, count);
    EXPECT_EQ(freed, 2);

    ASSERT_TRUE(host::RealiseSystemClass(u"edit", nullptr));
    Log().clear();
    const OsWindow own = OsCreateWindowEx(0, u"edit", nullptr, WS_CHILD, 0, 0, 4, 4, parent, 2, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(Log().empty()) << "the host's own control again";
    EXPECT_EQ(OsSendMessage(own, WM_GETTEXTLENGTH, 0, 0), 0);
}

// A realisation that shows the host's own control hands it every message: the control keeps its
// text, and the realisation its own data beside it.
OsResult ShowingProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
    static int shown = 0;
    const OsResult result = host::EditControlProc(window, message, wParam, lParam);
    if (message == WM_CREATE) {
        host::SetWindowData(window, &shown, [](void*) {});
    }
    return result;
}

TEST_F(WindowClassTest, ARealisationKeepsItsDataBesideTheHostsControl) {
    const OsWindow parent = TopLevel();
    ASSERT_TRUE(host::RealiseSystemClass(u"edit", ShowingProc));
    const OsWindow realised = OsCreateWindowEx(0, u"edit", nullptr, WS_CHILD, 0, 0, 9, 2, parent, 1, nullptr, nullptr);
    ASSERT_NE(realised, nullptr);
    void* const own = host::WindowData(realised);
    ASSERT_NE(own, nullptr);
    OsSetWindowText(realised, u"kept");
    EXPECT_EQ(host::EditText(realised), u"kept");
    EXPECT_EQ(OsGetWindowTextLength(realised), 4);
    EXPECT_EQ(host::WindowData(realised), own);
}

}  // namespace
