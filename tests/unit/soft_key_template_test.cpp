// The soft-key bar template reader that both backends use.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "resources/resources.h"
#include "resources/soft_key_template.h"

namespace {

using Words = std::vector<std::uint16_t>;

// Templates are written here as 16-bit words, turned into bytes with the low byte first, and
// handed to the reader with their length. One test checks the fields read from good templates; the
// other changes a good template in one way at a time and expects a refusal. The reader has to
// account for every byte it is given, so both missing and surplus data count as malformed.
std::vector<std::uint8_t> LittleEndian(const Words& words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
}

const Words OURS = {TOLLWICK_SOFTKEY_BAR_WORDS};
// Two header words, the first 0 and the second the key count, come before seven words for each
// key: image, command, state, style, label, reserved and menu. This one is 2 + 7 = 9 words, or 18
// bytes.
const Words ONE_KEY = {0, 1, 0xFFFE, 103, 4, 0x10, 40001, 0, 0xFFFF};

TEST(SoftKeyTemplateTest, ReadsWellFormedTemplates) {
    struct Case {
        const char* name;
        Words words;
        std::size_t keys;
        std::uint16_t firstCommand;
        std::uint16_t firstLabel;
        bool firstEnabled;
    };
    // The third word of a key decides `firstEnabled`: 4 gives true and 0 gives false. The last row
    // changes the image, style and reserved words, and the reader must still accept it and return
    // 555 and 40002.
    const Case cases[] = {
        {"our template", OURS, 2, CMD_REFRESH, STR_REFRESH, true},
        {"one key", ONE_KEY, 1, 103, 40001, true},
        {"a key not enabled", {0, 1, 0xFFFE, 103, 0, 0x10, 40001, 0, 0xFFFF}, 1, 103, 40001, false},
        {"image, style and reserved words ignored", {0, 1, 7, 555, 4, 0, 40002, 9, 0xFFFF}, 1, 555, 40002, true},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = LittleEndian(c.words);
        SoftKeyTemplate keys{};
        // This stops the test on failure, because the lines after it read fields that only a
        // successful parse fills.
        ASSERT_TRUE(ParseSoftKeyTemplate(bytes.data(), bytes.size(), &keys)) << c.name;
        EXPECT_EQ(keys.keyCount, c.keys) << c.name;
        EXPECT_EQ(keys.keys[0].command, c.firstCommand) << c.name;
        EXPECT_EQ(keys.keys[0].labelId, c.firstLabel) << c.name;
        EXPECT_EQ(keys.keys[0].enabled, c.firstEnabled) << c.name;
    }
    // The table checks only the first key of each template, so the second key of our own is
    // checked here.
    const std::vector<std::uint8_t> ours = LittleEndian(OURS);
    SoftKeyTemplate keys{};
    ASSERT_TRUE(ParseSoftKeyTemplate(ours.data(), ours.size(), &keys));
    EXPECT_EQ(keys.keys[1].command, CMD_SPARE_KEY);
    EXPECT_EQ(keys.keys[1].labelId, STR_SPARE_KEY);
}

TEST(SoftKeyTemplateTest, RefusesMalformedTemplates) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Two keys take 2 + 14 = 16 words, or 32 bytes. Dropping one word leaves 30, and the last key
    // then lacks its menu word.
    std::vector<std::uint8_t> cutShort = LittleEndian(OURS);
    cutShort.resize(cutShort.size() - 2);
    // One extra byte makes the length odd, 33, so a reader that counted in whole words and ignored
    // the remainder would miss it.
    std::vector<std::uint8_t> oneByteTooMany = LittleEndian(OURS);
    oneByteTooMany.push_back(0);
    // Three complete keys are refused because two is the limit. A count of 2 over 9 words fails
    // because 16 are needed, and a tenth word after one key fails as surplus. The first header
    // word must be 0 and each key's menu word 0xFFFF, which the last row checks on the second key
    // too.
    const Case cases[] = {
        {"empty", {}},
        {"only the header's first word", {0, 0}},
        {"short header", {0, 0, 1}},
        {"no keys", LittleEndian({0, 0})},
        {"three keys", LittleEndian({0,    3,     0xFFFE, 103,    4,      0x10, 40001, 0,    0xFFFF, 0xFFFE, 104,   4,
                                     0x10, 40002, 0,      0xFFFF, 0xFFFE, 105,  4,     0x10, 40002,  0,      0xFFFF})},
        {"short key", LittleEndian({0, 1, 0xFFFE, 103, 4, 0x10, 40001, 0})},
        {"count past the data", LittleEndian({0, 2, 0xFFFE, 103, 4, 0x10, 40001, 0, 0xFFFF})},
        {"trailing word", LittleEndian({0, 1, 0xFFFE, 103, 4, 0x10, 40001, 0, 0xFFFF, 0})},
        {"cut short", cutShort},
        {"one byte too many", oneByteTooMany},
        {"a menu resource", LittleEndian({7, 1, 0xFFFE, 103, 4, 0x10, 40001, 0, 0xFFFF})},
        {"a key's menu", LittleEndian({0, 1, 0xFFFE, 103, 4, 0x10, 40001, 0, 0})},
        {"the second key's menu",
         LittleEndian({0, 2, 0xFFFE, 103, 4, 0x10, 40001, 0, 0xFFFF, 0xFFFE, 104, 4, 0x10, 40002, 0, 200})},
    };
    for (const Case& c : cases) {
        SoftKeyTemplate keys{};
        EXPECT_FALSE(ParseSoftKeyTemplate(c.bytes.data(), c.bytes.size(), &keys)) << c.name;
    }
    SoftKeyTemplate keys{};
    // A null source with no length and a null result are both refused with false, so callers need
    // not check for them first.
    EXPECT_FALSE(ParseSoftKeyTemplate(nullptr, 0, &keys));
    const std::vector<std::uint8_t> ours = LittleEndian(OURS);
    EXPECT_FALSE(ParseSoftKeyTemplate(ours.data(), ours.size(), nullptr));
}

}  // namespace
