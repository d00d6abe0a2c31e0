// The batteries' time left or to full, from their amounts and rates; see the header.
#include "platform/host/battery_time.h"

#include <algorithm>
#include <limits>

#include "platform/power_note.h"

namespace host::detail {
namespace {

constexpr std::int64_t SECONDS_AN_HOUR = 3600;
// Sums stop here, so that a sum in hours times 3600 still fits: far beyond any set of batteries.
constexpr std::int64_t MAX_SUM = std::numeric_limits<std::int64_t>::max() / SECONDS_AN_HOUR;

std::int64_t Sum(std::int64_t a, std::int64_t b) { return std::min(a + b, MAX_SUM); }  // each below 2^31

void AddFlow(Flow* sum, const Flow& battery) {
    if (sum->state == Flow::WrongSign || battery.state == Flow::Known) {
        sum->amount = Sum(sum->amount, battery.amount);
        sum->rate = Sum(sum->rate, battery.rate);
        return;
    }
    sum->state = battery.state;  // Missing, or WrongSign, which outweighs it
}

std::uint32_t Capped(std::int64_t seconds) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(seconds, 0, POWER_TIME_UNKNOWN - 1));
}

}  // namespace

void TimeSums::Add(const BatteryTime& battery) {
    if (batteries++ == 0) {
        reported = battery.reported;
    }
    AddFlow(&energy, battery.energy);
    AddFlow(&charge, battery.charge);
}

std::int64_t RateAverage::Add(int kind, std::int64_t rate) {
    if (kind != kind_) {
        kind_ = kind;
        count_ = 0;
    }
    if (count_ == 0) {
        next_ = 0;
    }
    rates_[next_] = rate;
    next_ = (next_ + 1) % READINGS;
    count_ = std::min(count_ + 1, READINGS);
    std::int64_t total = 0;
    for (int i = 0; i < count_; ++i) {
        total += rates_[i];
    }
    return total / count_;
}

std::uint32_t SecondsOf(const TimeSums& sums, Direction direction, RateAverage* average) {
    if (sums.batteries == 1 && sums.reported > 0) {
        average->Clear();
        return Capped(sums.reported);
    }
    // Energy first; a rate of the wrong sign in it says the supply cannot be trusted either way.
    const bool byEnergy = sums.energy.state != Flow::Missing;
    const Flow& flow = byEnergy ? sums.energy : sums.charge;
    if (sums.batteries == 0 || flow.state != Flow::Known || flow.rate <= 0) {
        average->Clear();
        return POWER_TIME_UNKNOWN;
    }
    const int kind = (direction == Direction::ToFull ? 2 : 0) + (byEnergy ? 1 : 0);
    return Capped(flow.amount * SECONDS_AN_HOUR / average->Add(kind, flow.rate));
}

}  // namespace host::detail
