// The power-supply reader on trees made from the input in a temporary folder: any entries, any
// attributes with any contents, and folders, FIFOs, huge files, loops and dangling links where
// files belong. Whatever it finds, the reading is a line status of 0, 1 or 255 and a percent of at
// most 100 or 255, a time left only on battery, a note that fits, the same at the next request
// (through the files held since), and nothing is left open.
//
// Input: a byte for the class folder itself, then entries: a kind byte, a name byte and, for a
// supply's folder, its attributes (count, then per attribute a name byte and its contents).
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/host/power_supply.h"
#include "platform/host/testing.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t MAX_ENTRIES = 24;
constexpr std::size_t MAX_ATTRIBUTES = 16;
constexpr std::size_t MAX_RAW_BYTES = 80;  // past the reader's bound for one attribute
constexpr off_t HUGE_FILE_BYTES = 1 << 20;
constexpr std::size_t LONG_NAME_UNITS = 200;  // a few such names overflow one read of the folder
constexpr std::uint8_t LONG_NAME = 0x80;      // in an entry's name byte

const char* const ENTRY_NAMES[] = {
    "BAT0",           "BAT1",    "AC",      "ADP1", "usb", "ucsi-source-psy-USBC000:001", "hidpp_battery_0",
    "axp20x-battery", ".hidden", "wireless"};
const char* const ATTRIBUTES[] = {"type",
                                  "scope",
                                  "online",
                                  "present",
                                  "status",
                                  "capacity",
                                  "energy_now",
                                  "energy_full",
                                  "charge_now",
                                  "charge_full",
                                  "voltage_now",
                                  "current_now",
                                  "uevent",
                                  "power_now",
                                  "time_to_empty_now",
                                  "time_to_full_now"};
const char* const VALUES[] = {"Battery",
                              "Mains",
                              "USB",
                              "USB_C",
                              "USB_PD",
                              "Wireless",
                              "UPS",
                              "Device",
                              "System",
                              "Unknown",
                              "Charging",
                              "Discharging",
                              "Full",
                              "Not charging",
                              "Battery\n",
                              " Mains ",
                              "0",
                              "1",
                              "2",
                              "3",
                              "5",
                              "50",
                              "66",
                              "100",
                              "101",
                              "255",
                              "-1",
                              "+7",
                              "007",
                              "1\n",
                              " 42\n",
                              "42abc",
                              "",
                              "\n",
                              "2147483647",
                              "2147483648",
                              "4294967296",
                              "9223372036854775807",
                              "9223372036854775808",
                              "99999999999999999999999",
                              "-500000",
                              "-2147483647",
                              "-2147483648",
                              "--5",
                              "-",
                              "10200000",
                              "40000000"};

template <typename T, std::size_t N>
const T& Pick(const T (&table)[N], std::uint8_t byte) {
    return table[byte % N];
}

const std::string& TreeRoot() {
    static const std::string root = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/tollwick-fuzz-XXXXXX";
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        return pattern;
    }();
    return root;
}

int RemoveBelowRoot(const char* path, const struct stat*, int, struct FTW* walk) {
    return walk->level == 0 ? 0 : remove(path);
}

// Empties the tree's folder, never following a link out of it.
void ClearTree() { nftw(TreeRoot().c_str(), RemoveBelowRoot, 16, FTW_DEPTH | FTW_PHYS); }

void RemoveTreeAtExit() {
    ClearTree();
    rmdir(TreeRoot().c_str());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        FUZZ_CHECK(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
}

class TreeBuilder {
public:
    TreeBuilder(FuzzInput& input, std::string root) : input_(input), root_(std::move(root)) {}

    // Makes the tree; returns the class folder to read.
    std::string Build() {
        mkdir((root_ + "/devices").c_str(), 0755);
        mkdir((root_ + "/values").c_str(), 0755);
        const std::string classDir = root_ + "/class";
        std::string entriesDir = classDir;
        switch (input_.Byte() % 8) {
            case 5: entriesDir = root_ + "/elsewhere"; break;  // the class folder is missing
            case 6:
                WriteFile(classDir, "Battery");
                entriesDir = root_ + "/elsewhere";
                break;
            case 7:
                entriesDir = root_ + "/real-class";
                symlink("real-class", classDir.c_str());
                break;
            default: break;
        }
        mkdir(entriesDir.c_str(), 0755);
        for (std::size_t index = 0; index < MAX_ENTRIES && !input_.Done(); ++index) {
            AddEntry(entriesDir, index);
        }
        return classDir;
    }

private:
    void AddEntry(const std::string& entriesDir, std::size_t index) {
        const std::uint8_t kind = input_.Byte();
        const std::uint8_t nameByte = input_.Byte();
        std::string name = Pick(ENTRY_NAMES, nameByte & ~LONG_NAME);
        if ((nameByte & LONG_NAME) != 0) {
            name.resize(LONG_NAME_UNITS, 'x');
        }
        name += "-" + std::to_string(index);
        const std::string entry = entriesDir + "/" + name;
        switch (kind % 8) {
            case 3:  // a supply's folder right in the class folder
                mkdir(entry.c_str(), 0755);
                AddAttributes(entry);
                break;
            case 4: WriteFile(entry, input_.Bytes(input_.Byte() % MAX_RAW_BYTES)); break;
            case 5: symlink("../devices/missing", entry.c_str()); break;
            case 6: symlink(name.c_str(), entry.c_str()); break;  // a loop
            case 7:  // a second link to a supply already made, or to nothing
                symlink(devices_.empty() ? "nowhere" : devices_[nameByte % devices_.size()].c_str(), entry.c_str());
                break;
            default: {  // as sysfs has it: a device folder, linked from the class folder
                const std::string device = root_ + "/devices/" + name;
                mkdir(device.c_str(), 0755);
                AddAttributes(device);
                devices_.push_back("../devices/" + name);
                symlink(devices_.back().c_str(), entry.c_str());
                break;
            }
        }
    }

    void AddAttributes(const std::string& folder) {
        const std::size_t count = input_.Byte() % MAX_ATTRIBUTES;
        for (std::size_t i = 0; i < count && !input_.Done(); ++i) {
            const std::string path = folder + "/" + Pick(ATTRIBUTES, input_.Byte());
            if (unlink(path.c_str()) != 0) {
                rmdir(path.c_str());  // the same attribute again: the later one holds
            }
            AddAttribute(path);
        }
    }

    void AddAttribute(const std::string& path) {
        const std::uint8_t kind = input_.Byte();
        switch (kind % 8) {
            case 3: WriteFile(path, input_.Bytes(input_.Byte() % MAX_RAW_BYTES)); break;
            case 4: mkdir(path.c_str(), 0755); break;
            case 5: mkfifo(path.c_str(), 0644); break;
            case 6: {  // a value followed by a megabyte of zeros
                WriteFile(path, Pick(VALUES, input_.Byte()));
                FUZZ_CHECK(truncate(path.c_str(), HUGE_FILE_BYTES) == 0);
                break;
            }
            case 7: {  // a link to a value kept elsewhere, or to nothing
                const std::uint8_t value = input_.Byte();
                const std::string target = "values/" + std::to_string(valueFiles_++);
                if ((value & 0x80) == 0) {
                    WriteFile(root_ + "/" + target, Pick(VALUES, value));
                }
                symlink((root_ + "/" + target).c_str(), path.c_str());
                break;
            }
            default: WriteFile(path, Pick(VALUES, input_.Byte())); break;
        }
    }

    FuzzInput& input_;
    const std::string root_;
    std::vector<std::string> devices_;  // relative to an entry in the class folder
    int valueFiles_ = 0;
};

bool SameStatus(const OsPowerStatus& a, const OsPowerStatus& b) {
    return a.ACLineStatus == b.ACLineStatus && a.BatteryFlag == b.BatteryFlag &&
           a.BatteryLifePercent == b.BatteryLifePercent && a.BatteryLifeTime == b.BatteryLifeTime &&
           a.BatteryFullLifeTime == b.BatteryFullLifeTime;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folders first, so that they outlive the handler that removes them.
    static const bool registered = (TreeRoot(), std::atexit(RemoveTreeAtExit) == 0);
    FUZZ_CHECK(registered);
    host::Reset();
    ClearTree();
    FuzzInput input(data, size);
    const std::string classDir = TreeBuilder(input, TreeRoot()).Build();

    const int descriptors = OpenDescriptors();
    host::SetPowerSupplyDir(classDir);
    OsPowerStatus first{};
    FUZZ_CHECK(OsGetSystemPowerStatusEx(&first, 1) == 1);
    FUZZ_CHECK(first.ACLineStatus == 0 || first.ACLineStatus == 1 || first.ACLineStatus == 255);
    FUZZ_CHECK(first.BatteryLifePercent <= 100 || first.BatteryLifePercent == 255);
    FUZZ_CHECK(first.ACLineStatus == 0 || first.BatteryLifeTime == host::detail::BATTERY_LIFE_UNKNOWN);
    FUZZ_CHECK(first.BatteryFullLifeTime == host::detail::BATTERY_LIFE_UNKNOWN);
    const std::u16string_view note = host::LastPowerNote();
    FUZZ_CHECK(note.size() < PowerNote::CAPACITY && note.find(u'\0') == std::u16string_view::npos);
    const std::u16string firstNote(note);
    // The next request reads through the files held since the first, the tree unchanged.
    OsPowerStatus next{};
    FUZZ_CHECK(OsGetSystemPowerStatusEx(&next, 1) == 1);
    FUZZ_CHECK(SameStatus(first, next));
    FUZZ_CHECK(host::LastPowerNote() == firstNote);
    // The service holds the tree's files open between requests; a reset lets go of every one.
    host::Reset();
    FUZZ_CHECK(OpenDescriptors() == descriptors);
    return 0;
}
