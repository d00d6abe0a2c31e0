// The program's resources as stored: the soft-key bar template and the string table.
#include "resources/resources.h"
#include "tests/unit/soft_key_fixture.h"

namespace {

// Reads the soft-key bar template and the string table back through the host's loaders and
// compares them with the expected units. Lookups with a wrong id or instance must come back empty
// or null.
class ResourcesTest : public SoftKeyTest {};

TEST_F(ResourcesTest, SoftKeyTemplateIsStoredAsLittleEndianWords) {
    const std::basic_string_view<std::uint8_t> stored = host::LoadRawData(host::ProgramInstance(), RES_SOFTKEY_BAR);
    EXPECT_EQ(Bytes(stored.begin(), stored.end()),
              LittleEndian({0, 2, 0xFFFE, 103, 4, 0x10, 40001, 0, 0xFFFF, 0xFFFE, 104, 4, 0x10, 40002, 0, 0xFFFF}));
    EXPECT_EQ(stored.size(), 32u);
    // Word 2 is 0xFFFE, so its low byte comes first, at offset 4.
    EXPECT_EQ(stored[4], 0xFE);
    EXPECT_EQ(stored[5], 0xFF);
    EXPECT_TRUE(host::LoadRawData(host::ProgramInstance(), 103).empty());
    EXPECT_TRUE(host::LoadRawData(nullptr, RES_SOFTKEY_BAR).empty());
}

TEST_F(ResourcesTest, StringTableHoldsTextsWithTheirZeros) {
    struct Case {
        std::uint32_t id;
        std::u16string_view text;  // the stored units, the terminating zero included
    };
    // The lengths are given because a view built from the literal alone would stop before the
    // zero.
    const Case cases[] = {{40001, {u"Refresh\0", 8}}, {40002, {u" \0", 2}}};
    for (const Case& c : cases) {
        const char16_t* text = OsLoadString(host::ProgramInstance(), c.id);
        ASSERT_NE(text, nullptr) << c.id;
        EXPECT_EQ(std::u16string_view(text, c.text.size()), c.text) << c.id;
    }
    EXPECT_NE(OsLoadString(host::ProgramInstance(), 40003), nullptr);
    EXPECT_NE(OsLoadString(host::ProgramInstance(), 40004), nullptr);
    // 40000 and 40005 sit just outside the ids found above, 40001 to 40004.
    for (const std::uint32_t missing : {0u, 40000u, 40005u, 102u}) {
        EXPECT_EQ(OsLoadString(host::ProgramInstance(), missing), nullptr) << missing;
    }
    // A non-null instance other than the program's must find nothing, even for an id that exists.
    const auto other = reinterpret_cast<OsInstance>(std::uintptr_t{0x400000});
    EXPECT_EQ(OsLoadString(other, 40001), nullptr);
    EXPECT_EQ(OsLoadString(nullptr, 40001), nullptr);
}

}  // namespace
