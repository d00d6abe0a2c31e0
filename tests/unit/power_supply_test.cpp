// The host power status, read from small power-supply trees made in a temporary folder. As in
// sysfs, each supply is a device folder and the class folder holds symbolic links to them.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>

#include "platform/host/power_supply.h"
#include "platform/host/testing.h"

namespace {

namespace fs = std::filesystem;
using Attributes = std::initializer_list<std::pair<const char*, const char*>>;
using host::detail::BATTERY_UNKNOWN;

constexpr std::uint32_t UNKNOWN_LIFETIME = 0xFFFFFFFF;

class PowerSupplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tollwick-power-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        classDir_ = root_ / "class";
        fs::create_directories(classDir_);
        host::SetPowerSupplyDir(classDir_.string());
    }
    void TearDown() override { fs::remove_all(root_); }

    // A supply as sysfs shows it: a device folder, linked from the class folder.
    fs::path AddSupply(const std::string& name, Attributes attributes) {
        const fs::path device = root_ / "devices" / name;
        fs::create_directories(device);
        for (const auto& [attribute, text] : attributes) {
            WriteFile(device / attribute, text);
        }
        fs::create_directory_symlink(fs::path("..") / "devices" / name, classDir_ / name);
        return device;
    }
    static void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    static OsPowerStatus Read() {
        OsPowerStatus status;
        std::memset(&status, 0xAB, sizeof status);
        EXPECT_EQ(OsGetSystemPowerStatusEx(&status, 1), 1);
        EXPECT_EQ(status.BatteryLifeTime, UNKNOWN_LIFETIME);
        EXPECT_EQ(status.BatteryFullLifeTime, UNKNOWN_LIFETIME);
        return status;
    }

    fs::path root_;
    fs::path classDir_;
};

TEST_F(PowerSupplyTest, OneBatteryOnItsOwn) {
    AddSupply("BAT0", {{"type", "Battery\n"}, {"status", "Discharging\n"}, {"capacity", "80\n"}});
    const OsPowerStatus status = Read();
    EXPECT_EQ(status.ACLineStatus, 0);
    EXPECT_EQ(status.BatteryLifePercent, 80);
    EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_HIGH);
}

TEST_F(PowerSupplyTest, ChargeFromCapacityElseEnergyElseCharge) {
    struct Case {
        const char* name;
        Attributes attributes;
        std::uint8_t percent;
    };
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
        fs::remove_all(root_ / "devices");
        fs::remove(classDir_ / "BAT0");
    }
}

TEST_F(PowerSupplyTest, TwoBatteriesAreWeightedBySize) {
    struct Case {
        const char* name;
        Attributes first;
        Attributes second;
        std::uint8_t percent;
    };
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

TEST_F(PowerSupplyTest, ExternalSuppliesAndCharging) {
    struct Case {
        const char* name;
        const char* type;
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
        EXPECT_EQ(status.BatteryLifePercent, 50);
        fs::remove_all(root_ / "devices");
        fs::remove(classDir_ / "AC");
        fs::remove(classDir_ / "BAT0");
    }
}

TEST_F(PowerSupplyTest, ChargingBatteryWithNoAdapterSetsTheFlag) {
    AddSupply("BAT0", {{"type", "Battery"}, {"status", "Charging\n"}, {"capacity", "20"}});
    const OsPowerStatus status = Read();
    EXPECT_EQ(status.ACLineStatus, 1);
    EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_CHARGING | host::detail::BATTERY_FLAG_LOW);
}

TEST_F(PowerSupplyTest, BatteriesThatDoNotCount) {
    // A mouse's battery, a battery slot with nothing in it: neither is the system's battery.
    AddSupply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"status", "Charging"}, {"capacity", "9"}});
    AddSupply("BAT1", {{"type", "Battery"}, {"present", "0"}, {"capacity", "40"}});
    AddSupply("AC", {{"type", "Mains"}, {"online", "0"}});
    OsPowerStatus status = Read();
    EXPECT_EQ(status.ACLineStatus, BATTERY_UNKNOWN);
    EXPECT_EQ(status.BatteryLifePercent, BATTERY_UNKNOWN);
    EXPECT_EQ(status.BatteryFlag, host::detail::BATTERY_FLAG_NO_BATTERY);

    AddSupply("BAT0", {{"type", "Battery"}, {"scope", "System"}, {"present", "1"}, {"capacity", "60"}});
    status = Read();
    EXPECT_EQ(status.ACLineStatus, 0);
    EXPECT_EQ(status.BatteryLifePercent, 60);
    EXPECT_EQ(status.BatteryFlag, 0);
}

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

TEST_F(PowerSupplyTest, FolderThatCannotBeRead) {
    WriteFile(root_ / "plain-file", "Battery");
    for (const fs::path& dir : {root_ / "missing", root_ / "plain-file"}) {
        host::SetPowerSupplyDir(dir.string());
        const OsPowerStatus status = Read();
        EXPECT_EQ(status.ACLineStatus, BATTERY_UNKNOWN);
        EXPECT_EQ(status.BatteryLifePercent, BATTERY_UNKNOWN);
        EXPECT_EQ(status.BatteryFlag, BATTERY_UNKNOWN);
    }
}

TEST_F(PowerSupplyTest, GarbledFilesCountAsMissing) {
    struct Case {
        const char* name;
        std::string capacity;
        std::uint8_t percent;  // the fallback charge ratio is 25
    };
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
    fs::create_directory(device / "capacity");
    ASSERT_EQ(mkfifo((device / "status").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", device / "present");
    const fs::path adapter = AddSupply("AC", {});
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
    fs::create_directory_symlink(classDir_ / "loop", classDir_ / "loop");
    WriteFile(classDir_ / "stray-file", "Battery");
    fs::create_directory(classDir_ / "untyped");
    WriteFile(classDir_ / "untyped" / "capacity", "3");

    const OsPowerStatus status = Read();
    EXPECT_EQ(status.ACLineStatus, 0);
    EXPECT_EQ(status.BatteryLifePercent, 64);
}

TEST_F(PowerSupplyTest, ReadAfreshOnEveryRequest) {
    const fs::path device = AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "90"}});
    EXPECT_EQ(Read().BatteryLifePercent, 90);
    WriteFile(device / "capacity", "89\n");
    EXPECT_EQ(Read().BatteryLifePercent, 89);
    fs::remove(device / "capacity");
    EXPECT_EQ(Read().BatteryLifePercent, BATTERY_UNKNOWN);
}

// The reader keeps the tree's files open from one report to the next: what changes in between
// must show at the next report, never an old file's text.
TEST_F(PowerSupplyTest, SuppliesPluggedInRemovedOrReplacedBetweenReports) {
    const auto remove = [&](const std::string& name) {
        fs::remove(classDir_ / name);
        fs::remove_all(root_ / "devices" / name);
    };
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "40"}});
    EXPECT_EQ(Read().BatteryLifePercent, 40);

    AddSupply("BAT1", {{"type", "Battery"}, {"capacity", "60"}});
    EXPECT_EQ(Read().BatteryLifePercent, 50) << "a battery plugged in";

    remove("BAT1");
    EXPECT_EQ(Read().BatteryLifePercent, 40) << "a battery removed";

    remove("BAT0");
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "70"}});
    EXPECT_EQ(Read().BatteryLifePercent, 70) << "a battery replaced by another of the same name";

    const fs::path capacity = root_ / "devices" / "BAT0" / "capacity";
    WriteFile(capacity.string() + ".new", "71\n");
    fs::rename(capacity.string() + ".new", capacity);
    EXPECT_EQ(Read().BatteryLifePercent, 71) << "an attribute replaced by a rename";

    AddSupply("AC", {{"type", "Mains"}, {"online", "1"}});
    EXPECT_EQ(Read().ACLineStatus, 1) << "an adapter plugged in";

    remove("BAT0");
    remove("AC");
    const OsPowerStatus none = Read();
    EXPECT_EQ(none.BatteryFlag, host::detail::BATTERY_FLAG_NO_BATTERY);
    EXPECT_EQ(none.BatteryLifePercent, BATTERY_UNKNOWN);
}

TEST_F(PowerSupplyTest, AttributeAddedToASupplyIsFoundOnceItsFolderChanges) {
    const fs::path device = AddSupply("BAT0", {{"type", "Battery"}, {"energy_now", "30"}});
    EXPECT_EQ(Read().BatteryLifePercent, BATTERY_UNKNOWN);
    WriteFile(device / "energy_full", "60");
    EXPECT_EQ(Read().BatteryLifePercent, 50);
}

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
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto before = openDescriptors();
    AddSupply("AC", {{"type", "Mains"}, {"online", "0"}});
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "40"}});
    EXPECT_EQ(Read().BatteryLifePercent, 40);
    EXPECT_GT(openDescriptors(), before);
    host::Reset();
    EXPECT_EQ(openDescriptors(), before);
}

// The reader lives in the window system's state, which Reset replaces by assignment: a moved
// reader must carry its descriptors along, and an assigned one must let go of its own.
TEST_F(PowerSupplyTest, MovedReaderKeepsReadingAndAssignedOneLetsGo) {
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "40"}});
    const std::string dir = classDir_.string();
    const auto before = openDescriptors();
    host::detail::PowerSupplyReader first;
    EXPECT_EQ(first.Read(dir.c_str()).BatteryLifePercent, 40);
    const auto held = openDescriptors();
    EXPECT_GT(held, before);

    host::detail::PowerSupplyReader moved(std::move(first));
    EXPECT_EQ(openDescriptors(), held);
    EXPECT_EQ(moved.Read(dir.c_str()).BatteryLifePercent, 40);
    EXPECT_EQ(openDescriptors(), held);  // read through the descriptors it took over

    host::detail::PowerSupplyReader other;
    other.Read(dir.c_str());
    EXPECT_GT(openDescriptors(), held);
    other = std::move(moved);
    EXPECT_EQ(openDescriptors(), held);
    moved = host::detail::PowerSupplyReader{};
    EXPECT_EQ(openDescriptors(), held);
    other = host::detail::PowerSupplyReader{};
    EXPECT_EQ(openDescriptors(), before);
}

// A steady report does not list the folder; a supply linked, unlinked or replaced in it moves the
// folder's stamps, and the very next report lists it again and tells the change.
TEST_F(PowerSupplyTest, TheFolderIsListedAgainOnlyWhenItsStampsMove) {
    const std::string dir = classDir_.string();
    host::detail::PowerSupplyReader reader;
    const auto remove = [&](const std::string& name) {
        fs::remove(classDir_ / name);
        fs::remove_all(root_ / "devices" / name);
    };
    // Stamps taken within the filesystem clock's last step are listed again, once past it.
    const auto settle = [&] {
        for (int round = 0; round < 2; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            reader.Read(dir.c_str());
        }
    };
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "40"}});
    EXPECT_EQ(reader.Read(dir.c_str()).BatteryLifePercent, 40);

    struct Case {
        const char* change;
        std::function<void()> make;
        int percent;
    };
    const Case cases[] = {
        {"a battery plugged in",
         [&] {
             AddSupply("BAT1", {{"type", "Battery"}, {"capacity", "60"}});
         },
         50},
        {"a battery removed", [&] { remove("BAT1"); }, 40},
        {"a battery replaced by another of the same name",
         [&] {
             remove("BAT0");
             AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "70"}});
         },
         70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        settle();
        const std::size_t before = reader.Listings();
        EXPECT_EQ(reader.Read(dir.c_str()).BatteryLifePercent, reader.Read(dir.c_str()).BatteryLifePercent);
        EXPECT_EQ(reader.Listings(), before) << "nothing changed: the folder is not listed";
        c.make();
        EXPECT_EQ(reader.Read(dir.c_str()).BatteryLifePercent, c.percent);
        EXPECT_GT(reader.Listings(), before) << "the folder's stamps showed the change";
    }
}

// sysfs does not reliably stamp a class folder as devices come and go: there it is listed on
// every report.
TEST(PowerSupplySysfsTest, ASysfsFolderIsListedOnEveryReport) {
    const char* dir = "/sys/class/power_supply";
    struct statfs filesystem {};
    if (statfs(dir, &filesystem) != 0 || filesystem.f_type != SYSFS_MAGIC) {
        GTEST_SKIP() << dir << " is not on sysfs here";
    }
    host::detail::PowerSupplyReader reader;
    reader.Read(dir);
    const std::size_t first = reader.Listings();
    reader.Read(dir);
    reader.Read(dir);
    EXPECT_EQ(reader.Listings(), first + 2);
}

TEST_F(PowerSupplyTest, BatteryFlagFollowsTheCharge) {
    struct Case {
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
    EXPECT_EQ(OsGetSystemPowerStatusEx(nullptr, 1), 0);
}

TEST_F(PowerSupplyTest, OverrideStandsInForTheFolder) {
    AddSupply("BAT0", {{"type", "Battery"}, {"capacity", "90"}});
    OsPowerStatus fixed{1, 8, 103, 0, 0, 0};
    host::SetPowerStatusOverride(&fixed);
    fixed.BatteryLifePercent = 0;  // the override is a copy
    OsPowerStatus status{};
    EXPECT_EQ(OsGetSystemPowerStatusEx(&status, 1), 1);
    EXPECT_EQ(status.ACLineStatus, 1);
    EXPECT_EQ(status.BatteryLifePercent, 103);
    host::SetPowerStatusOverride(nullptr);
    EXPECT_EQ(Read().BatteryLifePercent, 90);
}

}  // namespace
