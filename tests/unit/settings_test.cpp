// The settings taken from the environment: the minute's length, the power-supply folder and the
// runtime folder, which follows the variables in order and stays in the user's home by default.
#include <cstdlib>
#include <string>

#include "platform/linux/settings.h"
#include "tests/unit/host_fixture.h"

namespace {

// Feeds texts and environment variables to the settings code and compares what comes back. The
// minute's text goes straight to the parser, while the two folder tests change the process's real
// variables, call the reader and then put the former values back. That last step matters because
// the environment is shared by every test run in the same process.
TEST(Settings, MinuteTakesWholeMillisecondsInRange) {
    struct Case {
        const char* text;
        bool valid;
        host::Millis minute;
    } cases[] = {
        {nullptr, true, 60000},     {"", true, 60000},  {"1000", true, 1000}, {"1", true, 1},
        {"3600000", true, 3600000}, {"0", false, 0},    {"-5", false, 0},     {"3600001", false, 0},
        {"10ms", false, 0},         {" 100", false, 0}, {"1e3", false, 0},    {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no row expects, so a parser that accepts the text without storing
        // a result fails the comparison below.
        host::Millis minute = -1;
        std::string error;
        EXPECT_EQ(linux_services::ParseMinuteLength(c.text, &minute, &error), c.valid) << (c.text ? c.text : "(unset)");
        if (c.valid) {
            EXPECT_EQ(minute, c.minute);
        } else {
            EXPECT_NE(error.find("TOLLWICK_MINUTE_MS"), std::string::npos) << error;
        }
    }
}

TEST(Settings, RuntimeFolderFollowsTheVariablesAndStaysInTheHomeFolder) {
    const char* names[] = {"TOLLWICK_RUNTIME_DIR", "XDG_RUNTIME_DIR", "XDG_STATE_HOME", "HOME"};
    // Copies, because a later setenv or unsetenv may invalidate what getenv returned; the flags
    // beside them tell an unset variable from an empty one.
    std::string keep[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        keep[i] = had[i] ? value : "";
    }
    struct Case {
        const char* values[4];
        const char* dir;
        const char* origin;
        bool makeParents;  // the default's only
    } cases[] = {
        {{"/a", "/b", "/c", "/home/u"}, "/a", "TOLLWICK_RUNTIME_DIR", false},
        {{"", "/b", "/c", "/home/u"}, "/b", "XDG_RUNTIME_DIR", false},
        {{nullptr, nullptr, "/c", "/home/u"}, "/c/tollwick", "XDG_STATE_HOME", true},
        {{nullptr, nullptr, "relative", "/home/u"},
         "/home/u/.local/state/tollwick",
         "the default in your home folder",
         true},
        {{nullptr, nullptr, nullptr, "/home/u"},
         "/home/u/.local/state/tollwick",
         "the default in your home folder",
         true},
    };
    for (const Case& c : cases) {
        // Sets or unsets all four for every row, so nothing carries over from the row before or
        // from the caller's environment. In the fourth row the relative XDG_STATE_HOME is passed
        // over and HOME's /home/u gives /home/u/.local/state/tollwick.
        for (int i = 0; i < 4; ++i) {
            c.values[i] != nullptr ? setenv(names[i], c.values[i], 1) : unsetenv(names[i]);
        }
        const linux_services::RuntimeDirChoice choice = linux_services::ChooseRuntimeDir();
        EXPECT_EQ(choice.dir, c.dir);
        EXPECT_EQ(choice.origin, c.origin);
        EXPECT_EQ(choice.makeParents, c.makeParents) << c.dir;
    }
    for (int i = 0; i < 4; ++i) {
        had[i] ? setenv(names[i], keep[i].c_str(), 1) : unsetenv(names[i]);
    }
}

TEST(Settings, PowerSupplyFolderIsTheVariableOrTheWindowSystemsDefault) {
    const char* kept = std::getenv("TOLLWICK_POWER_SUPPLY_DIR");
    // Taken before the first setenv; afterwards the pointer is only compared with null, never read
    // through.
    const std::string keep = kept != nullptr ? kept : "";
    for (const char* value : {"/tmp/supplies", ""}) {
        setenv("TOLLWICK_POWER_SUPPLY_DIR", value, 1);
        linux_services::Settings settings{};
        std::string error;
        ASSERT_TRUE(linux_services::ReadSettings(&settings, &error)) << error;
        // An empty variable must come through as an empty folder name, not as an error.
        EXPECT_EQ(settings.powerSupplyDir, value) << "empty means the default";
    }
    kept != nullptr ? setenv("TOLLWICK_POWER_SUPPLY_DIR", keep.c_str(), 1) : unsetenv("TOLLWICK_POWER_SUPPLY_DIR");
}

}  // namespace
