// The host power status, read from small power-supply trees made in a temporary folder. As in
// sysfs, each supply is a device folder and the class folder holds symbolic links to them.
#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "platform/host/power_supply.h"
#include "platform/host/testing.h"

namespace {

namespace fs = std::filesystem;
using Attributes = std::initializer_list<std::pair<const char*, const char*>>;
using host::detail::BATTERY_UNKNOWN;

// All bits set: the value both life time fields carry when the time is not known.
constexpr std::uint32_t UNKNOWN_LIFETIME = 0xFFFFFFFF;

// The count includes the descriptor that the listing itself uses. As every count has it,
// comparisons between two counts come out right, but one descriptor must be free for the call to
// work.
long OpenDescriptors() { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}); }

// While it lives, the process may open exactly `spare` descriptors more than it has open now.
class DescriptorLimit {
public:
    // The system limits the highest descriptor number and not how many are open, so the
    // constructor looks for the limit that leaves exactly `spare` free numbers below it. Gaps
    // among the open numbers have to be counted for that.
    explicit DescriptorLimit(int spare) {
        std::set<int> open;
        DIR* listing = opendir("/proc/self/fd");
        EXPECT_NE(listing, nullptr);
        while (const dirent* entry = readdir(listing)) {
            // Leaves out the two dot entries and the listing's own descriptor, which is closed
            // again before the limit is set and so counts as free.
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(listing)) {
                open.insert(std::atoi(entry->d_name));
            }
        }
        closedir(listing);
        // New descriptors take the lowest free numbers below the limit.
        int limit = 0;
        // With 0, 1, 2 and 5 open and 2 to spare, the loop counts 3 and 4 as free, then steps past
        // 5 because it is open, and stops at 6. With 0 to spare it stops at the lowest free
        // number.
        for (int free = 0; free < spare || open.contains(limit); ++limit) {
            free += open.contains(limit) ? 0 : 1;
        }
        EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &saved_), 0);
        rlimit tight = saved_;
        // Only the soft limit is lowered: the hard one stays, so the destructor may raise the soft
        // limit again without privileges. Descriptors already open above the limit go on working.
        tight.rlim_cur = static_cast<rlim_t>(limit);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    }
    ~DescriptorLimit() { EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &saved_), 0); }
    // A copy would restore the limit when it went, while the original was still meant to hold it
    // down.
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit saved_{};
};

// Each test builds a tree of its own below root_: the devices in one folder and the class folder
// with links to them, which the host is told to read in place of the system's.
class PowerSupplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tollwick-power-XXXXXX").string();
        // mkdtemp writes the final name into the string it is given, so root_ is taken from the
        // pattern only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        classDir_ = root_ / "class";
        fs::create_directories(classDir_);
        host::SetPowerSupplyDir(classDir_.string());
    }
    void TearDown() override { fs::remove_all(root_); }

    // A supply as sysfs shows it: a device folder, linked from the class folder.
    fs::path AddSupply(const std::string& name, Attributes attributes) {
        // Makes the device folder and its files first and the link last. The link must not exist
        // yet, as creating it again throws, so tests that reuse a name remove the old link first.
        // The device folder is returned for adding or changing files later.
        const fs::path device = root_ / "devices" / name;
        fs::create_directories(device);
        for (const auto& [attribute, text] : attributes) {
            WriteFile(device / attribute, text);
        }
        // A relative target is resolved from the folder the link is in: from class,
        // ../devices/BAT0 leads to the devices folder beside it.
        fs::create_directory_symlink(fs::path("..") / "devices" / name, classDir_ / name);
        return device;
    }
    // Writes over an existing file in place, so a descriptor already open on it sees the new text.
    // The temporary stream is closed at the end of the statement, so the text is there for the
    // next reading.
    static void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    static OsPowerStatus Read() {
        OsPowerStatus status;
        // Filled with a pattern first, so that a field the call failed to set would show up as
        // 0xAB and not pass for a zero.
        std::memset(&status, 0xAB, sizeof status);
        EXPECT_EQ(OsGetSystemPowerStatusEx(&status, 1), 1);
        EXPECT_EQ(status.BatteryFullLifeTime, UNKNOWN_LIFETIME) << "a full battery's life is not told";
        return status;
    }
    // Back to an empty folder and a fresh process, which has no readings before.
    void RemoveSupplies() {
        // The percentage tests just delete their files between cases, but those that look at times
        // need this: earlier readings count in the averaged rate and would carry over from one
        // case to the next.
        fs::remove_all(root_ / "devices");
        fs::remove_all(classDir_);
        fs::create_directories(classDir_);
        host::Reset();
        // Named again after the reset, so that the reset can't undo the setting.
        host::SetPowerSupplyDir(classDir_.string());
    }

    fs::path root_;
    fs::path classDir_;
};

// The files end in a newline, as sysfs writes them. With no adapter and a battery that is not
// charging, the line status is 0 and not unknown.
TEST_F(PowerSupplyTest, OneBatteryOnItsOwn) {
    AddSupply("BAT0", {{"type", "Battery\n"}, {"status", "Discharging\n"}, {"capacity", "80\n"}});
    const OsPowerStatus status = Read();
    EXPECT_EQ(status.ACLineStatus, 0);
    EXPECT_EQ(status.BatteryLifePercent, 80);
    EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_HIGH);
}

// The sources in order of preference: capacity, then the ratio of the energies, then that of the
// charges. A source that is missing, garbled or has a full value of 0 gives way to the next.
// Energy and charge are never combined into one ratio.
TEST_F(PowerSupplyTest, ChargeFromCapacityElseEnergyElseCharge) {
    struct Case {
        const char* name;
        // An initializer_list only refers to its elements. They live as long as the array they are
        // written in, so an Attributes must not be kept beyond its table.
        Attributes attributes;
        std::uint8_t percent;
    };
    // A ratio is cut, not rounded: 2999 of 10000 is 29.99 percent and reads as 29. Results above
    // 100 are capped, whichever source they come from.
    const Case cases[] = {
        {"capacity first", {{"capacity", "42"}, {"energy_now", "9"}, {"energy_full", "10"}}, 42},
        {"energy ratio, truncated", {{"energy_now", "2999"}, {"energy_full", "10000"}}, 29},
        {"charge ratio", {{"charge_now", "1500000"}, {"charge_full", "2000000"}}, 75},
        {"garbled capacity falls back", {{"capacity", "lots"}, {"charge_now", "1"}, {"charge_full", "4"}}, 25},
        {"energy full 0 falls back",
         {{"energy_now", "5"}, {"energy_full", "0"}, {"charge_now", "1"}, {"charge_full", "2"}},
         50},
        {"capacity above 100", {{"capacity", "103"}}, 100},
        {"ratio above 100", {{"charge_now", "2200"}, {"charge_full", "2000"}}, 100},
        {"capacity 0", {{"capacity", "0"}}, 0},
        {"only one half of a ratio", {{"energy_now", "5"}, {"charge_full", "10"}}, BATTERY_UNKNOWN},
        {"nothing readable", {{"status", "Discharging"}}, BATTERY_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path device = AddSupply("BAT0", {{"type", "Battery"}});
        for (const auto& [attribute, text] : c.attributes) {
            WriteFile(device / attribute, text);
        }
        const OsPowerStatus status = Read();
        EXPECT_EQ(status.BatteryLifePercent, c.percent);
        EXPECT_EQ(status.ACLineStatus, 0);  // a battery is present whether or not it tells its charge
        // Both the devices and the link have to go, or AddSupply would fail on the link in the
        // next case.
        fs::remove_all(root_ / "devices");
        fs::remove(classDir_ / "BAT0");
    }
}

// The system's own time from each tree: BatteryLifeTime on battery, the time to full beside it while
// charging, and the note a front end shows for it. The laptop: 40 of 50 Wh at 10.2 W.
TEST_F(PowerSupplyTest, TimeLeftAndToFullFromTheRate) {
    // Each case is one tree read once in a fresh process, so its rate is that single reading's and
    // no average.
    struct Case {
        const char* name;
        // The adapter is there in every case. Online, it rules out a time left; offline, it does
        // not stop a charging battery from showing its time to full.
        const char* adapterOnline;
        Attributes battery;
        Attributes second;  // a second battery BAT1, when it has any attributes
        // BatteryLifeTime in seconds, cut to whole ones. While charging it stays unknown, and the
        // time to full shows in the note alone.
        std::uint32_t lifeTime;
        std::u16string note;
    };
    // sysfs gives energy in microwatt-hours, power in microwatts, charge in microampere-hours and
    // current in microamperes, so a quotient is in hours. 1600000 / 500000 = 3.2 h is 11520 s. Two
    // batteries are summed first: (40 + 10) / 10.2 Wh per W is 17647 s. Two charging ones need 10
    // + 30 Wh at 20 W, which is 2 h. A battery that discharges without telling its rate makes the
    // sum unknown; one at rest adds only its energy.
    const Case cases[] = {
        {"energy over power",
         "0",
         {{"status", "Discharging"},
          {"energy_now", "40000000"},
          {"energy_full", "50000000"},
          {"power_now", "10200000"}},
         {},
         14117,
         u"system: 3h:55m left"},
        {"charge over current",
         "0",
         {{"status", "Discharging"}, {"charge_now", "1600000"}, {"current_now", "500000"}},
         {},
         11520,
         u"system: 3h:12m left"},
        {"a negative current_now counts by its magnitude",
         "0",
         {{"status", "Discharging"}, {"charge_now", "1600000"}, {"current_now", "-500000"}},
         {},
         11520,
         u"system: 3h:12m left"},
        {"energy before charge",
         "0",
         {{"status", "Discharging"},
          {"energy_now", "40000000"},
          {"power_now", "10200000"},
          {"charge_now", "1600000"},
          {"current_now", "500000"}},
         {},
         14117,
         u"system: 3h:55m left"},
        {"energy without power: charge",
         "0",
         {{"status", "Discharging"}, {"energy_now", "40000000"}, {"charge_now", "1600000"}, {"current_now", "500000"}},
         {},
         11520,
         u"system: 3h:12m left"},
        {"time_to_empty_now first",
         "0",
         {{"status", "Discharging"}, {"time_to_empty_now", "5400"}, {"energy_now", "40000000"}, {"power_now", "1"}},
         {},
         5400,
         u"system: 1h:30m left"},
        {"time_to_empty_now 0: the rate",
         "0",
         {{"status", "Discharging"}, {"time_to_empty_now", "0"}, {"energy_now", "40000000"}, {"power_now", "10200000"}},
         {},
         14117,
         u"system: 3h:55m left"},
        {"a full battery just unplugged drains at its rate",
         "0",
         {{"status", "Full"}, {"energy_now", "40000000"}, {"power_now", "10200000"}},
         {},
         14117,
         u"system: 3h:55m left"},
        {"a rate of 0",
         "0",
         {{"status", "Discharging"}, {"energy_now", "40000000"}, {"power_now", "0"}},
         {},
         UNKNOWN_LIFETIME,
         u""},
        {"no rate", "0", {{"status", "Discharging"}, {"energy_now", "40000000"}}, {}, UNKNOWN_LIFETIME, u""},
        {"a rate that cannot be read",
         "0",
         {{"status", "Discharging"}, {"energy_now", "40000000"}, {"power_now", "lots"}},
         {},
         UNKNOWN_LIFETIME,
         u""},
        {"the charge alone", "0", {{"status", "Discharging"}}, {}, UNKNOWN_LIFETIME, u""},
        {"two batteries drain as one",
         "0",
         {{"status", "Discharging"}, {"energy_now", "20000000"}, {"power_now", "5000000"}},
         {{"status", "Discharging"}, {"energy_now", "20000000"}, {"power_now", "-5000000"}},
         14400,
         u"system: 4h:0m left"},
        {"two batteries, one at rest",
         "0",
         {{"status", "Discharging"}, {"energy_now", "40000000"}, {"power_now", "10200000"}},
         {{"status", "Unknown"}, {"energy_now", "10000000"}},
         17647,
         u"system: 4h:54m left"},
        {"two batteries, one discharging at no rate",
         "0",
         {{"status", "Discharging"}, {"energy_now", "40000000"}, {"power_now", "10200000"}},
         {{"status", "Discharging"}, {"energy_now", "10000000"}},
         UNKNOWN_LIFETIME,
         u""},
        {"two batteries in two units: no sum",
         "0",
         {{"status", "Discharging"}, {"energy_now", "40000000"}, {"power_now", "10200000"}},
         {{"status", "Discharging"}, {"charge_now", "1600000"}, {"current_now", "500000"}},
         UNKNOWN_LIFETIME,
         u""},
        {"two batteries: the sum, not one's own time",
         "0",
         {{"status", "Discharging"}, {"time_to_empty_now", "60"}, {"energy_now", "20000000"}, {"power_now", "5000000"}},
         {{"status", "Discharging"}, {"energy_now", "20000000"}, {"power_now", "5000000"}},
         14400,
         u"system: 4h:0m left"},
        {"charging, time_to_full_now",
         "1",
         {{"status", "Charging"}, {"time_to_full_now", "4200"}, {"energy_now", "40000000"}, {"power_now", "1"}},
         {},
         UNKNOWN_LIFETIME,
         u"system: 1h:10m to full"},
        {"charging, by energy",
         "1",
         {{"status", "Charging"}, {"energy_now", "40000000"}, {"energy_full", "50000000"}, {"power_now", "20000000"}},
         {},
         UNKNOWN_LIFETIME,
         u"system: 0h:30m to full"},
        {"charging, by charge",
         "1",
         {{"status", "Charging"}, {"charge_now", "1600000"}, {"charge_full", "2000000"}, {"current_now", "400000"}},
         {},
         UNKNOWN_LIFETIME,
         u"system: 1h:0m to full"},
        {"charging with the adapter offline",
         "0",
         {{"status", "Charging"}, {"charge_now", "1600000"}, {"charge_full", "2000000"}, {"current_now", "400000"}},
         {},
         UNKNOWN_LIFETIME,
         u"system: 1h:0m to full"},
        {"charging with a negative current: the wrong sign",
         "1",
         {{"status", "Charging"}, {"charge_now", "1600000"}, {"charge_full", "2000000"}, {"current_now", "-400000"}},
         {},
         UNKNOWN_LIFETIME,
         u""},
        {"charging at a rate of 0",
         "1",
         {{"status", "Charging"}, {"energy_now", "40000000"}, {"energy_full", "50000000"}, {"power_now", "0"}},
         {},
         UNKNOWN_LIFETIME,
         u""},
        {"charging, no full to reach",
         "1",
         {{"status", "Charging"}, {"energy_now", "40000000"}, {"power_now", "20000000"}},
         {},
         UNKNOWN_LIFETIME,
         u""},
        {"two charging, the rest to fill over both rates",
         "1",
         {{"status", "Charging"}, {"energy_now", "40000000"}, {"energy_full", "50000000"}, {"power_now", "10000000"}},
         {{"status", "Charging"}, {"energy_now", "20000000"}, {"energy_full", "50000000"}, {"power_now", "10000000"}},
         UNKNOWN_LIFETIME,
         u"system: 2h:0m to full"},
        {"a full battery on external power",
         "1",
         {{"status", "Full"}, {"energy_now", "50000000"}, {"energy_full", "50000000"}, {"power_now", "0"}},
         {},
         UNKNOWN_LIFETIME,
         u""},
        {"discharging on external power: no time left on it",
         "1",
         {{"status", "Discharging"}, {"energy_now", "40000000"}, {"power_now", "10200000"}},
         {},
         UNKNOWN_LIFETIME,
         u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddSupply("AC", {{"type", "Mains"}, {"online", c.adapterOnline}});
        // The capacity is fixed because only the times are under test, but without a known charge
        // the note would speak of that instead of the time.
        const fs::path battery = AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "80"}});
        for (const auto& [attribute, text] : c.battery) {
            WriteFile(battery / attribute, text);
        }
        // No attributes means no second battery at all, which differs from a battery that tells
        // nothing.
        if (c.second.size() > 0) {
            const fs::path second = AddSupply("BAT1", {{"type", "Battery"}, {"capacity", "20"}});
            for (const auto& [attribute, text] : c.second) {
                WriteFile(second / attribute, text);
            }
        }
        // The status must be read first: the note checked next is the one left by the latest
        // reading.
        EXPECT_EQ(Read().BatteryLifeTime, c.lifeTime);
        EXPECT_EQ(std::u16string(host::LastPowerNote()), c.note);
        RemoveSupplies();
    }
}

// The rate is averaged over the last four readings that work the time out the same way: a draw that
// jumps from minute to minute gives a steady time. Starting to charge starts the average afresh.
TEST_F(PowerSupplyTest, TheRateIsAveragedOverTheLastReadings) {
    // The battery stays at 40 of 50 Wh throughout; the steps change its status and power alone, so
    // each change in the time comes from the rate.
    const fs::path battery = AddSupply(
        "BAT0",
        {{"type", "Battery"}, {"status", "Discharging"}, {"energy_now", "40000000"}, {"energy_full", "50000000"}});
    // The steps depend on each other: each is one more reading in the same process, with nothing
    // reset in between. One added or moved changes the averages after it.
    struct Step {
        const char* status;
        const char* watts;
        std::uint32_t lifeTime;
        std::u16string note;
    };
    // In the fifth step the window holds 20, 30, 40 and 50 W, a mean of 35, and 40 Wh / 35 W is
    // 4114 s. A change between discharging and charging empties the window, and so does a rate of
    // 0.
    const Step steps[] = {
        {"Discharging", "10", 14400, u"system: 4h:0m left"},              // 40 Wh at 10 W
        {"Discharging", "20", 9600, u"system: 2h:40m left"},              // at 15 W, the mean of 10 and 20
        {"Discharging", "30", 7200, u"system: 2h:0m left"},               // 20 W
        {"Discharging", "40", 5760, u"system: 1h:36m left"},              // 25 W
        {"Discharging", "50", 4114, u"system: 1h:8m left"},               // 35 W: 10 W no longer counts
        {"Charging", "20", UNKNOWN_LIFETIME, u"system: 0h:30m to full"},  // 10 Wh to fill at 20 W
        {"Discharging", "50", 2880, u"system: 0h:48m left"},              // 50 W alone
        {"Discharging", "0", UNKNOWN_LIFETIME, u""},
        {"Discharging", "10", 14400, u"system: 4h:0m left"},  // afresh after no rate
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.status) + " at " + step.watts + " W");
        WriteFile(battery / "status", step.status);
        // Six zeros turn watts into the microwatts of power_now. The step at 0 W becomes a row of
        // zeros, which still reads as 0.
        WriteFile(battery / "power_now", std::string(step.watts) + "000000");
        EXPECT_EQ(Read().BatteryLifeTime, step.lifeTime);
        EXPECT_EQ(std::u16string(host::LastPowerNote()), step.note);
    }
}

// The weight of a battery is its full size, so a large one counts for more. If the sizes are not
// all known in the same unit, the batteries count alike.
TEST_F(PowerSupplyTest, TwoBatteriesAreWeightedBySize) {
    struct Case {
        const char* name;
        Attributes first;
        Attributes second;
        std::uint8_t percent;
    };
    // By energy: (100 * 30 + 20 * 10) / 40 = 80. By charge: 3500 of 4000 is 87.5, which gives 88.
    // Alike: (90 + 31) / 2 = 60.5, which gives 61. Unlike a single battery's ratio, these are
    // rounded and not cut.
    const Case cases[] = {
        {"by full energy",
         {{"capacity", "100"}, {"energy_full", "30000000"}},
         {{"capacity", "20"}, {"energy_full", "10000000"}},
         80},
        {"by full charge",
         {{"charge_now", "500"}, {"charge_full", "1000"}},
         {{"charge_now", "3000"}, {"charge_full", "3000"}},
         88},
        {"energy and charge do not mix: alike",
         {{"capacity", "90"}, {"energy_full", "1000"}},
         {{"capacity", "31"}, {"charge_full", "100000"}},
         61},
        {"one known by capacity alone: alike",
         {{"capacity", "10"}},
         {{"capacity", "60"}, {"energy_full", "99999"}},
         35},
        {"one untold counts for nothing", {{"capacity", "70"}}, {{"status", "Discharging"}}, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path first = AddSupply("BAT0", {{"type", "Battery"}});
        // Both supplies start with nothing but a type; their sizes and charges come from the case.
        const fs::path second = AddSupply("BAT1", {{"type", "Battery"}});
        for (const auto& [attribute, text] : c.first) {
            WriteFile(first / attribute, text);
        }
        for (const auto& [attribute, text] : c.second) {
            WriteFile(second / attribute, text);
        }
        EXPECT_EQ(Read().BatteryLifePercent, c.percent);
        fs::remove_all(root_ / "devices");
        fs::remove(classDir_ / "BAT0");
        fs::remove(classDir_ / "BAT1");
    }
}

// External power is on if a supply of an external type is online or if the battery says it is
// charging, whatever the adapter reports.
TEST_F(PowerSupplyTest, ExternalSuppliesAndCharging) {
    struct Case {
        const char* name;
        // USB counts by itself or followed by an underscore and more, as in USB_C. USBX does not
        // count, so a plain comparison of the first three letters would be wrong.
        const char* type;
        // 2 counts as online just like 1. Text that is not a number counts as offline.
        const char* online;
        const char* batteryStatus;
        std::uint8_t acLine;
    };
    const Case cases[] = {
        {"adapter online", "Mains", "1", "Full", 1},
        {"adapter online, programmable", "Mains", "2", "Full", 1},
        {"adapter offline", "Mains", "0", "Discharging", 0},
        {"adapter with garbled online", "Mains", "yes", "Discharging", 0},
        {"USB", "USB", "1", "Not charging", 1},
        {"USB-C", "USB_C", "1", "Full", 1},
        {"USB power delivery", "USB_PD_DRP", "1", "Full", 1},
        {"wireless", "Wireless", "1", "Full", 1},
        {"not an external type", "UPS", "1", "Discharging", 0},
        {"not USB", "USBX", "1", "Discharging", 0},
        {"charging with the adapter offline", "Mains", "0", "Charging", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddSupply("AC", {{"type", c.type}, {"online", c.online}});
        AddSupply("BAT0", {{"type", "Battery"}, {"status", c.batteryStatus}, {"capacity", "50"}});
        const OsPowerStatus status = Read();
        EXPECT_EQ(status.ACLineStatus, c.acLine);
        // The charge must not change with the adapter's type or state.
        EXPECT_EQ(status.BatteryLifePercent, 50);
        fs::remove_all(root_ / "devices");
        fs::remove(classDir_ / "AC");
        fs::remove(classDir_ / "BAT0");
    }
}

// The charging status alone is enough for external power. At 20 percent the low flag is set too,
// so the flags are combined and do not replace each other.
TEST_F(PowerSupplyTest, ChargingBatteryWithNoAdapterSetsTheFlag) {
    AddSupply("BAT0", {{"type", "Battery"}, {"status", "Charging\n"}, {"capacity", "20"}});
    const OsPowerStatus status = Read();
    EXPECT_EQ(status.ACLineStatus, 1);
    EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_CHARGING | host::detail::BATTERY_FLAG_LOW);
}

TEST_F(PowerSupplyTest, BatteriesThatDoNotCount) {
    // A mouse's battery, a battery slot with nothing in it: neither is the system's battery.
    AddSupply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"status", "Charging"}, {"capacity", "9"}});
    // A battery whose present file says 0 is left out, even though it still shows a capacity.
    AddSupply("BAT1", {{"type", "Battery"}, {"present", "0"}, {"capacity", "40"}});
    AddSupply("AC", {{"type", "Mains"}, {"online", "0"}});
    OsPowerStatus status = Read();
    // An offline adapter without any system battery leaves the line status unknown, not 0. The
    // mouse's battery is charging, and that must not pass for external power either.
    EXPECT_EQ(status.ACLineStatus, BATTERY_UNKNOWN);
    EXPECT_EQ(status.BatteryLifePercent, BATTERY_UNKNOWN);
    EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_NO_BATTERY);

    // Added beside the others: it alone decides now. 60 percent lies between the low and the high
    // range, so no flag is set.
    AddSupply("BAT0", {{"type", "Battery"}, {"scope", "System"}, {"present", "1"}, {"capacity", "60"}});
    status = Read();
    EXPECT_EQ(status.ACLineStatus, 0);
    EXPECT_EQ(status.BatteryLifePercent, 60);
    EXPECT_EQ(status.BatteryFlag, 0);
}

// Line status and battery are judged separately: an empty folder says nothing about the line,
// while an online adapter gives 1 without any battery.
TEST_F(PowerSupplyTest, NoBatteryAtAll) {
    OsPowerStatus status = Read();  // an empty folder
    EXPECT_EQ(status.ACLineStatus, BATTERY_UNKNOWN);
    EXPECT_EQ(status.BatteryLifePercent, BATTERY_UNKNOWN);
    EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_NO_BATTERY);

    AddSupply("AC", {{"type", "Mains"}, {"online", "1"}});  // a desktop
    status = Read();
    EXPECT_EQ(status.ACLineStatus, 1);
    EXPECT_EQ(status.BatteryLifePercent, BATTERY_UNKNOWN);
    EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_NO_BATTERY);
}

// No folder at the name is no battery; a folder that cannot be read tells nothing (its test is
// with the shortage of descriptors below).
TEST_F(PowerSupplyTest, NoFolderAtTheName) {
    WriteFile(root_ / "plain-file", "Battery");
    // A name that does not exist, one that is a plain file, and one that leads through a plain
    // file: opening them as a folder fails in different ways, and all three must mean no battery.
    for (const fs::path& dir : {root_ / "missing", root_ / "plain-file", root_ / "plain-file" / "below"}) {
        SCOPED_TRACE(dir);
        host::SetPowerSupplyDir(dir.string());
        const OsPowerStatus status = Read();
        EXPECT_EQ(status.ACLineStatus, BATTERY_UNKNOWN);
        EXPECT_EQ(status.BatteryLifePercent, BATTERY_UNKNOWN);
        EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_NO_BATTERY);
    }
}

// Short of descriptors, a reading fails: every byte of it unknown, as for a folder that cannot be
// read, never a reading that found no battery; with enough of them it is right.
TEST_F(PowerSupplyTest, ShortOfDescriptorsAReadingFailsAndFindsNoBatteryMissing) {
    AddSupply("AC", {{"type", "Mains"}, {"online", "0"}});
    AddSupply("BAT0", {{"type", "Battery"}, {"present", "1"}, {"status", "Discharging"}, {"capacity", "80"}});
    const std::string dir = classDir_.string();
    // Goes through every number of free descriptors from none to plenty, so the shortage strikes
    // at each step of a reading in turn: at the folder, at a link, at one file or another.
    for (int spare = 0; spare <= 12; ++spare) {
        SCOPED_TRACE("descriptors to spare: " + std::to_string(spare));
        // A new reader for every round: one that had failed before would hold back its next
        // attempt, and one that had succeeded would already hold files.
        host::detail::PowerSupplyReader reader;
        OsPowerStatus status{};
        {
            // The limit covers only the reading. It is lifted before the checks, which may need
            // descriptors of their own to report a failure.
            const DescriptorLimit limit(spare);
            status = reader.Read(dir.c_str());
        }
        // Only two outcomes are allowed, all of it right or all of it unknown. A flag saying there
        // is no battery would be a false statement about a tree that has one.
        if (status.BatteryLifePercent == 80) {
            EXPECT_EQ(status.ACLineStatus, 0);
            EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_HIGH);
        } else {
            EXPECT_EQ(status.ACLineStatus, BATTERY_UNKNOWN);
            EXPECT_EQ(status.BatteryFlag, BATTERY_UNKNOWN);
            EXPECT_EQ(status.BatteryLifePercent, BATTERY_UNKNOWN);
            // Keeps the test from passing when every reading fails: with 12 to spare it has to
            // succeed.
            EXPECT_LT(spare, 12) << "enough descriptors to read the tree";
        }
    }
}

// A few descriptors free are enough for every report: the files held leave some free, however
// many the process has open already, for the files read afresh (and the rest of the program).
TEST_F(PowerSupplyTest, AFewFreeDescriptorsReadEveryReport) {
    AddSupply("AC", {{"type", "Mains"}, {"online", "0"}});
    AddSupply("BAT0", {{"type", "Battery"}, {"present", "1"}, {"status", "Discharging"}, {"capacity", "80"}});
    const std::string dir = classDir_.string();
    // The folder, its watch and one file at a time; then a margin more, and one held.
    for (const int spare : {3, 4, 5, 6, host::detail::HELD_FILES_MARGIN + 3}) {
        SCOPED_TRACE("descriptors to spare: " + std::to_string(spare));
        // Declared before the limit and so destroyed after it: the limit is lifted first, then the
        // reader lets go of its files.
        host::detail::PowerSupplyReader reader;
        const DescriptorLimit limit(spare);
        // The first report opens the files, the later ones run with some of them held. Both have
        // to manage with the descriptors left.
        for (int report = 0; report < 3; ++report) {
            EXPECT_EQ(reader.Read(dir.c_str()).BatteryLifePercent, 80) << "report " << report;
        }
    }
}

// A reading that failed for want of descriptors is not tried again at the next report: while the
// shortage lasts, attempts thin out (each one lists the folder); once it is over, a reading is
// right again within a few reports.
TEST_F(PowerSupplyTest, AShortageIsNotTriedAgainAtTheNextReport) {
    AddSupply("AC", {{"type", "Mains"}, {"online", "0"}});
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "80"}});
    const std::string dir = classDir_.string();
    host::detail::PowerSupplyReader reader;
    {
        // Stays in force for all 20 reports, so every attempt in the loop fails.
        const DescriptorLimit limit(1);  // the folder, and nothing more
        bool attemptedBefore = false;
        int attempts = 0;
        for (int report = 0; report < 20; ++report) {
            SCOPED_TRACE("report " + std::to_string(report));
            // The reader counts its listings of the folder, and an attempt starts with one. A
            // higher count after the report means that it tried.
            const std::size_t listings = reader.Listings();
            EXPECT_EQ(reader.Read(dir.c_str()).BatteryLifePercent, BATTERY_UNKNOWN);
            const bool attempted = reader.Listings() > listings;
            EXPECT_FALSE(attempted && attemptedBefore) << "two reports in a row tried";
            attemptedBefore = attempted;
            attempts += attempted ? 1 : 0;
        }
        // Neither giving up nor trying at a steady short interval passes. Attempts at reports 0,
        // 2, 6 and 14, for instance, would make 4.
        EXPECT_GE(attempts, 2);
        EXPECT_LE(attempts, 5);
    }
    // Counts the reading made in the loop's condition, so success at the first try leaves 1. The
    // bound of 20 ends the loop should the reader never recover, and the check below then fails.
    int reports = 1;
    while (reader.Read(dir.c_str()).BatteryLifePercent != 80 && reports < 20) {
        ++reports;
    }
    EXPECT_LE(reports, 9) << "the shortage over, the reading is right again";

    // The smallest case: one failure with no descriptor at all, and then the very next report,
    // with the shortage already over, still answers unknown without trying.
    host::detail::PowerSupplyReader fresh;
    {
        const DescriptorLimit none(0);
        EXPECT_EQ(fresh.Read(dir.c_str()).BatteryLifePercent, BATTERY_UNKNOWN);
    }
    EXPECT_EQ(fresh.Read(dir.c_str()).BatteryLifePercent, BATTERY_UNKNOWN) << "the next report makes no attempt";
}

// More supplies than the reader holds files of: it holds a bounded number of descriptors, reads
// the rest afresh, and reads them right where the process may open fewer descriptors than there
// are supplies.
TEST_F(PowerSupplyTest, ManySuppliesHoldABoundedNumberOfDescriptors) {
    // With the battery that makes 1000 supplies, each with two or more files.
    constexpr int ADAPTERS = 999;
    for (int i = 0; i < ADAPTERS; ++i) {
        AddSupply("AC" + std::to_string(i), {{"type", "Mains"}, {"online", "0"}});
    }
    AddSupply("BAT0", {{"type", "Battery"}, {"present", "1"}, {"status", "Discharging"}, {"capacity", "80"}});
    const std::string dir = classDir_.string();
    // Enough descriptors for the most files held, and fewer than the supplies have.
    for (const int spare : {1100, 900, 100}) {
        SCOPED_TRACE("descriptors to spare: " + std::to_string(spare));
        // Counted before the reader exists, so the difference later is what the reader holds.
        const long before = OpenDescriptors();
        host::detail::PowerSupplyReader reader;
        const DescriptorLimit limit(spare);
        rlimit allowed{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &allowed), 0);
        // The most files the reader may hold: its fixed maximum, or half the process's limit if
        // that is less. At a limit of 110 that is 55 at most.
        const long held = std::min<long>(host::detail::MAX_HELD_FILES, static_cast<long>(allowed.rlim_cur / 2));
        for (const char* online : {"0", "1"}) {
            SCOPED_TRACE(std::string("the last adapter online: ") + online);
            // Changed while the reader lives, between two pairs of reports. It must notice the new
            // text whether or not this file is among those it holds.
            WriteFile(root_ / "devices" / ("AC" + std::to_string(ADAPTERS - 1)) / "online", online);
            for (int report = 0; report < 2; ++report) {
                const OsPowerStatus status = reader.Read(dir.c_str());
                EXPECT_EQ(status.BatteryLifePercent, 80);
                EXPECT_EQ(status.ACLineStatus, online[0] - '0');
                // The 2 allow for what is held beside the supplies' files, such as the folder and
                // its watch. Counting needs a free descriptor too, which the reader must have
                // left.
                EXPECT_LE(OpenDescriptors() - before, held + 2);
            }
        }
    }
}

// A garbled capacity has to count as no capacity at all, so the reading falls back on the charge
// ratio. 1 of 4 gives 25, a value none of the capacities would give if it were accepted.
TEST_F(PowerSupplyTest, GarbledFilesCountAsMissing) {
    struct Case {
        const char* name;
        // A string and not a pointer, because one case has a zero byte inside its text, which a
        // plain C string would end at.
        std::string capacity;
        std::uint8_t percent;  // the fallback charge ratio is 25
    };
    // Blanks and line ends around a number are allowed, and so are leading zeros; a sign or a
    // second number is not. 2147483647 is still a number and is capped to 100, while one more is
    // beyond the range and counts as missing.
    const Case cases[] = {
        {"word", "full\n", 25},
        {"negative", "-5\n", 25},
        {"plus sign", "+5\n", 25},
        {"beyond 32 bits", "2147483648\n", 25},
        {"huge", "99999999999999999999999999\n", 25},
        {"empty", "", 25},
        {"blank", " \n", 25},
        {"number and word", "80 percent\n", 25},
        {"two lines", "80\n81\n", 25},
        {"zero byte", std::string("80\0", 3), 25},
        {"too long", std::string(200, '1'), 25},
        {"blanks around", "  \t77 \r\n\n", 77},
        {"no newline", "77", 77},
        {"leading zeros", "0077\n", 77},
        {"32-bit limit, capped", "2147483647\n", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path device =
            AddSupply("BAT0", {{"type", "Battery\n"}, {"charge_now", "1\n"}, {"charge_full", "4\n"}});
        WriteFile(device / "capacity", c.capacity);
        EXPECT_EQ(Read().BatteryLifePercent, c.percent);
        fs::remove_all(root_ / "devices");
        fs::remove(classDir_ / "BAT0");
    }
}

TEST_F(PowerSupplyTest, FilesThatAreNotFiles) {
    // A folder, a FIFO that no one writes (reading it would block) and a device where files belong.
    const fs::path device = AddSupply("BAT0", {{"type", "Battery"}, {"energy_now", "1"}, {"energy_full", "2"}});
    // With a folder in place of the capacity, the charge comes from the energies: 1 of 2 is 50.
    fs::create_directory(device / "capacity");
    // The reading must come back although nobody writes to the FIFO: an ordinary blocking open for
    // reading would wait there for a writer.
    ASSERT_EQ(mkfifo((device / "status").c_str(), 0600), 0);
    // The device never ends and gives zero bytes, not a number. The battery still counts as
    // present, since only a readable 0 would say otherwise.
    fs::create_symlink("/dev/zero", device / "present");
    const fs::path adapter = AddSupply("AC", {});
    // Without a readable type the folder is no supply, so the adapter plays no part and the line
    // status comes from the battery.
    ASSERT_EQ(mkfifo((adapter / "type").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", adapter / "online");

    const OsPowerStatus status = Read();
    EXPECT_EQ(status.ACLineStatus, 0);
    EXPECT_EQ(status.BatteryLifePercent, 50);
}

TEST_F(PowerSupplyTest, EntriesThatAreNotSupplies) {
    // Plain folders work as well as links; broken links, looping links, plain files and folders
    // without a type are passed over.
    fs::create_directory(classDir_ / "BAT0");
    WriteFile(classDir_ / "BAT0" / "type", "Battery");
    WriteFile(classDir_ / "BAT0" / "capacity", "64");
    fs::create_directory_symlink(root_ / "nowhere", classDir_ / "broken");
    // Points to itself, so following it fails with an error instead of ending anywhere.
    fs::create_directory_symlink(classDir_ / "loop", classDir_ / "loop");
    WriteFile(classDir_ / "stray-file", "Battery");
    fs::create_directory(classDir_ / "untyped");
    // Has a charge but no type. Were it taken for a battery, its 3 percent would pull the result
    // below 64.
    WriteFile(classDir_ / "untyped" / "capacity", "3");

    const OsPowerStatus status = Read();
    EXPECT_EQ(status.ACLineStatus, 0);
    EXPECT_EQ(status.BatteryLifePercent, 64);
}

// Goes through the host's own reader with no reset between the readings, so a value kept from an
// earlier report would show.
TEST_F(PowerSupplyTest, ReadAfreshOnEveryRequest) {
    const fs::path device = AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "90"}});
    EXPECT_EQ(Read().BatteryLifePercent, 90);
    WriteFile(device / "capacity", "89\n");
    EXPECT_EQ(Read().BatteryLifePercent, 89);
    fs::remove(device / "capacity");
    EXPECT_EQ(Read().BatteryLifePercent, BATTERY_UNKNOWN);
}

// The reader keeps the tree's files open from one report to the next and lists the folder at each
// report, as it does on sysfs: what changes in between shows at the very next report, never an old
// file's text.
TEST_F(PowerSupplyTest, ChangesBetweenReportsShowAtTheNextOne) {
    const std::string dir = classDir_.string();
    host::detail::PowerSupplyReader reader;
    const fs::path device = root_ / "devices" / "BAT0";
    // Takes away the link as well as the device, as when a supply is unplugged.
    const auto remove = [&](const std::string& name) {
        fs::remove(classDir_ / name);
        fs::remove_all(root_ / "devices" / name);
    };
    // The rename puts a different file at the name. A descriptor held on the old file would go on
    // giving the old text, so the reader has to notice that the name now leads elsewhere.
    // WriteFile, by contrast, changes the same file in place.
    const auto replace = [](const fs::path& file, const std::string& text) {
        WriteFile(file.string() + ".new", text);
        fs::rename(file.string() + ".new", file);
    };
    const auto addBattery = [&](const char* name, const char* capacity) {
        AddSupply(name, {{"type", "Battery"}, {"capacity", capacity}});
    };
    addBattery("BAT0", "40");
    EXPECT_EQ(reader.Read(dir.c_str()).BatteryLifePercent, 40);

    // Each change builds on the tree the one before left behind, so the cases can't be reordered
    // or dropped singly.
    struct Case {
        const char* change;
        std::function<void()> make;
        std::uint8_t acLine, percent;
    };
    // Two batteries without a known size count alike, so 40 and 60 give 50. Later, energy_now 30
    // by itself tells nothing, and energy_full 60 completes the ratio to 50.
    const Case cases[] = {
        {"nothing", [] {}, 0, 40},
        {"a battery plugged in", [&] { addBattery("BAT1", "60"); }, 0, 50},
        {"a battery removed", [&] { remove("BAT1"); }, 0, 40},
        {"a battery replaced by another of the same name",
         [&] {
             remove("BAT0");
             addBattery("BAT0", "70");
         },
         0, 70},
        {"its device made again behind the same link",
         [&] {
             // The link in the class folder is untouched here and still leads to the same path, so
             // only a look behind it shows that the device is a new one.
             fs::remove_all(device);
             fs::create_directories(device);
             WriteFile(device / "type", "Battery");
             WriteFile(device / "capacity", "72");
         },
         0, 72},
        {"an attribute replaced by a rename", [&] { replace(device / "capacity", "71\n"); }, 0, 71},
        {"an attribute written over", [&] { WriteFile(device / "capacity", "69\n"); }, 0, 69},
        {"an attribute removed, half of another added",
         [&] {
             fs::remove(device / "capacity");
             WriteFile(device / "energy_now", "30");
         },
         0, BATTERY_UNKNOWN},
        {"an attribute added", [&] { WriteFile(device / "energy_full", "60"); }, 0, 50},
        {"its type replaced by a rename",
         [&] {
             // Written before the type changes, so that the supply is an online adapter as soon as
             // it stops being a battery. Its energy files remain and must be ignored.
             WriteFile(device / "online", "1");
             replace(device / "type", "Mains");
         },
         1, BATTERY_UNKNOWN},
        {"every supply removed", [&] { remove("BAT0"); }, BATTERY_UNKNOWN, BATTERY_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        // Taken after the change and right before the report, so that the difference is that
        // report's own listing.
        const std::size_t listings = reader.Listings();
        const OsPowerStatus status = reader.Read(dir.c_str());
        EXPECT_EQ(status.ACLineStatus, c.acLine);
        EXPECT_EQ(status.BatteryLifePercent, c.percent);
        EXPECT_EQ(reader.Listings(), listings + 1) << "listed once at each report";
    }
}

// The setting is a path: the folder may vanish and come back under it. The battery in the new
// folder has another charge, so text from the files held earlier would be noticed.
TEST_F(PowerSupplyTest, FolderRemovedAndMadeAgainIsReadAnew) {
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "40"}});
    EXPECT_EQ(Read().BatteryLifePercent, 40);
    fs::remove_all(classDir_);
    EXPECT_EQ(Read().BatteryLifePercent, BATTERY_UNKNOWN);
    fs::create_directories(classDir_);
    fs::remove_all(root_ / "devices");
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "55"}});
    EXPECT_EQ(Read().BatteryLifePercent, 55);
}

TEST_F(PowerSupplyTest, ResetLetsGoOfTheTreesFiles) {
    const auto before = OpenDescriptors();
    AddSupply("AC", {{"type", "Mains"}, {"online", "0"}});
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "40"}});
    EXPECT_EQ(Read().BatteryLifePercent, 40);
    // Shows that files really are held after a reading. Without this, the equality after the reset
    // would prove nothing.
    EXPECT_GT(OpenDescriptors(), before);
    host::Reset();
    EXPECT_EQ(OpenDescriptors(), before);
}

// The reader lives in the window system's state, which Reset replaces by assignment: a moved
// reader must carry its descriptors along, and an assigned one must let go of its own.
TEST_F(PowerSupplyTest, MovedReaderKeepsReadingAndAssignedOneLetsGo) {
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "40"}});
    const std::string dir = classDir_.string();
    // Three counts guide the test: `before` with no reader's files open, `held` with one reader's,
    // and more than that with two.
    const auto before = OpenDescriptors();
    host::detail::PowerSupplyReader first;
    EXPECT_EQ(first.Read(dir.c_str()).BatteryLifePercent, 40);
    const auto held = OpenDescriptors();
    EXPECT_GT(held, before);

    host::detail::PowerSupplyReader moved(std::move(first));
    // Moving opens and closes nothing; the descriptors just change owner.
    EXPECT_EQ(OpenDescriptors(), held);
    EXPECT_EQ(moved.Read(dir.c_str()).BatteryLifePercent, 40);
    EXPECT_EQ(OpenDescriptors(), held);  // read through the descriptors it took over

    host::detail::PowerSupplyReader other;
    // Gives the target files of its own, so that the assignment has something to let go of.
    other.Read(dir.c_str());
    EXPECT_GT(OpenDescriptors(), held);
    other = std::move(moved);
    // Back to one reader's worth: the target closed its own files and took over the others, each
    // exactly once.
    EXPECT_EQ(OpenDescriptors(), held);
    // Assigning to the reader that was moved from must not close the descriptors it gave away,
    // since `other` owns them now.
    moved = host::detail::PowerSupplyReader{};
    EXPECT_EQ(OpenDescriptors(), held);
    other = host::detail::PowerSupplyReader{};
    EXPECT_EQ(OpenDescriptors(), before);
}

// The path real machines take: sysfs does not reliably stamp a class folder as devices come and go,
// so the folder is listed on every report, and it holds no watch (sysfs tells none of its devices
// coming and going).
TEST(PowerSupplySysfsTest, ASysfsFolderIsListedOnEveryReport) {
    const char* dir = "/sys/class/power_supply";
    struct statfs filesystem = {};
    // Runs against the machine's real folder and is skipped where that is missing or not on sysfs,
    // as in some containers.
    if (statfs(dir, &filesystem) != 0 || filesystem.f_type != SYSFS_MAGIC) {
        GTEST_SKIP() << dir << " is not on sysfs here";
    }
    // The open descriptors as a set of number and target, so that a file closed and another opened
    // in its place shows even when the count is the same. A link that can't be read gives an empty
    // target instead of throwing.
    const auto descriptors = [] {
        std::set<std::string> named;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            named.insert(entry.path().filename().string() + " " + fs::read_symlink(entry.path(), error).string());
        }
        return named;
    };
    host::detail::PowerSupplyReader reader;
    const OsPowerStatus first = reader.Read(dir);
    // Counted after the first reading, so the loop below expects one listing more for each report.
    const std::size_t listings = reader.Listings();
    const std::set<std::string> held = descriptors();
    for (const std::string& descriptor : held) {
        // The link of an inotify descriptor names it as such, so a watch held by the reader would
        // be found in its target.
        EXPECT_EQ(descriptor.find("inotify"), std::string::npos) << descriptor;
    }
    for (int report = 1; report <= 2; ++report) {
        const OsPowerStatus status = reader.Read(dir);
        EXPECT_EQ(reader.Listings(), listings + report);
        EXPECT_EQ(descriptors(), held) << "the same files held";
        // Only whether there is a battery is compared. The charge and the line status of a real
        // machine may change between two reports.
        EXPECT_EQ(status.BatteryFlag == host::detail::BATTERY_FLAG_NO_BATTERY,
                  first.BatteryFlag == host::detail::BATTERY_FLAG_NO_BATTERY);
    }
}

// The edges of the ranges: 67 and up is high, 33 to 66 has no flag, 32 and below is low, and 4 is
// critical as well as low.
TEST_F(PowerSupplyTest, BatteryFlagFollowsTheCharge) {
    struct Case {
        // The word none is no number, so the charge is unknown. A charging battery still gets its
        // charging flag then; otherwise the whole flag is unknown.
        const char* capacity;
        const char* status;
        std::uint8_t flag;
    };
    using namespace host::detail;
    const Case cases[] = {
        {"67", "Discharging", BATTERY_FLAG_HIGH},
        {"66", "Discharging", 0},
        {"33", "Discharging", 0},
        {"32", "Discharging", BATTERY_FLAG_LOW},
        {"4", "Discharging", BATTERY_FLAG_LOW | BATTERY_FLAG_CRITICAL},
        {"100", "Charging", BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING},
        {"none", "Charging", BATTERY_FLAG_CHARGING},
        {"none", "Discharging", BATTERY_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.capacity) + " " + c.status);
        AddSupply("BAT0", {{"type", "Battery"}, {"capacity", c.capacity}, {"status", c.status}});
        EXPECT_EQ(Read().BatteryFlag, c.flag);
        fs::remove_all(root_ / "devices");
        fs::remove(classDir_ / "BAT0");
    }
}

TEST_F(PowerSupplyTest, TheFolderInUse) {
    EXPECT_EQ(host::PowerSupplyDir(), classDir_.string());
    host::SetPowerSupplyDir("");  // back to the default
    EXPECT_EQ(host::PowerSupplyDir(), "/sys/class/power_supply");
    // A null status is refused with 0, where the successful calls in these tests return 1.
    EXPECT_EQ(OsGetSystemPowerStatusEx(nullptr, 1), 0);
}

TEST_F(PowerSupplyTest, OverrideStandsInForTheFolder) {
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "90"}});
    // The percentage of 103 comes back as given: the override is passed on without the cap at 100
    // that a capacity file gets.
    OsPowerStatus fixed{1, 8, 103, 0, 0, 0};
    host::SetPowerStatusOverride(&fixed);
    fixed.BatteryLifePercent = 0;  // the override is a copy
    OsPowerStatus status{};
    EXPECT_EQ(OsGetSystemPowerStatusEx(&status, 1), 1);
    EXPECT_EQ(status.ACLineStatus, 1);
    EXPECT_EQ(status.BatteryLifePercent, 103);
    // Null takes the override away, and the next request reads the tree again.
    host::SetPowerStatusOverride(nullptr);
    EXPECT_EQ(Read().BatteryLifePercent, 90);
}

}  // namespace
