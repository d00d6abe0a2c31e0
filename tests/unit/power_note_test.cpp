// The note beside the report, from the platform's power status: one table of statuses and the text
// each front end shows.
#include "platform/power_note.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NoteCase {
    const char* name;
    OsPowerStatus status;
    std::uint32_t secondsToFull;
    std::u16string expected;
};

constexpr std::uint32_t UNKNOWN = POWER_TIME_UNKNOWN;

class PowerNoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(PowerNoteTest, GivesTheTextAFrontEndShows) {
    const NoteCase& c = GetParam();
    const PowerNote note = MakePowerNote(c.status, c.secondsToFull);
    EXPECT_EQ(std::u16string(note.text, note.length), c.expected);
    EXPECT_EQ(note.text[note.length], u'\0');
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, PowerNoteTest,
    ::testing::Values(
        // 40 of 50 Wh at 10.2 W: 14,117 s.
        NoteCase{"OnBattery", {0, 1, 80, 0, 14117, UNKNOWN}, UNKNOWN, u"system: 3h:55m left"},
        NoteCase{"SecondsCutToTheMinute", {0, 1, 42, 0, 3599, UNKNOWN}, UNKNOWN, u"system: 0h:59m left"},
        NoteCase{"MinutesNotPadded", {0, 1, 42, 0, 3 * 3600 + 5 * 60, UNKNOWN}, UNKNOWN, u"system: 3h:5m left"},
        NoteCase{"ZeroLeft", {0, 4, 1, 0, 0, UNKNOWN}, UNKNOWN, u"system: 0h:0m left"},
        NoteCase{"LongestTime", {0, 1, 80, 0, 0xFFFFFFFEu, UNKNOWN}, UNKNOWN, u"system: 1193046h:28m left"},
        NoteCase{"OnBatteryNoRate", {0, 1, 80, 0, UNKNOWN, UNKNOWN}, UNKNOWN, u""},
        NoteCase{"Charging", {1, 8, 60, 0, UNKNOWN, UNKNOWN}, 4200, u"system: 1h:10m to full"},
        NoteCase{"ChargingNoRate", {1, 8, 60, 0, UNKNOWN, UNKNOWN}, UNKNOWN, u""},
        // A time left on external power is a platform's own quirk: the time to full goes first.
        NoteCase{"FullOnExternalPower", {1, 1, 100, 0, UNKNOWN, UNKNOWN}, UNKNOWN, u""},
        NoteCase{"LineUnknownWithTimeLeft", {255, 1, 50, 0, 7200, UNKNOWN}, UNKNOWN, u"system: 2h:0m left"},
        NoteCase{"NoBattery", {1, 128, 255, 0, UNKNOWN, UNKNOWN}, UNKNOWN, u"no battery found"},
        NoteCase{"ChargeUnknown", {0, 255, 255, 0, 7200, UNKNOWN}, UNKNOWN, u"battery charge unknown"},
        NoteCase{"ChargingChargeUnknown", {1, 8, 255, 0, UNKNOWN, UNKNOWN}, 600, u"battery charge unknown"}),
    [](const ::testing::TestParamInfo<NoteCase>& param) { return param.param.name; });

}  // namespace
