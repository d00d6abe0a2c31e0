/*
 * Runs the Linux command-line parser over a table of argument lists, checking the action chosen
 * and the argument blamed for each, then checks the version text as a literal.
 */
#include "platform/linux/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using linux_services::CommandLineAction;

// A refusal outranks any known option before it: "--version --help" gives ShowVersion, but
// "--version extra" gives Refuse.
TEST(CommandLineTest, KnownOptionsAnswerAndAnythingElseIsRefused) {
    struct Case {
        std::vector<const char*> arguments;
        CommandLineAction action;
        // When several arguments are unknown, the first is expected here: "--nope", not the "-y"
        // after it.
        std::string_view bad;
    };
    const Case cases[] = {
        {{}, CommandLineAction::Run, {}},
        {{"--help"}, CommandLineAction::ShowHelp, {}},
        {{"-h"}, CommandLineAction::ShowHelp, {}},
        {{"--version"}, CommandLineAction::ShowVersion, {}},
        {{"--version", "--help"}, CommandLineAction::ShowVersion, {}},  // the first one counts
        {{"--bogus"}, CommandLineAction::Refuse, "--bogus"},
        {{"-V"}, CommandLineAction::Refuse, "-V"},
        {{"--help=x"}, CommandLineAction::Refuse, "--help=x"},
        {{""}, CommandLineAction::Refuse, ""},
        {{"report", "--help"}, CommandLineAction::Refuse, "report"},
        // Every argument is checked, not only the first.
        {{"--version", "extra"}, CommandLineAction::Refuse, "extra"},
        {{"--help", "--bogus"}, CommandLineAction::Refuse, "--bogus"},
        {{"-h", "-x"}, CommandLineAction::Refuse, "-x"},
        {{"-h", "--version", "-h", "--nope", "-y"}, CommandLineAction::Refuse, "--nope"},
        {{"-h", "-h"}, CommandLineAction::ShowHelp, {}},
    };
    for (const Case& c : cases) {
        // The program name fills slot 0 as in main, so one option makes a count of 2. No null
        // pointer ends the array; the count alone bounds it.
        std::vector<const char*> argv{"tollwick"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const linux_services::CommandLine parsed =
            linux_services::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(parsed.action, c.action) << argv.size();
        EXPECT_EQ(parsed.badArgument, c.bad);
    }
}

TEST(CommandLineTest, VersionMatchesTheWindowTitle) {
    // The number is spelled out, so a version change must be made here too.
    EXPECT_EQ(linux_services::VersionText("tollwick"), "tollwick 0.7\n");
}

}  // namespace
