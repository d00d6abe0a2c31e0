// Every test in this program starts from a fresh process and leaves nothing behind: the host window
// system reset onto the virtual clock and the application's process-wide values cleared before it,
// and the window system reset again after it. Registered before main runs the tests.
#include <gtest/gtest.h>

#include "tests/report_view.h"

namespace {

class FreshProcessListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { report_view::FreshProcess(); }
    void OnTestEnd(const ::testing::TestInfo&) override { host::Reset(); }
};

const bool g_listenerAppended = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessListener);
    return true;
}();

}  // namespace
