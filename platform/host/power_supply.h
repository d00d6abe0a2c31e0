// Internal to the host backend: the power status as the Linux power-supply class shows it.
#pragma once

#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <vector>

#include "platform/platform.h"

namespace host::detail {

// BatteryFlag values, as the platform defines them.
inline constexpr std::uint8_t BATTERY_FLAG_HIGH = 1;
inline constexpr std::uint8_t BATTERY_FLAG_LOW = 2;
inline constexpr std::uint8_t BATTERY_FLAG_CRITICAL = 4;
inline constexpr std::uint8_t BATTERY_FLAG_CHARGING = 8;
inline constexpr std::uint8_t BATTERY_FLAG_NO_BATTERY = 128;
inline constexpr std::uint8_t BATTERY_UNKNOWN = 255;  // flag, percent and line status alike
inline constexpr std::uint32_t BATTERY_LIFE_UNKNOWN = 0xFFFFFFFF;

// Reads the power-supply folder `dir` (one entry per supply, usually symbolic links to device
// folders) into a status record. What cannot be read or makes no sense counts as missing, and what
// cannot be told is reported as unknown (255). No folder at `dir` holds no supply. A reading fails,
// every byte unknown (255), when the folder cannot be listed or a file cannot be opened for want of
// descriptors or memory (EMFILE, ENFILE, ENOMEM): what it could not open might have told anything.
//
// ACLineStatus: 1 when an external supply (Mains, USB, USB_*, Wireless) is online (1 or 2) or a
// system battery is charging; 0 when a system battery is present and nothing is online; else 255.
// BatteryLifePercent: the charge of the system batteries (type Battery, scope not Device, present
// not 0), each from capacity, else energy_now/energy_full, else charge_now/charge_full, capped at
// 100. Several batteries are weighted by energy_full when every one of them has it, else by
// charge_full when every one has that (the two units do not mix), else counted alike: a battery
// known only by its capacity has no size to weigh it by. 255 when no battery tells its charge.
OsPowerStatus ReadPowerSupply(const char* dir);

// The reader behind the power status, kept from one request to the next so that a steady report
// costs what the kernel must do: the folder stays open, and a supply plugged in or removed is
// noticed by one fstat of it (a folder's stamps move with every entry linked, unlinked or renamed
// in it), the folder being listed again (two system calls) only when they moved; on sysfs, whose
// class folders are not reliably stamped, it is listed again on every report. Off sysfs each
// supply's folder stays open and is checked with one fstat to notice it deleted, or a file in it
// added, removed or replaced (sysfs never renames over an attribute, and a removed device's
// attributes fail to read); each attribute stays open
// and is read with one pread; an attribute found missing is not looked for again until the listing
// changes; the batteries' sizes are read only when there are several to weigh. A supply whose files
// vanish from under their descriptors (ENOENT, ESTALE, ENODEV, or a deleted folder) is opened
// afresh, or left out if it is gone. Once its buffers have grown to the folder, a read allocates
// nothing.
class PowerSupplyReader {
public:
    PowerSupplyReader() = default;
    PowerSupplyReader(const PowerSupplyReader&) = delete;
    PowerSupplyReader& operator=(const PowerSupplyReader&) = delete;
    // A moved reader holds the descriptors; the one it came from holds none. Assigning lets go of
    // the descriptors the reader held before.
    PowerSupplyReader(PowerSupplyReader&& other) noexcept { Take(other); }
    PowerSupplyReader& operator=(PowerSupplyReader&& other) noexcept;
    ~PowerSupplyReader() { Close(); }

    OsPowerStatus Read(const char* dir);
    // How many times the folder has been listed: what a report with nothing changed must not do.
    std::size_t Listings() const { return listings_; }
    // Lets go of every descriptor; the next read starts afresh.
    void Close();

    enum Attribute {
        TYPE,
        ONLINE,
        SCOPE,
        PRESENT,
        STATUS,
        CAPACITY,
        ENERGY_NOW,
        ENERGY_FULL,
        CHARGE_NOW,
        CHARGE_FULL,
        ATTRIBUTE_COUNT
    };
    struct Supply {
        char name[NAME_MAX + 1];
        int folder;                     // held to tell, by its link count, when the supply's folder is deleted
        struct timespec folderChanged;  // its status-change time when its files were opened
        int kind;                       // what its type says, once read; -1 before
        int files[ATTRIBUTE_COUNT];     // -1: not opened yet, or known to be missing (see `missing`)
        bool missing[ATTRIBUTE_COUNT];
        bool counted;  // a system battery that told its charge in this read, and that charge
        std::int64_t percent;
    };

private:
    void Take(PowerSupplyReader& other) noexcept;
    bool OpenFolder(const char* dir);
    bool ListingMayHaveChanged();
    bool ReadListing();
    void TakeListing();

    int folder_ = -1;
    char dir_[PATH_MAX] = {};
    std::vector<Supply> supplies_;  // as last listed, in listing order
    std::vector<char> listing_;     // the folder's records as last listed, and as listed now
    std::vector<char> fresh_;
    std::size_t listingLength_ = 0;
    std::size_t freshLength_ = 0;
    bool onSysfs_ = true;          // until the folder is known to be stamped as its entries change
    struct stat listedStamps_ {};  // the folder's stamps when it was last listed
    bool stampsTrusted_ = false;   // no change since may have left them as they were
    std::size_t listings_ = 0;
};

}  // namespace host::detail
