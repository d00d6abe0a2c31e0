// The host message formatter: every report text with the arguments that matter, the buffer's
// bounds, and each form it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "estimate/report_texts.h"
#include "platform/platform.h"
#include "tests/unit/test_text.h"

namespace {

constexpr std::uint32_t BUFFER_UNITS = 260;
constexpr char16_t CANARY = u'#';

struct Formatted {
    std::uint32_t result;
    std::u16string text;  // up to the buffer's first zero
};

// Formats into a buffer of `size` units that sits inside a larger one filled with canaries, and
// checks that nothing beyond `size` was touched.
Formatted Format(const char16_t* format, std::uint32_t size, const std::intptr_t* arguments,
                 std::uint32_t flags = FORMAT_MESSAGE_FROM_STRING) {
    std::u16string storage(size + 8, CANARY);
    const std::uint32_t result = OsFormatMessage(flags, format, storage.data(), size, arguments);
    for (std::size_t i = size; i < storage.size(); ++i) {
        EXPECT_EQ(storage[i], CANARY) << "written past the buffer at unit " << i;
    }
    const std::size_t end = storage.find(u'\0');
    EXPECT_TRUE(size == 0 || end < size) << "not zero-terminated";
    return {result, end < size ? storage.substr(0, end) : std::u16string()};
}

// What a text should come out as, worked out the plain way: the one insert replaced by the
// argument in decimal, %% by %.
std::u16string Expected(std::u16string_view text, std::int32_t argument) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 5) == u"%1!d!") {
            out += Widen(std::to_string(argument));
            i += 4;
        } else if (text.substr(i, 2) == u"%%") {
            out += u'%';
            i += 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(FormatterTest, EveryReportTextWithEachArgument) {
    const char16_t* const texts[] = {TEXT_CHARGING,        TEXT_BATTERY,         TEXT_LEVEL,
                                     TEXT_START_LEVEL,     TEXT_TIME_RUNNING,    TEXT_RUNNING_MINUTES,
                                     TEXT_TIME_LEFT,       TEXT_STANDBY_MINUTES, TEXT_TALK_TIME_LEFT,
                                     TEXT_TALK_MINUTES,    TEXT_FULL_BATTERY,    TEXT_LINE_BREAK,
                                     TEXT_CLOSING_NOTE};
    const std::int32_t arguments[] = {0, -5, -96, std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min()};
    for (const char16_t* text : texts) {
        for (std::int32_t argument : arguments) {
            SCOPED_TRACE(Narrow(text) + " with " + std::to_string(argument));
            const std::intptr_t list[] = {argument};
            const std::u16string expected = Expected(text, argument);
            const Formatted formatted = Format(text, BUFFER_UNITS, list);
            EXPECT_EQ(Narrow(formatted.text), Narrow(expected));
            EXPECT_EQ(formatted.result, expected.size());
        }
    }
}

TEST(FormatterTest, InsertsAsThePlatformWritesThem) {
    struct Case {
        const char16_t* format;
        std::intptr_t argument;
        const char* text;
    };
    const Case cases[] = {
        {TEXT_LEVEL, -2147483647 - 1, " level : -2147483648%\n "},
        {TEXT_LEVEL, 2147483647, " level : 2147483647%\n "},
        {TEXT_STANDBY_MINUTES, -36, ":-36m\n "},
        {TEXT_TIME_RUNNING, 0, "time running: 0h"},
        {u"%1!d!", static_cast<std::intptr_t>(0x100000005LL), "5"},   // the low 32 bits only
        {u"%1!d!", static_cast<std::intptr_t>(0xFFFFFFFFLL), "-1"},   // ... read as signed
        {u"%1!d!%1!d!", 7, "77"},
        {u"%%%1!d!%%", 3, "%3%"},
        {u"%%1!d!", 3, "%1!d!"},  // an escaped percent does not start an insert
        {u"a\nb\r\nc\r", 0, "a\nb\r\nc\r"},  // line breaks copied as they stand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Formatted formatted = Format(c.format, BUFFER_UNITS, &c.argument);
        EXPECT_EQ(Narrow(formatted.text), c.text);
        EXPECT_EQ(formatted.result, std::string(c.text).size());
    }
}

TEST(FormatterTest, TextsWithoutInsertsNeedNoArguments) {
    for (const char16_t* text : {TEXT_CHARGING, TEXT_CLOSING_NOTE, u"100%%"}) {
        const Formatted formatted = Format(text, BUFFER_UNITS, nullptr);
        EXPECT_EQ(formatted.text, Expected(text, 0));
        EXPECT_EQ(formatted.result, formatted.text.size());
    }
}

TEST(FormatterTest, ResultMustFitWithItsZero) {
    const std::intptr_t argument = -96;
    const std::u16string full = u" level : -96%\n ";
    const auto length = static_cast<std::uint32_t>(full.size());

    Formatted formatted = Format(TEXT_LEVEL, length + 1, &argument);  // exactly fits
    EXPECT_EQ(formatted.result, length);
    EXPECT_EQ(formatted.text, full);

    formatted = Format(TEXT_LEVEL, length, &argument);  // one too small: the first size - 1 units
    EXPECT_EQ(formatted.result, 0u);
    EXPECT_EQ(formatted.text, full.substr(0, length - 1));

    formatted = Format(TEXT_LEVEL, 1, &argument);  // room for the zero alone
    EXPECT_EQ(formatted.result, 0u);
    EXPECT_EQ(formatted.text, u"");

    EXPECT_EQ(Format(TEXT_LEVEL, 0, &argument).result, 0u);  // no room at all: nothing written

    const std::u16string longest(BUFFER_UNITS - 1, u'x');  // the longest a report line can be
    EXPECT_EQ(Format(longest.c_str(), BUFFER_UNITS, nullptr).result, BUFFER_UNITS - 1);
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
        const std::intptr_t arguments[] = {42};
        const Formatted formatted = Format(c.format, BUFFER_UNITS, c.withArguments ? arguments : nullptr);
        EXPECT_EQ(formatted.result, 0u);
        EXPECT_EQ(formatted.text, c.kept);
    }
}

TEST(FormatterTest, RefusedCalls) {
    const std::intptr_t argument = 1;
    char16_t buffer[8] = {u'#'};
    EXPECT_EQ(OsFormatMessage(FORMAT_MESSAGE_FROM_STRING, nullptr, buffer, 8, &argument), 0u);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(OsFormatMessage(FORMAT_MESSAGE_FROM_STRING, u"x", nullptr, 8, &argument), 0u);
    EXPECT_EQ(Format(u"x", 8, &argument, 0).result, 0u);                              // not from a string
    EXPECT_EQ(Format(u"x", 8, &argument, FORMAT_MESSAGE_FROM_STRING | 0x100).result, 0u);  // unknown flag
    EXPECT_EQ(Format(u"x", 8, &argument, FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY).result, 1u);
}

}  // namespace
