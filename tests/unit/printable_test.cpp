// How a message shows a value the user gave: control characters and stray bytes escaped, real
// characters kept, a long value cut short.
#include "platform/linux/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
    struct Case {
        std::string value;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"/home/user/run", "/home/user/run"},
        {"\x1b[2J\x1b[Hcleared", "\\x1b[2J\\x1b[Hcleared"},
        {"line\nbreak\ttab\rreturn", "line\\x0abreak\\x09tab\\x0dreturn"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x8b", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\x8b"},  // é € 🔋 stay
        {"\xc2\x9b[2J", "\\xc2\\x9b[2J"},              // the 8-bit CSI, in UTF-8
        {"\x9b[2J", "\\x9b[2J"},                       // and as a lone byte
        {"\xc3", "\\xc3"},                             // a sequence cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linux_services::Printable(c.value), c.shown);
    }
}

TEST(Printable, CutsALongValueAfterAWholeCharacter) {
    const std::size_t limit = linux_services::PRINTABLE_LENGTH;
    EXPECT_EQ(linux_services::Printable(std::string(limit, 'x')), std::string(limit, 'x'));
    EXPECT_EQ(linux_services::Printable(std::string(5000, 'x')), std::string(limit, 'x') + "...");
    std::string euros;
    for (std::size_t i = 0; i <= limit; ++i) {
        euros += "\xe2\x82\xac";
    }
    EXPECT_EQ(linux_services::Printable(euros), euros.substr(0, 3 * limit) + "...");
    EXPECT_EQ(linux_services::Printable(std::string(limit + 1, '\x1b')).size(), 4 * limit + 3);
}

}  // namespace
