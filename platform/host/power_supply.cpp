// The reader of the Linux power-supply class, holding its descriptors from one request to the
// next (see PowerSupplyReader).
#include "platform/host/power_supply.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace host::detail {

using R = PowerSupplyReader;

namespace {

// How many descriptors the process may open: the numbers below this are the ones it can have.
std::size_t DescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return SIZE_MAX;
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

constexpr const char* ATTRIBUTE_NAMES[R::ATTRIBUTE_COUNT] = {
    "type",        "scope",      "online",      "present",   "status",      "capacity",          "energy_now",
    "energy_full", "charge_now", "charge_full", "power_now", "current_now", "time_to_empty_now", "time_to_full_now"};

// A watch with these sees any entry made, removed or renamed in a folder, and the folder go.
constexpr std::uint32_t ENTRY_CHANGES =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool OutOfResources(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

constexpr OsPowerStatus FAILED_READING{BATTERY_UNKNOWN,      BATTERY_UNKNOWN,     BATTERY_UNKNOWN, 0,
                                       BATTERY_LIFE_UNKNOWN, BATTERY_LIFE_UNKNOWN};

// A listing's records hold at most this much each: the header and the longest name, aligned.
constexpr std::size_t LONGEST_RECORD = (offsetof(struct dirent64, d_name) + NAME_MAX + 1 + 7) / 8 * 8;
constexpr std::size_t FIRST_LISTING_BYTES = 8192;

// The sums from which the batteries' combined charge is taken: counted alike, or weighed by a size.
struct Weighing {
    bool everyOne = true;  // every battery counted has the size
    std::int64_t weighted = 0;
    std::int64_t total = 0;
};
struct Survey {
    bool externalOnline = false;
    bool batteryPresent = false;
    bool charging = false;
    Weighing alike, byEnergy, byCharge;
    TimeSums toEmpty;  // of the batteries not charging
    TimeSums toFull;   // of those charging
};

// Weighted mean, rounded to the nearest percent; 255 when no battery told its charge.
std::uint8_t CombinedPercent(const Survey& survey) {
    if (survey.alike.total <= 1) {  // nothing to weigh a battery against
        return survey.alike.total == 0 ? BATTERY_UNKNOWN : static_cast<std::uint8_t>(survey.alike.weighted);
    }
    const Weighing& by = survey.byEnergy.everyOne   ? survey.byEnergy
                         : survey.byCharge.everyOne ? survey.byCharge
                                                    : survey.alike;
    return static_cast<std::uint8_t>((by.weighted + by.total / 2) / by.total);
}

std::uint8_t BatteryFlagFor(bool batteryPresent, bool charging, std::uint8_t percent) {
    if (!batteryPresent) {
        return BATTERY_FLAG_NO_BATTERY;
    }
    std::uint8_t flag = charging ? BATTERY_FLAG_CHARGING : 0;
    if (percent == BATTERY_UNKNOWN) {
        return charging ? flag : BATTERY_UNKNOWN;
    }
    if (percent > 66) {
        flag |= BATTERY_FLAG_HIGH;
    } else if (percent < 33) {
        flag |= BATTERY_FLAG_LOW;
    }
    if (percent < 5) {
        flag |= BATTERY_FLAG_CRITICAL;
    }
    return flag;
}

OsPowerStatus StatusFrom(const Survey& survey) {
    OsPowerStatus status = FAILED_READING;
    if (survey.externalOnline || survey.charging) {
        status.ACLineStatus = 1;
    } else if (survey.batteryPresent) {
        status.ACLineStatus = 0;
    }
    status.BatteryLifePercent = CombinedPercent(survey);
    status.BatteryFlag = BatteryFlagFor(survey.batteryPresent, survey.charging, status.BatteryLifePercent);
    return status;
}

// Calls visit(name) for each entry of a getdents64 listing but the folder and its parent (and
// other names that start with a dot), in listing order.
template <typename Visit>
void ForEachEntry(const std::vector<char>& listing, Visit visit) {
    const std::size_t length = listing.size();
    for (std::size_t at = 0; at < length;) {
        unsigned short recordLength = 0;
        std::memcpy(&recordLength, listing.data() + at + offsetof(struct dirent64, d_reclen), sizeof recordLength);
        const std::size_t end = recordLength == 0 ? length : std::min(length, at + recordLength);
        const char* name = listing.data() + at + offsetof(struct dirent64, d_name);
        const std::size_t nameLength =
            strnlen(name, std::min<std::size_t>(end - (name - listing.data()), NAME_MAX + 1));
        at = end;
        if (name[0] != '.' && nameLength <= NAME_MAX) {
            visit(std::string_view(name, nameLength));
        }
    }
}

}  // namespace

// One supply's attributes, through its held descriptors or opened for the moment. `vanished` is set
// once any of them is gone from under its descriptor: what was read of the supply then is not to
// be trusted.
class SupplyFiles {
public:
    SupplyFiles(R& reader, R::Supply& supply) : reader_(reader), supply_(supply) {}
    bool vanished = false;

    bool Text(R::Attribute attribute, AttributeText* text) {
        if (supply_.missing[attribute] || reader_.shortOfResources_) {
            return false;  // once short, nothing more is tried in this reading
        }
        Descriptor& held = supply_.files[attribute];
        Descriptor opened;
        if (!held) {
            opened = OpenAttribute(reader_.folder_.Get(), supply_.name, ATTRIBUTE_NAMES[attribute]);
            if (!opened) {
                // Out of descriptors or memory says nothing of the file: the reading fails.
                (OutOfResources(errno) ? reader_.shortOfResources_ : supply_.missing[attribute]) = true;
                return false;
            }
            const bool readAtEveryReport = attribute != R::TYPE && attribute != R::SCOPE;
            if (readAtEveryReport && supply_.holdable && reader_.held_ < reader_.holdLimit_ &&
                LeavesEnoughFree(opened.Get())) {
                ++reader_.held_;
                held = std::move(opened);
            }
        }
        const AttributeRead result = ReadOpenAttribute(held ? held.Get() : opened.Get(), text);
        vanished = vanished || result == AttributeRead::Vanished;
        return result == AttributeRead::Read;
    }
    bool Is(R::Attribute attribute, const char* word) {
        AttributeText text;
        return Text(attribute, &text) && TextIs(text, word);
    }
    bool Number(R::Attribute attribute, std::int64_t* value) {
        AttributeText text;
        return Text(attribute, &text) && ParseNumber(text, value);
    }
    bool SignedNumber(R::Attribute attribute, std::int64_t* value) {
        AttributeText text;
        return Text(attribute, &text) && ParseSignedNumber(text, value);
    }

    // What the battery tells of its time to full while it charges, else of its time left: the
    // driver's own seconds, and its amount and rate in energy and, where energy gives no time, in
    // charge. `discharging`: its status says so, and then it must tell a rate; a battery at rest
    // (full, not charging) drains at the rate it tells, or none.
    BatteryTime Time(bool charging, bool discharging) {
        BatteryTime time;
        std::int64_t seconds = 0;
        if (Number(charging ? R::TIME_TO_FULL_NOW : R::TIME_TO_EMPTY_NOW, &seconds)) {
            time.reported = seconds;
        }
        time.energy = FlowOf(R::ENERGY_NOW, R::ENERGY_FULL, R::POWER_NOW, charging, discharging);
        if (time.energy.state == Flow::Missing) {
            time.charge = FlowOf(R::CHARGE_NOW, R::CHARGE_FULL, R::CURRENT_NOW, charging, discharging);
        }
        return time;
    }

    // The battery's charge, from capacity, else energy, else charge, capped at 100; false when it
    // tells none.
    bool BatteryPercent(std::int64_t* percent) {
        std::int64_t now = 0;
        std::int64_t full = 0;
        const auto ratio = [&](R::Attribute nowAttribute, R::Attribute fullAttribute) {
            return Number(nowAttribute, &now) && Number(fullAttribute, &full) && full > 0;
        };
        if (!Number(R::CAPACITY, percent)) {
            if (!ratio(R::ENERGY_NOW, R::ENERGY_FULL) && !ratio(R::CHARGE_NOW, R::CHARGE_FULL)) {
                return false;
            }
            *percent = now * 100 / full;
        }
        *percent = std::min<std::int64_t>(*percent, 100);
        return true;
    }

    // Adds the battery's charge weighed by its size `full`, or marks the size missing.
    void Weigh(R::Attribute full, std::int64_t percent, Weighing* weighing) {
        std::int64_t size = 0;
        if (Number(full, &size) && size > 0 && !vanished) {
            weighing->weighted += percent * size;
            weighing->total += size;
        } else {
            weighing->everyOne = false;
        }
    }

private:
    // Whether holding the descriptor `fd` leaves HELD_FILES_MARGIN free: every number below it is
    // taken, since a new descriptor takes the lowest free one.
    bool LeavesEnoughFree(int fd) const {
        return static_cast<std::size_t>(fd) + 1 + HELD_FILES_MARGIN <= reader_.descriptorLimit_;
    }

    // The amount left to drain (now), or to fill (full - now), and the rate, in one unit. The rate
    // first: a battery in use that tells none has nothing more to read.
    Flow FlowOf(R::Attribute nowAttribute, R::Attribute fullAttribute, R::Attribute rateAttribute, bool charging,
                bool discharging) {
        Flow flow;
        std::int64_t now = 0;
        std::int64_t full = 0;
        std::int64_t rate = 0;
        const bool hasRate = SignedNumber(rateAttribute, &rate);
        if ((!hasRate && (charging || discharging)) || !Number(nowAttribute, &now) ||
            (charging && !Number(fullAttribute, &full))) {
            return flow;
        }
        if (charging && rate < 0) {
            flow.state = Flow::WrongSign;  // a driver that signs its rates says it is discharging
            return flow;
        }
        flow.state = Flow::Known;
        flow.amount = charging ? std::max<std::int64_t>(full - now, 0) : now;
        flow.rate = rate < 0 ? -rate : rate;
        return flow;
    }

    R& reader_;
    R::Supply& supply_;
};

namespace {

// Adds what one supply tells, but for the batteries' sizes; false, adding nothing, when its files
// vanished meanwhile.
bool SurveySupply(R& reader, R::Supply& supply, Survey* survey) {
    supply.counted = false;
    SupplyFiles files(reader, supply);
    bool externalOnline = false;
    bool batteryPresent = false;
    bool charging = false;
    BatteryTime time;
    std::int64_t number = 0;
    if (supply.kind == R::EXTERNAL) {
        externalOnline = files.Number(R::ONLINE, &number) && (number == 1 || number == 2);
    } else if (supply.kind == R::SYSTEM_BATTERY && !(files.Number(R::PRESENT, &number) && number == 0)) {
        batteryPresent = true;  // not an empty battery slot
        AttributeText status;
        const bool hasStatus = files.Text(R::STATUS, &status);
        charging = hasStatus && TextIs(status, "Charging");
        supply.counted = files.BatteryPercent(&supply.percent);
        time = files.Time(charging, hasStatus && TextIs(status, "Discharging"));
    }
    if (files.vanished) {
        supply.counted = false;
        return false;
    }
    if (batteryPresent) {
        (charging ? survey->toFull : survey->toEmpty).Add(time);
    }
    survey->externalOnline = survey->externalOnline || externalOnline;
    survey->batteryPresent = survey->batteryPresent || batteryPresent;
    survey->charging = survey->charging || charging;
    if (supply.counted) {
        survey->alike.weighted += supply.percent;
        ++survey->alike.total;
    }
    return true;
}

// The supply's files let go of, and every attribute to be looked for again.
void Forget(R::Supply& supply) {
    for (Descriptor& file : supply.files) {
        file = {};
    }
    std::fill(std::begin(supply.missing), std::end(supply.missing), false);
}

}  // namespace

void PowerSupplyReader::LetGo() {
    supplies_.clear();
    listed_.clear();
    watch_ = {};
    folder_ = {};
}

// Opens the folder and, off sysfs, watches it. The watch is kept until the reader lets go of
// everything: closing one costs the kernel a grace period of several milliseconds.
bool PowerSupplyReader::OpenFolder() {
    folder_ = Descriptor(open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!folder_) {
        return false;
    }
    struct statfs filesystem = {};
    onSysfs_ = fstatfs(folder_.Get(), &filesystem) == 0 && filesystem.f_type == SYSFS_MAGIC;
    if (!onSysfs_ && !watch_) {
        watch_ = Descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    }
    if (watch_ && inotify_add_watch(watch_.Get(), dir_.c_str(), ENTRY_CHANGES) < 0) {
        watch_ = {};
    }
    return true;
}

// Whether the watch saw anything change since the supplies were found; takes what it saw.
bool PowerSupplyReader::WatchFired() {
    bool fired = false;
    alignas(inotify_event) char events[4096];
    while (watch_ && read(watch_.Get(), events, sizeof events) > 0) {
        fired = true;
    }
    return fired;
}

// The whole listing into listing_, from its start: one lseek and, for any folder whose listing fits
// the buffer with room for one more record, one getdents64 (a listing ends only where the next
// record would not fit, so room left over means it is complete).
bool PowerSupplyReader::ReadListing() {
    if (listing_.size() < FIRST_LISTING_BYTES) {
        listing_.resize(FIRST_LISTING_BYTES);
    }
    if (lseek(folder_.Get(), 0, SEEK_SET) != 0) {
        return false;
    }
    listingLength_ = 0;
    ++listings_;
    for (;;) {
        if (listing_.size() - listingLength_ < LONGEST_RECORD) {
            listing_.resize(listing_.size() * 2);
        }
        const ssize_t got =
            getdents64(folder_.Get(), listing_.data() + listingLength_, listing_.size() - listingLength_);
        if (got < 0) {
            return false;
        }
        listingLength_ += static_cast<std::size_t>(got);
        if (got == 0 || listing_.size() - listingLength_ >= LONGEST_RECORD) {
            return true;
        }
    }
}

// What the supply is, from its type and scope; off sysfs its folder is watched first.
void PowerSupplyReader::Find(Supply& supply) {
    Forget(supply);
    supply.holdable = onSysfs_;
    if (watch_) {
        char path[PATH_MAX + NAME_MAX + 2];
        std::snprintf(path, sizeof path, "%s/%s", dir_.c_str(), supply.name);
        supply.holdable = inotify_add_watch(watch_.Get(), path, ENTRY_CHANGES) >= 0;
    }
    SupplyFiles files(*this, supply);
    AttributeText text;
    supply.kind = OTHER;
    if (!files.Text(TYPE, &text)) {
        return;
    }
    const std::string_view type(text.bytes, text.length);
    if (type == "Battery") {
        // A peripheral's battery (a mouse's) is not the system's.
        supply.kind = files.Is(SCOPE, "Device") ? OTHER : SYSTEM_BATTERY;
    } else if (type == "Mains" || type == "USB" || type.starts_with("USB_") || type == "Wireless") {
        supply.kind = EXTERNAL;
    }
}

// Brings the supplies up to date with the folder: when it lists as last time, they are as they
// were; else every one is found again. A folder removed since the last report fails to list
// (ENOENT): then it is opened again by its name, once.
PowerSupplyReader::Outcome PowerSupplyReader::Refresh() {
    if (WatchFired()) {
        // Afresh, from the folder's name on.
        folder_ = {};
        supplies_.clear();
        listed_.clear();
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!folder_ && !OpenFolder()) {
            break;
        }
        if (!ReadListing()) {
            const int error = errno;
            LetGo();
            errno = error;
            continue;
        }
        if (listingLength_ != listed_.size() || std::memcmp(listing_.data(), listed_.data(), listingLength_) != 0) {
            listed_.assign(listing_.begin(), listing_.begin() + static_cast<std::ptrdiff_t>(listingLength_));
            supplies_.clear();
            held_ = 0;
            descriptorLimit_ = DescriptorLimit();
            holdLimit_ = std::min(MAX_HELD_FILES, descriptorLimit_ / 2);
            ForEachEntry(listed_, [&](std::string_view name) {
                Supply& supply = supplies_.emplace_back();
                name.copy(supply.name, name.size());
                supply.name[name.size()] = '\0';
                Find(supply);
            });
        }
        return Outcome::Listed;
    }
    if (OutOfResources(errno)) {
        return Outcome::ShortOfResources;
    }
    return errno == ENOENT || errno == ENOTDIR ? Outcome::NoFolder : Outcome::Failed;
}

OsPowerStatus PowerSupplyReader::Read(const char* dir) {
    if (dir_ != dir) {
        LetGo();
        average_.Clear();
        dir_ = dir;
    }
    secondsToFull_ = BATTERY_LIFE_UNKNOWN;
    if (readingsToSkip_ > 0) {
        --readingsToSkip_;
        return FAILED_READING;
    }
    shortOfResources_ = false;
    Survey survey;
    const Outcome outcome = Refresh();
    if (outcome == Outcome::Listed) {
        for (Supply& supply : supplies_) {
            if (!SurveySupply(*this, supply, &survey)) {
                // Its files went from under their descriptors: opened afresh by name, or, if that
                // fails too, left out of this report.
                Find(supply);
                if (!SurveySupply(*this, supply, &survey)) {
                    Forget(supply);
                }
            }
        }
        // The sizes matter only to weigh batteries against each other: one alone is what it says.
        for (Supply& supply : supplies_) {
            if (supply.counted && survey.alike.total > 1) {
                SupplyFiles files(*this, supply);
                files.Weigh(ENERGY_FULL, supply.percent, &survey.byEnergy);
                files.Weigh(CHARGE_FULL, supply.percent, &survey.byCharge);
            }
        }
    }
    // What could not be opened for want of descriptors might have told anything: the reading
    // fails, and the next ones make no attempt.
    if (outcome == Outcome::ShortOfResources || shortOfResources_) {
        LetGo();
        average_.Clear();
        readingsToSkip_ = skipAfterShortage_;
        skipAfterShortage_ = std::min(skipAfterShortage_ * 2, MAX_READINGS_SKIPPED);
        return FAILED_READING;
    }
    skipAfterShortage_ = 1;
    if (outcome == Outcome::Failed) {
        average_.Clear();
        return FAILED_READING;
    }
    OsPowerStatus status = StatusFrom(survey);  // no folder: no supply
    // One time at a time: left on battery, to full on external power.
    if (status.ACLineStatus == 0) {
        status.BatteryLifeTime = SecondsOf(survey.toEmpty, Direction::ToEmpty, &average_);
    } else if (status.ACLineStatus == 1 && survey.charging) {
        secondsToFull_ = SecondsOf(survey.toFull, Direction::ToFull, &average_);
    } else {
        average_.Clear();
    }
    return status;
}

}  // namespace host::detail
