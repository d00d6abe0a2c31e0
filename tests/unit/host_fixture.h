// A fixture for tests of the host window system (each test starts on a fresh one, on the virtual
// clock): a window class whose procedure logs every message and can be told how to react to one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/host/testing.h"

struct LoggedMessage {
    OsWindow window;
    std::uint32_t message;
    OsWParam wParam;
    OsLParam lParam;
};

class HostTest : public ::testing::Test {
protected:
    static constexpr const char16_t* TEST_CLASS = u"host test";
    // Called before the default procedure; a value is the message's result instead of its.
    using Reaction = std::function<std::optional<OsResult>(OsWindow, std::uint32_t, OsWParam, OsLParam)>;

    void SetUp() override {
        Log().clear();
        React() = nullptr;
        OsWndClass windowClass{};
        windowClass.lpfnWndProc = LoggingProc;
        windowClass.hInstance = host::ProgramInstance();
        windowClass.lpszClassName = TEST_CLASS;
        ASSERT_NE(OsRegisterClass(&windowClass), 0);
    }
    void TearDown() override { React() = nullptr; }

    static std::vector<LoggedMessage>& Log() {
        static std::vector<LoggedMessage> log;
        return log;
    }
    static Reaction& React() {
        static Reaction reaction;
        return reaction;
    }
    static OsResult LoggingProc(OsWindow window, std::uint32_t message, OsWParam wParam, OsLParam lParam) {
        Log().push_back({window, message, wParam, lParam});
        if (const Reaction reaction = React()) {
            if (const std::optional<OsResult> result = reaction(window, message, wParam, lParam)) {
                return *result;
            }
        }
        return OsDefWindowProc(window, message, wParam, lParam);
    }

    static OsWindow TopLevel(const char16_t* title = u"top", std::uint32_t style = WS_VISIBLE) {
        return OsCreateWindowEx(0, TEST_CLASS, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, 0, host::ProgramInstance(), nullptr);
    }
    static OsWindow Child(OsWindow parent, std::uintptr_t id = 7) {
        return OsCreateWindowEx(0, TEST_CLASS, u"child", WS_CHILD | WS_VISIBLE, 1, 2, 10, 5, parent, id,
                                host::ProgramInstance(), nullptr);
    }
    // The messages each window got, in order, as (window, message) pairs.
    static std::vector<std::pair<OsWindow, std::uint32_t>> Sequence() {
        std::vector<std::pair<OsWindow, std::uint32_t>> sequence;
        for (const LoggedMessage& logged : Log()) {
            sequence.emplace_back(logged.window, logged.message);
        }
        return sequence;
    }
};
