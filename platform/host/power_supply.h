// Internal to the host backend: the power status as the Linux power-supply class shows it.
#pragma once

#include <limits.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/battery_time.h"
#include "platform/host/power_supply_attribute.h"
#include "platform/platform.h"
#include "platform/power_note.h"

namespace host::detail {

// BatteryFlag values, as the platform defines them.
inline constexpr std::uint8_t BATTERY_FLAG_HIGH = 1;
inline constexpr std::uint8_t BATTERY_FLAG_LOW = 2;
inline constexpr std::uint8_t BATTERY_FLAG_CRITICAL = 4;
inline constexpr std::uint8_t BATTERY_FLAG_CHARGING = 8;
inline constexpr std::uint8_t BATTERY_FLAG_NO_BATTERY = 128;
inline constexpr std::uint8_t BATTERY_UNKNOWN = 255;  // flag, percent and line status alike
inline constexpr std::uint32_t BATTERY_LIFE_UNKNOWN = POWER_TIME_UNKNOWN;

// The most attribute files the reader keeps open from one report to the next, and never more than
// half the descriptors the process may open, nor one that leaves fewer than HELD_FILES_MARGIN free;
// it reads the rest by open, read and close. A laptop's supplies need a handful.
inline constexpr std::size_t MAX_HELD_FILES = 512;
inline constexpr int HELD_FILES_MARGIN = 8;

// The reader behind the power status, kept from one request to the next so that a steady report
// costs what the kernel must do.
// - The folder stays open and is listed at every report (an lseek and a getdents64). A listing
//   unlike the last (a supply plugged in, removed, or replaced by another of the same name, which
//   has another inode) finds every supply again; only then are their types and scopes read.
// - Up to MAX_HELD_FILES of the attributes read at every report stay open, each read with one
//   pread; the rest are opened, read and closed. A file is held only while at least
//   HELD_FILES_MARGIN descriptors stay free beside it (a new descriptor takes the lowest free
//   number, so its number tells how many are open below it), so that a reading finds a descriptor
//   for the files it opens afresh, and the rest of the program for its own, however many were
//   open before. An attribute found missing is not looked for again until the supplies are found
//   again. The batteries' sizes are read only when there are several to weigh, or one to fill.
// - On sysfs a held file is always current: sysfs never renames over an attribute, and a removed
//   device's attributes fail to read (ENODEV), when the supply is found afresh or left out.
//   Elsewhere a file can be replaced under its descriptor, so an inotify watch on the folder and
//   on each supply's folder tells of any entry made, removed or renamed there, and the next report
//   starts afresh; a supply whose folder cannot be watched has no file held.
// - After a reading that failed for want of descriptors it lets go of every descriptor and makes
//   no attempt at the next report; after each further failure it waits twice as many, up to
//   MAX_READINGS_SKIPPED.
// Once its buffers have grown to the folder, a read allocates nothing.
class PowerSupplyReader {
public:
    // Reads the power-supply folder `dir` (one entry per supply, usually symbolic links to
    // device folders) into a status record. What cannot be read or makes no sense counts as
    // missing, and what cannot be told is unknown (255). No folder at `dir` holds no supply. A
    // reading fails, every byte unknown, when the folder cannot be listed or a file cannot be
    // opened for want of descriptors or memory (EMFILE, ENFILE, ENOMEM): what it could not open
    // might have told anything.
    // ACLineStatus: 1 when an external supply (Mains, USB, USB_*, Wireless) is online (1 or 2) or
    // a system battery is charging; 0 when a system battery is present and nothing is online;
    // else 255. BatteryLifePercent: the charge of the system batteries (type Battery, scope not
    // Device, present not 0), each from capacity, else energy_now/energy_full, else
    // charge_now/charge_full, capped at 100. Several batteries are weighted by energy_full when
    // every one of them has it, else by charge_full when every one has that (the two units do not
    // mix), else counted alike: a battery known only by its capacity has no size to weigh it by.
    // 255 when no battery tells its charge.
    // BatteryLifeTime: on battery (line status 0), the seconds the system batteries have left:
    // time_to_empty_now of a battery alone, else energy_now over power_now, else charge_now over
    // current_now, several batteries summed (what they hold over what they draw together), the
    // rate averaged over the last few readings (RateAverage). A rate below 0 counts by its
    // magnitude (some drivers sign a discharge). Unknown (BATTERY_LIFE_UNKNOWN) on external power,
    // or when a battery that is discharging tells no rate, or the rate is 0.
    // BatteryFullLifeTime, a full battery's life, is not told: unknown.
    OsPowerStatus Read(const char* dir);
    // The seconds to a full charge at the last reading, while on external power and a battery
    // charges: time_to_full_now, else (energy_full - energy_now) over power_now, else the same in
    // charge, of the charging batteries; BATTERY_LIFE_UNKNOWN when it charges at no rate, a rate
    // below 0 (the wrong sign for charging), or when nothing charges (a full battery).
    std::uint32_t SecondsToFull() const { return secondsToFull_; }
    // How many times the folder has been listed: once for every report that tried to read it.
    std::size_t Listings() const { return listings_; }

    static constexpr int MAX_READINGS_SKIPPED = 8;

    enum Attribute {
        TYPE,  // read when the supply is found, as SCOPE is; the others at every report
        SCOPE,
        ONLINE,
        PRESENT,
        STATUS,
        CAPACITY,
        ENERGY_NOW,
        ENERGY_FULL,
        CHARGE_NOW,
        CHARGE_FULL,
        POWER_NOW,
        CURRENT_NOW,
        TIME_TO_EMPTY_NOW,
        TIME_TO_FULL_NOW,
        ATTRIBUTE_COUNT
    };
    enum Kind { SYSTEM_BATTERY, EXTERNAL, OTHER };
    struct Supply {
        char name[NAME_MAX + 1];
        Kind kind;      // from its type and scope
        bool holdable;  // a change to its files is noticed: they may be held
        Descriptor files[ATTRIBUTE_COUNT];
        bool missing[ATTRIBUTE_COUNT];
        bool counted;  // a system battery that told its charge in this read, and that charge
        std::int64_t percent;
    };

private:
    friend class SupplyFiles;
    enum class Outcome { Listed, NoFolder, Failed, ShortOfResources };
    Outcome Refresh();
    bool OpenFolder();
    bool WatchFired();
    bool ReadListing();
    void Find(Supply& supply);
    void LetGo();

    std::string dir_;
    Descriptor folder_;
    bool onSysfs_ = false;
    Descriptor watch_;              // off sysfs: inotify on the folder and each supply's folder
    std::vector<Supply> supplies_;  // as listed in listed_, in listing order
    std::vector<char> listed_;      // the folder's records the supplies were found in
    std::vector<char> listing_;     // the folder's records as listed now
    std::size_t listingLength_ = 0;
    std::size_t held_ = 0;             // files opened to be held since the supplies were found
    std::size_t holdLimit_ = 0;        // how many may be, set when the supplies are found
    std::size_t descriptorLimit_ = 0;  // the process's descriptor limit then
    bool shortOfResources_ = false;    // in this reading
    int readingsToSkip_ = 0;
    int skipAfterShortage_ = 1;
    std::size_t listings_ = 0;
    RateAverage average_;
    std::uint32_t secondsToFull_ = BATTERY_LIFE_UNKNOWN;
};

}  // namespace host::detail
