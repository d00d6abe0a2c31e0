// Window classes: found ignoring case, registered once, and the stock objects.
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

}  // namespace
