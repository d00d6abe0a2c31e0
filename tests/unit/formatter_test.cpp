// The host message formatter: every report text as the real formatter formats it, the inserts, the
// buffer's bounds, and each form it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "estimate/report.h"
#include "estimate/report_texts.h"
#include "platform/platform.h"
#include "tests/unit/test_text.h"

namespace {

// Drives the host formatter through a helper that surrounds the output buffer with marker units,
// so that each call made through it is also checked for overruns and for a closing zero. The tests
// go from recorded results of the real formatter, through tables of inserts and plain texts, to
// exact buffer sizes and refused input. Throughout, success is the length without the zero and
// failure is 0, while the buffer may still hold the part formatted before the failure.
constexpr std::uint32_t BUFFER_UNITS = 260;
// Fills the storage before a call, so a unit that changed shows that the formatter wrote there.
constexpr char16_t CANARY = u'#';

struct Formatted {
    std::uint32_t result;
    std::u16string text;  // up to the buffer's first zero
};

// Formats into a buffer of `size` units that sits inside a larger one filled with canaries, and
// checks that nothing beyond `size` was touched.
Formatted Format(const char16_t* format, std::uint32_t size, const std::intptr_t* arguments,
                 std::uint32_t flags = FORMAT_MESSAGE_FROM_STRING) {
    // Eight extra units follow the part the formatter is told about; an overrun that reaches
    // further than that is not detected here.
    std::u16string storage(size + 8, CANARY);
    const std::uint32_t result = OsFormatMessage(flags, format, storage.data(), size, arguments);
    for (std::size_t i = size; i < storage.size(); ++i) {
        EXPECT_EQ(storage[i], CANARY) << "written past the buffer at unit " << i;
    }
    // The search covers the whole storage, so a zero found at or after the given size does not
    // count as termination.
    const std::size_t end = storage.find(u'\0');
    // A size of 0 leaves no room even for the zero, so nothing is required of the buffer then.
    EXPECT_TRUE(size == 0 || end < size) << "not zero-terminated";
    // The result and the text are returned separately because a failed call answers 0 and can
    // still leave text behind.
    return {result, end < size ? storage.substr(0, end) : std::u16string()};
}

// One line of the results file, decoded. When the real call failed, the result holds just the
// failure mark and is not compared.
struct RealResult {
    int line;
    std::u16string format;
    std::int32_t argument;
    bool failed;
    std::u16string result;
};

// The file's escapes: \r, \n, \\ and \uXXXX.
std::u16string Unescaped(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The second condition guards the read of the next character: a lone backslash at the end
        // is copied.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
            continue;
        }
        const char escape = text[++i];
        if (escape == 'r') {
            out += u'\r';
        } else if (escape == 'n') {
            out += u'\n';
        } else if (escape == 'u' && i + 4 < text.size()) {
            out += static_cast<char16_t>(std::stoul(text.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else {
            out += static_cast<char16_t>(escape);
        }
    }
    return out;
}

std::u16string WithoutCarriageReturns(std::u16string text) {
    // Removes just the carriage return of each pair: "a\r\nb" becomes "a\nb".
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at)) {
        text.erase(at, 1);
    }
    return text;
}

std::vector<RealResult> ReadRealResults() {
    // The path is built from this source file's own location: up from the unit directory, then
    // down into win32.
    const auto path =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "win32" / "format_message_results.txt";
    std::ifstream file(path);
    std::vector<RealResult> results;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            ADD_FAILURE() << path << ":" << number << " is not format, argument and result";
            // A malformed line fails the test but does not stop the reading, so one run reports
            // all such lines.
            continue;
        }
        // The result is the whole rest of the line, including any further tabs.
        const std::string result = line.substr(second + 1);
        results.push_back({number, Unescaped(line.substr(0, first)),
                           static_cast<std::int32_t>(std::stol(line.substr(first + 1, second - first - 1))),
                           result == "(failed)", Unescaped(result)});
    }
    return results;
}

// tests/win32/format_message_results.txt holds what FormatMessageW (under Wine) made of every report
// text with a table of arguments. The host's results must be the same, apart from the real
// formatter's CR LF for each line feed.
TEST(FormatterTest, EveryReportTextFormatsAsTheRealFormatterDoesApartFromCrLf) {
    const std::vector<RealResult> results = ReadRealResults();
    // Stops the test when nothing was read, since an empty table would otherwise count as
    // agreement.
    ASSERT_GT(results.size(), 0u) << "no results of the real formatter to compare with";
    for (const RealResult& real : results) {
        // Adds the file's line, the format and the argument to the message of any check that fails
        // in this round.
        SCOPED_TRACE("line " + std::to_string(real.line) + ": \"" + Narrow(real.format) + "\" with " +
                     std::to_string(real.argument));
        const std::intptr_t arguments[] = {real.argument};
        const Formatted formatted = Format(real.format.c_str(), REPORT_LINE_UNITS, arguments);
        if (real.failed) {
            EXPECT_EQ(formatted.result, 0u);
            continue;
        }
        const std::u16string expected = WithoutCarriageReturns(real.result);
        EXPECT_EQ(Narrow(formatted.text), Narrow(expected));
        EXPECT_EQ(formatted.result, expected.size());
    }
}

TEST(FormatterTest, InsertsAsThePlatformWritesThem) {
    struct Case {
        const char16_t* format;
        std::intptr_t argument;
        const char* text;
    };
    // In "%%%1!d!%%" the first pair gives a percent sign, the insert gives 3 and the last pair
    // another percent sign, so the text is "%3%". An insert may also be repeated: "%1!d!%1!d!"
    // reads the same argument twice.
    const Case cases[] = {
        {TEXT_LEVEL, -2147483647 - 1, " level : -2147483648%\n "},
        {TEXT_LEVEL, 2147483647, " level : 2147483647%\n "},
        {TEXT_STANDBY_MINUTES, -36, ":-36m\n "},
        {TEXT_TIME_RUNNING, 0, "time running: 0h"},
        {u"%1!d!", static_cast<std::intptr_t>(0x100000005LL), "5"},  // the low 32 bits only
        {u"%1!d!", static_cast<std::intptr_t>(0xFFFFFFFFLL), "-1"},  // ... read as signed
        {u"%1!d!%1!d!", 7, "77"},
        {u"%%%1!d!%%", 3, "%3%"},
        {u"%%1!d!", 3, "%1!d!"},             // an escaped percent does not start an insert
        {u"a\nb\r\nc\r", 0, "a\nb\r\nc\r"},  // line breaks copied as they stand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The address of the single value serves as an argument array of one element.
        const Formatted formatted = Format(c.format, BUFFER_UNITS, &c.argument);
        EXPECT_EQ(Narrow(formatted.text), c.text);
        // The expected texts are plain ASCII, so their byte count equals the count of UTF-16
        // units.
        EXPECT_EQ(formatted.result, std::string(c.text).size());
    }
}

TEST(FormatterTest, TextsWithoutInsertsNeedNoArguments) {
    struct Case {
        const char16_t* format;
        const char16_t* text;
    };
    // The closing note is its own expected text, so it must stay free of percent sequences. In
    // "100%%" the pair shrinks to one sign, and the result is 4 rather than 5.
    const Case cases[] = {{TEXT_CHARGING, u" charging "}, {TEXT_CLOSING_NOTE, TEXT_CLOSING_NOTE}, {u"100%%", u"100%"}};
    for (const Case& c : cases) {
        const Formatted formatted = Format(c.format, BUFFER_UNITS, nullptr);
        EXPECT_EQ(formatted.text, c.text);
        EXPECT_EQ(formatted.result, formatted.text.size());
    }
}

TEST(FormatterTest, ResultMustFitWithItsZero) {
    const std::intptr_t argument = -96;
    const std::u16string full = u" level : -96%\n ";
    // The text has 15 units, so it needs a buffer of 16 with its zero.
    const auto length = static_cast<std::uint32_t>(full.size());

    Formatted formatted = Format(TEXT_LEVEL, length + 1, &argument);  // exactly fits
    EXPECT_EQ(formatted.result, length);
    EXPECT_EQ(formatted.text, full);

    // With 15 units, 14 are text and the last is the zero; the final space is lost and the call
    // counts as failed.
    formatted = Format(TEXT_LEVEL, length, &argument);  // one too small: the first size - 1 units
    EXPECT_EQ(formatted.result, 0u);
    EXPECT_EQ(formatted.text, full.substr(0, length - 1));

    formatted = Format(TEXT_LEVEL, 1, &argument);  // room for the zero alone
    EXPECT_EQ(formatted.result, 0u);
    EXPECT_EQ(formatted.text, u"");

    EXPECT_EQ(Format(TEXT_LEVEL, 0, &argument).result, 0u);  // no room at all: nothing written

    const std::u16string longest(BUFFER_UNITS - 1, u'x');  // the longest a report line can be
    EXPECT_EQ(Format(longest.c_str(), BUFFER_UNITS, nullptr).result, BUFFER_UNITS - 1);
    // These 260 units would need 261 with the zero, so the buffer ends up with the first 259, the
    // same as the longest text that fits.
    const std::u16string tooLong(BUFFER_UNITS, u'x');
    formatted = Format(tooLong.c_str(), BUFFER_UNITS, nullptr);
    EXPECT_EQ(formatted.result, 0u);
    EXPECT_EQ(formatted.text, longest);
}

TEST(FormatterTest, RefusedFormsFailAndLeaveATerminatedBuffer) {
    struct Case {
        const char* name;
        const char16_t* format;
        bool withArguments;
        const char16_t* kept;  // what stays in the buffer: the part formatted before the fault
    };
    // Text is written as the format is read, so what stands before the fault survives: "50%"
    // leaves "50".
    const Case cases[] = {
        {"empty format", u"", true, u""},
        {"insert with no arguments", u"level %1!d!", false, u"level "},
        {"second argument", u"a%2!d!", true, u"a"},
        {"insert with no type", u"a%1", true, u"a"},
        {"another type", u"a%1!x!", true, u"a"},
        {"unclosed type", u"a%1!d", true, u"a"},
        {"insert 10", u"a%10!d!", true, u"a"},
        {"insert 0", u"a%0", true, u"a"},
        {"percent at the end", u"50%", true, u"50"},
        {"other escape", u"a%n", true, u"a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There is just one value, so the row that asks for a second argument must be refused
        // without reading past the array.
        const std::intptr_t arguments[] = {42};
        const Formatted formatted = Format(c.format, BUFFER_UNITS, c.withArguments ? arguments : nullptr);
        EXPECT_EQ(formatted.result, 0u);
        EXPECT_EQ(formatted.text, c.kept);
    }
}

TEST(FormatterTest, RefusedCalls) {
    const std::intptr_t argument = 1;
    // The initialiser sets the first unit alone; the check after the first call shows that a
    // missing format still clears it.
    char16_t buffer[8] = {u'#'};
    EXPECT_EQ(OsFormatMessage(FORMAT_MESSAGE_FROM_STRING, nullptr, buffer, 8, &argument), 0u);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(OsFormatMessage(FORMAT_MESSAGE_FROM_STRING, u"x", nullptr, 8, &argument), 0u);
    // The helper also demands a closing zero here, so a call refused for its flags must still
    // terminate the buffer.
    EXPECT_EQ(Format(u"x", 8, &argument, 0).result, 0u);                                   // not from a string
    EXPECT_EQ(Format(u"x", 8, &argument, FORMAT_MESSAGE_FROM_STRING | 0x100).result, 0u);  // unknown flag
    // The argument array flag is accepted next to the string flag, and the 1 is the length of "x".
    EXPECT_EQ(Format(u"x", 8, &argument, FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY).result, 1u);
}

}  // namespace
