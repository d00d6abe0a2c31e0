// The reader of the Linux power-supply class, holding its descriptors from one request to the
// next (see PowerSupplyReader).
#include "platform/host/power_supply.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/host/power_supply_attribute.h"

namespace host::detail {
namespace {

enum SupplyKind { BATTERY, EXTERNAL, OTHER };
using Supply = PowerSupplyReader::Supply;

constexpr const char* ATTRIBUTE_NAMES[PowerSupplyReader::ATTRIBUTE_COUNT] = {
    "type",     "online",     "scope",       "present",    "status",
    "capacity", "energy_now", "energy_full", "charge_now", "charge_full"};

bool OutOfResources(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

// What a reading that failed tells: nothing.
constexpr OsPowerStatus FAILED_READING{BATTERY_UNKNOWN,      BATTERY_UNKNOWN,     BATTERY_UNKNOWN, 0,
                                       BATTERY_LIFE_UNKNOWN, BATTERY_LIFE_UNKNOWN};

// One supply's attributes through its held descriptors. `vanished` is set once any of them is gone
// from under its descriptor: what was read of the supply then is not to be trusted.
class SupplyFiles {
public:
    SupplyFiles(int folder, Supply& supply) : folder_(folder), supply_(supply) {}
    bool vanished = false;
    bool shortOfResources = false;

    bool Text(PowerSupplyReader::Attribute attribute, AttributeText* text) {
        if (supply_.missing[attribute]) {
            return false;
        }
        int& file = supply_.files[attribute];
        if (file < 0) {
            file = OpenAttribute(folder_, supply_.name, ATTRIBUTE_NAMES[attribute]);
            if (file < 0) {
                // Out of descriptors or memory says nothing of the file: it is tried again.
                if (OutOfResources(errno)) {
                    shortOfResources = true;
                } else {
                    supply_.missing[attribute] = true;
                }
                return false;
            }
        }
        const AttributeRead result = ReadOpenAttribute(file, text);
        vanished = vanished || result == AttributeRead::Vanished;
        return result == AttributeRead::Read;
    }
    bool Is(PowerSupplyReader::Attribute attribute, const char* word) {
        AttributeText text;
        return Text(attribute, &text) && TextIs(text, word);
    }
    bool Number(PowerSupplyReader::Attribute attribute, std::int64_t* value) {
        AttributeText text;
        return Text(attribute, &text) && ParseNumber(text, value);
    }

private:
    int folder_;
    Supply& supply_;
};

SupplyKind KindOf(SupplyFiles& files) {
    AttributeText text;
    if (!files.Text(PowerSupplyReader::TYPE, &text)) {
        return OTHER;
    }
    const std::string_view type(text.bytes, text.length);
    if (type == "Battery") {
        return BATTERY;
    }
    if (type == "Mains" || type == "USB" || type.starts_with("USB_") || type == "Wireless") {
        return EXTERNAL;
    }
    return OTHER;
}

// now/full as a whole percent, truncated; false when either is unreadable or full is 0.
bool RatioPercent(SupplyFiles& files, PowerSupplyReader::Attribute now, PowerSupplyReader::Attribute full,
                  std::int64_t* percent) {
    std::int64_t nowValue = 0;
    std::int64_t fullValue = 0;
    if (!files.Number(now, &nowValue) || !files.Number(full, &fullValue) || fullValue == 0) {
        return false;
    }
    *percent = nowValue * 100 / fullValue;
    return true;
}

// The sums from which the batteries' combined charge is taken, in each of the three weightings.
struct ChargeSums {
    int batteries = 0;
    std::int64_t percentSum = 0;
    bool allHaveEnergy = true;
    std::int64_t energyWeighted = 0;
    std::int64_t energyTotal = 0;
    bool allHaveCharge = true;
    std::int64_t chargeWeighted = 0;
    std::int64_t chargeTotal = 0;
};

// The battery's charge, from capacity, else energy, else charge; false when it tells none.
bool BatteryPercent(SupplyFiles& files, std::int64_t* percent) {
    using R = PowerSupplyReader;
    if (!files.Number(R::CAPACITY, percent) && !RatioPercent(files, R::ENERGY_NOW, R::ENERGY_FULL, percent) &&
        !RatioPercent(files, R::CHARGE_NOW, R::CHARGE_FULL, percent)) {
        return false;
    }
    if (*percent > 100) {
        *percent = 100;
    }
    return true;
}

// A counted battery's size in both units, for weighing it against the others.
void AddWeights(SupplyFiles& files, std::int64_t percent, ChargeSums* sums) {
    std::int64_t full = 0;
    if (files.Number(PowerSupplyReader::ENERGY_FULL, &full) && full > 0 && !files.vanished) {
        sums->energyWeighted += percent * full;
        sums->energyTotal += full;
    } else {
        sums->allHaveEnergy = false;
    }
    if (files.Number(PowerSupplyReader::CHARGE_FULL, &full) && full > 0 && !files.vanished) {
        sums->chargeWeighted += percent * full;
        sums->chargeTotal += full;
    } else {
        sums->allHaveCharge = false;
    }
}

// Weighted mean, rounded to the nearest percent; 255 when no battery told its charge.
std::uint8_t CombinedPercent(const ChargeSums& sums) {
    std::int64_t weighted = sums.percentSum;
    std::int64_t total = sums.batteries;
    if (sums.batteries == 0) {
        return BATTERY_UNKNOWN;
    }
    if (sums.batteries == 1) {
        return static_cast<std::uint8_t>(sums.percentSum);  // nothing to weigh it against
    }
    if (sums.allHaveEnergy) {
        weighted = sums.energyWeighted;
        total = sums.energyTotal;
    } else if (sums.allHaveCharge) {
        weighted = sums.chargeWeighted;
        total = sums.chargeTotal;
    }
    return static_cast<std::uint8_t>((weighted + total / 2) / total);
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

// What the supplies seen so far tell.
struct Survey {
    bool externalOnline = false;
    bool batteryPresent = false;
    bool charging = false;
    bool shortOfResources = false;  // a file could not be opened for want of descriptors or memory
    ChargeSums sums;
};

void CloseFiles(Supply& supply) {
    for (int& file : supply.files) {
        if (file >= 0) {
            close(file);
        }
        file = -1;
    }
    std::fill(std::begin(supply.missing), std::end(supply.missing), false);
    supply.kind = -1;
}

// Whether the supply's folder is still the one its descriptors were opened in: opens it the first
// time; false once it has been deleted. A file added, removed or renamed in it changes the
// folder's status-change time: then its files are opened afresh by name.
bool StillThere(int folder, Supply& supply, bool checkFolder) {
    struct stat info {};
    if (supply.folder < 0) {
        supply.folder = openat(folder, supply.name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (checkFolder && supply.folder >= 0 && fstat(supply.folder, &info) == 0) {
            supply.folderChanged = info.st_ctim;
        }
        return true;
    }
    if (!checkFolder) {
        return true;
    }
    if (fstat(supply.folder, &info) != 0 || info.st_nlink == 0) {
        return false;
    }
    if (info.st_ctim.tv_sec != supply.folderChanged.tv_sec || info.st_ctim.tv_nsec != supply.folderChanged.tv_nsec) {
        CloseFiles(supply);
        supply.folderChanged = info.st_ctim;
    }
    return true;
}

// Adds what one supply tells, but for the batteries' sizes; false, adding nothing, when its files
// vanished meanwhile.
bool SurveySupply(int folder, Supply& supply, bool checkFolder, Survey* survey) {
    supply.counted = false;
    if (supply.kind == OTHER) {
        return true;  // not a supply of power: nothing to read until the listing changes
    }
    if (!StillThere(folder, supply, checkFolder)) {
        return false;
    }
    // One that cannot be opened is no supply, unless that was for want of resources.
    if (supply.folder < 0) {
        const bool shortOfResources = OutOfResources(errno);
        supply.kind = shortOfResources ? -1 : OTHER;
        survey->shortOfResources = survey->shortOfResources || shortOfResources;
        return true;
    }
    SupplyFiles files(folder, supply);
    if (supply.kind < 0) {
        const int kind = KindOf(files);
        supply.kind = files.shortOfResources ? -1 : kind;
    }
    bool externalOnline = false;
    bool batteryPresent = false;
    bool charging = false;
    std::int64_t number = 0;
    switch (supply.kind) {
        case EXTERNAL:
            externalOnline = files.Number(PowerSupplyReader::ONLINE, &number) && (number == 1 || number == 2);
            break;
        case BATTERY:
            if (files.Is(PowerSupplyReader::SCOPE, "Device") ||
                (files.Number(PowerSupplyReader::PRESENT, &number) && number == 0)) {
                break;  // a peripheral's battery, or an empty battery slot
            }
            batteryPresent = true;
            charging = files.Is(PowerSupplyReader::STATUS, "Charging");
            supply.counted = BatteryPercent(files, &supply.percent);
            break;
        default: break;
    }
    survey->shortOfResources = survey->shortOfResources || files.shortOfResources;
    if (files.vanished) {
        supply.counted = false;
        return false;
    }
    survey->externalOnline = survey->externalOnline || externalOnline;
    survey->batteryPresent = survey->batteryPresent || batteryPresent;
    survey->charging = survey->charging || charging;
    if (supply.counted) {
        ++survey->sums.batteries;
        survey->sums.percentSum += supply.percent;
    }
    return true;
}

void CloseSupply(Supply& supply) {
    if (supply.folder >= 0) {
        close(supply.folder);
    }
    supply.folder = -1;
    CloseFiles(supply);
}

OsPowerStatus StatusFrom(const Survey& survey) {
    OsPowerStatus status = FAILED_READING;
    if (survey.externalOnline || survey.charging) {
        status.ACLineStatus = 1;
    } else if (survey.batteryPresent) {
        status.ACLineStatus = 0;
    }
    status.BatteryLifePercent = CombinedPercent(survey.sums);
    status.BatteryFlag = BatteryFlagFor(survey.batteryPresent, survey.charging, status.BatteryLifePercent);
    return status;
}

// A listing's records hold at most this much each: the header and the longest name, aligned.
constexpr std::size_t LONGEST_RECORD = (offsetof(struct dirent64, d_name) + NAME_MAX + 1 + 7) / 8 * 8;
constexpr std::size_t FIRST_LISTING_BYTES = 8192;

}  // namespace

OsPowerStatus ReadPowerSupply(const char* dir) {
    PowerSupplyReader reader;
    return reader.Read(dir);
}

bool PowerSupplyReader::OpenFolder(const char* dir) {
    const std::size_t length = std::strlen(dir);
    if (length >= sizeof dir_) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(dir_, dir, length + 1);
    folder_ = open(dir, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folder_ < 0) {
        return false;
    }
    struct statfs filesystem {};
    onSysfs_ = fstatfs(folder_, &filesystem) != 0 || filesystem.f_type == SYSFS_MAGIC;
    stampsTrusted_ = false;
    return true;
}

// Off sysfs, one fstat tells whether the folder may list differently from its last listing; its
// stamps are kept for the next report, when it is listed again now. A stamp taken within the
// filesystem clock's last step could stay as it is through a change in that same step, so such
// stamps are not trusted: the next report lists the folder again, and takes them anew.
bool PowerSupplyReader::ListingMayHaveChanged() {
    if (onSysfs_) {
        return true;
    }
    struct stat now {};
    if (fstat(folder_, &now) != 0) {
        stampsTrusted_ = false;
        return true;  // the listing tells why
    }
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    const struct stat& last = listedStamps_;
    if (stampsTrusted_ && now.st_nlink > 0 && now.st_ino == last.st_ino && now.st_dev == last.st_dev &&
        now.st_size == last.st_size && now.st_nlink == last.st_nlink && same(now.st_mtim, last.st_mtim) &&
        same(now.st_ctim, last.st_ctim)) {
        return false;
    }
    listedStamps_ = now;
    timespec clock{};
    timespec step{};
    clock_gettime(CLOCK_REALTIME_COARSE, &clock);
    clock_getres(CLOCK_REALTIME_COARSE, &step);
    const auto nanos = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    stampsTrusted_ = nanos(clock) - nanos(now.st_ctim) > nanos(step) && nanos(clock) - nanos(now.st_mtim) > nanos(step);
    return true;
}

void PowerSupplyReader::Take(PowerSupplyReader& other) noexcept {
    folder_ = std::exchange(other.folder_, -1);
    std::memcpy(dir_, other.dir_, sizeof dir_);
    other.dir_[0] = '\0';
    supplies_ = std::move(other.supplies_);
    other.supplies_.clear();
    listing_ = std::move(other.listing_);
    fresh_ = std::move(other.fresh_);
    listingLength_ = std::exchange(other.listingLength_, 0);
    freshLength_ = std::exchange(other.freshLength_, 0);
    onSysfs_ = std::exchange(other.onSysfs_, true);
    listedStamps_ = other.listedStamps_;
    stampsTrusted_ = std::exchange(other.stampsTrusted_, false);
    listings_ = other.listings_;
}

PowerSupplyReader& PowerSupplyReader::operator=(PowerSupplyReader&& other) noexcept {
    if (this != &other) {
        Close();
        Take(other);
    }
    return *this;
}

void PowerSupplyReader::Close() {
    for (Supply& supply : supplies_) {
        CloseSupply(supply);
    }
    supplies_.clear();
    listingLength_ = 0;
    stampsTrusted_ = false;
    if (folder_ >= 0) {
        close(folder_);
    }
    folder_ = -1;
    dir_[0] = '\0';
}

// The whole listing into fresh_, from its start: one lseek and, for any folder whose listing fits
// the buffer with room for one more record, one getdents64 (a listing ends only where the next
// record would not fit, so room left over means it is complete).
bool PowerSupplyReader::ReadListing() {
    if (fresh_.size() < FIRST_LISTING_BYTES) {
        fresh_.resize(FIRST_LISTING_BYTES);
    }
    if (lseek(folder_, 0, SEEK_SET) != 0) {
        return false;
    }
    freshLength_ = 0;
    ++listings_;
    for (;;) {
        if (fresh_.size() - freshLength_ < LONGEST_RECORD) {
            fresh_.resize(fresh_.size() * 2);
        }
        const ssize_t got = getdents64(folder_, fresh_.data() + freshLength_, fresh_.size() - freshLength_);
        if (got < 0) {
            return false;
        }
        freshLength_ += static_cast<std::size_t>(got);
        if (got == 0 || fresh_.size() - freshLength_ >= LONGEST_RECORD) {
            return true;
        }
    }
}

// The listing just read becomes the supplies: every descriptor of the last one is let go, and
// every attribute may be looked for again.
void PowerSupplyReader::TakeListing() {
    for (Supply& supply : supplies_) {
        CloseSupply(supply);
    }
    supplies_.clear();
    for (std::size_t at = 0; at < freshLength_;) {
        unsigned short recordLength = 0;
        std::memcpy(&recordLength, fresh_.data() + at + offsetof(struct dirent64, d_reclen), sizeof recordLength);
        const char* name = fresh_.data() + at + offsetof(struct dirent64, d_name);
        const std::size_t nameRoom = (recordLength == 0 ? freshLength_ : at + recordLength) - (name - fresh_.data());
        at += recordLength == 0 ? freshLength_ : recordLength;
        const std::size_t nameLength = strnlen(name, std::min<std::size_t>(nameRoom, NAME_MAX + 1));
        if (name[0] == '.' || nameLength > NAME_MAX) {  // the folder itself, its parent
            continue;
        }
        Supply& supply = supplies_.emplace_back();
        std::memcpy(supply.name, name, nameLength);
        supply.name[nameLength] = '\0';
        supply.folder = -1;
        std::fill(std::begin(supply.files), std::end(supply.files), -1);
        CloseSupply(supply);
    }
    std::swap(listing_, fresh_);
    listingLength_ = freshLength_;
}

OsPowerStatus PowerSupplyReader::Read(const char* dir) {
    if (std::strcmp(dir, dir_) != 0) {
        Close();
    }
    // A folder removed since the last report fails to list (ENOENT): then it is opened again by
    // its name, once.
    bool listed = false;
    for (int attempt = 0; attempt < 2 && !listed; ++attempt) {
        const bool kept = folder_ >= 0;
        if (!kept && !OpenFolder(dir)) {
            break;
        }
        if (kept && !ListingMayHaveChanged()) {
            listed = true;
            break;
        }
        if (!kept) {
            ListingMayHaveChanged();  // the stamps of the listing about to be read
        }
        listed = ReadListing();
        if (!listed) {
            Close();
        } else if (!kept || freshLength_ != listingLength_ ||
                   std::memcmp(listing_.data(), fresh_.data(), freshLength_) != 0) {
            TakeListing();
        }
    }
    if (!listed) {
        // No folder at that name holds no supply; one that cannot be read might hold any.
        const bool noFolder = errno == ENOENT || errno == ENOTDIR;
        Close();
        return noFolder ? StatusFrom(Survey{}) : FAILED_READING;
    }
    Survey survey;
    for (Supply& supply : supplies_) {
        if (!SurveySupply(folder_, supply, !onSysfs_, &survey)) {
            // Its files went from under their descriptors: opened afresh by name, or, if that
            // fails too, left out of this report.
            CloseSupply(supply);
            if (!SurveySupply(folder_, supply, !onSysfs_, &survey)) {
                CloseSupply(supply);
            }
        }
    }
    // The sizes matter only to weigh batteries against each other: one alone is what it says.
    if (survey.sums.batteries > 1) {
        for (Supply& supply : supplies_) {
            if (supply.counted) {
                SupplyFiles files(folder_, supply);
                AddWeights(files, supply.percent, &survey.sums);
                survey.shortOfResources = survey.shortOfResources || files.shortOfResources;
            }
        }
    }
    // What could not be read for want of descriptors might have told anything: the reading fails.
    return survey.shortOfResources ? FAILED_READING : StatusFrom(survey);
}

}  // namespace host::detail
