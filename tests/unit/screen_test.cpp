// The terminal's measure of text: the cells each character takes in the locale in force.
#include "frontends/terminal/screen.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace {

TEST(ScreenTest, AWideCharacterTakesTwoCellsWhereTheLocaleCanShowIt) {
    struct Case {
        char32_t character;
        int inUtf8, inC;
    } cases[] = {
        {U'a', 1, 1},          {U'\u00E9', 1, 1}, {U'\u6F22', 2, 1},  // the C locale shows a one-cell stand-in
        {U'\U0001F600', 2, 1},                                        // beyond the 16-bit range
        {U'\t', 1, 1},                                                // a control character's stand-in
        {U'\u0301', 1, 1},                                            // a combining accent: a stand-in of its own
    };
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    for (const Case& c : cases) {
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        EXPECT_EQ(terminal::TerminalCellWidth(c.character), c.inUtf8)
            << std::hex << static_cast<std::uint32_t>(c.character);
        std::setlocale(LC_CTYPE, "C");
        EXPECT_EQ(terminal::TerminalCellWidth(c.character), c.inC)
            << std::hex << static_cast<std::uint32_t>(c.character);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
