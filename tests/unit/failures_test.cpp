// Failures injected for tests: each makes just its own call fail, and only while it is on.
#include "tests/unit/host_fixture.h"

namespace {

// Switches host failures on and checks the call each one belongs to. The two window failures are
// also switched off again, to show that creation then recovers. The top-level window made after
// the first check is the parent for the edit checks.
class FailuresTest : public HostTest {};

TEST_F(FailuresTest, InjectedFailures) {
    host::InjectFailure(host::Failure::CreateMainWindow);
    EXPECT_EQ(TopLevel(), nullptr);
    host::InjectFailure(host::Failure::CreateMainWindow, false);
    const OsWindow window = TopLevel();
    ASSERT_NE(window, nullptr);

    host::InjectFailure(host::Failure::CreateEdit);
    EXPECT_NE(Child(window), nullptr) << "only edit windows fail";
    EXPECT_EQ(OsCreateWindowEx(0, u"EDIT", nullptr, WS_CHILD, 0, 0, 5, 5, window, 1, nullptr, nullptr), nullptr);
    host::InjectFailure(host::Failure::CreateEdit, false);
    // The arguments match the failed call above, so only the switch can explain the different
    // result.
    EXPECT_NE(OsCreateWindowEx(0, u"EDIT", nullptr, WS_CHILD, 0, 0, 5, 5, window, 1, nullptr, nullptr), nullptr);

    host::InjectFailure(host::Failure::RegisterClass);
    const OsWndClass other{0, LoggingProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, u"other"};
    EXPECT_EQ(OsRegisterClass(&other), 0);
}

}  // namespace
