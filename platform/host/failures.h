// The failures a test can make the window system give (testing.h), each checked where the
// platform call it stands for would fail.
#pragma once

namespace host {

// SoftKeyBar stays last: the window system counts the kinds up to it.
enum class Failure { RegisterClass, CreateMainWindow, CreateEdit, SoftKeyBar };

}  // namespace host
