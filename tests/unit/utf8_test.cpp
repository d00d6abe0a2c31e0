// The window program's texts between the window system (UTF-16) and GTK (UTF-8): every encoded
// length at its edges, pairs, and the lone surrogates that UTF-8 cannot carry.
#include "frontends/gtk/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Texts that both encodings carry: each goes one way and comes back unchanged.
TEST(Utf8, CarriesEveryCharacterBothWays) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"empty", u"", ""},
        {"ASCII", u"Refresh", "Refresh"},
        {"a NUL inside", u"a\0b"s, "a\0b"s},
        {"the last of one byte, U+007F", u"\u007F", "\x7F"},
        {"the first of two bytes, U+0080", u"\u0080", "\xC2\x80"},
        {"the last of two bytes, U+07FF", u"\u07FF", "\xDF\xBF"},
        {"the first of three bytes, U+0800", u"\u0800", "\xE0\xA0\x80"},
        {"the last unit below the pairs, U+D7FF", u"\uD7FF", "\xED\x9F\xBF"},
        {"the first unit above the pairs, U+E000", u"\uE000", "\xEE\x80\x80"},
        {"the last of one unit, U+FFFF", u"\uFFFF", "\xEF\xBF\xBF"},
        {"the first pair, U+10000", u"\xD800\xDC00", "\xF0\x90\x80\x80"},
        {"the last pair, U+10FFFF", u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {"mixed", u"a\u00E9\u6F22\xD83D\xDE00z", "a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80z"},
        {"a report line", u"time left: 31h:40m\r\n", "time left: 31h:40m\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gtk::Utf8Of(c.utf16), c.utf8);
        EXPECT_EQ(gtk::Utf16Of(c.utf8), c.utf16);
        EXPECT_EQ(gtk::Utf16Length(c.utf8), c.utf16.size());
    }
}

// A surrogate without its other half stands as U+FFFD, one for each unit; what is around it stays.
TEST(Utf8, ShowsALoneSurrogateAsTheReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"a high one between characters", u"x\xD800y", "x" + replacement + "y"},
        {"a low one alone", u"\xDC00", replacement},
        {"a high one at the end", u"a\xD83D", "a" + replacement},
        {"a pair the wrong way round", u"\xDE00\xD83D", replacement + replacement},
        {"a high one before a pair", u"\xD83D\xD83D\xDE00", replacement + "\xF0\x9F\x98\x80"},
        {"a high one before a character", u"\xD83Dz", replacement + "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gtk::Utf8Of(c.utf16), c.utf8);
    }
}

}  // namespace
