// Internal to the host backend: the time the system batteries have left, or need to be full, from
// what the power-supply class tells of each: the driver's own time, else what is left over the
// rate, in energy (µWh over µW) or in charge (µAh over µA).
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::detail {

// One battery's amount and rate in one unit.
struct Flow {
    enum State { Known, Missing, WrongSign };
    State state = Missing;
    std::int64_t amount = 0;  // what is left to drain, or to fill
    std::int64_t rate = 0;    // its magnitude; 0 for a battery at rest that tells none
};

// What one battery tells of its time in one direction (to empty, or to full).
struct BatteryTime {
    std::int64_t reported = -1;  // the driver's own seconds (time_to_empty_now, time_to_full_now); -1: none
    Flow energy, charge;
};

// The batteries' times in one direction, summed: several batteries drain (or fill) as one, what they
// hold together over what they draw together. A unit counts only when every battery tells it.
struct TimeSums {
    std::size_t batteries = 0;
    std::int64_t reported = -1;  // of the first battery: used when it is the only one
    Flow energy{Flow::Known}, charge{Flow::Known};
    void Add(const BatteryTime& battery);
};

// The combined rate, averaged over the last READINGS readings that worked it out the same way (the
// same direction and unit), so that a draw that jumps from minute to minute gives a steady time. A
// reading that gives no rate, or the driver's own time, starts the average afresh.
class RateAverage {
public:
    static constexpr int READINGS = 4;
    // Adds this reading's rate (above 0) of the given kind; returns the mean of the kind's last
    // readings, this one included.
    std::int64_t Add(int kind, std::int64_t rate);
    void Clear() { count_ = 0; }

private:
    int kind_ = -1;
    std::int64_t rates_[READINGS] = {};
    int count_ = 0;
    int next_ = 0;
};

enum class Direction { ToEmpty, ToFull };

// The seconds the sums give, whole seconds cut down and at most 0xFFFFFFFE, or POWER_TIME_UNKNOWN when
// they give none: no battery, a rate missing, of the wrong sign for the battery's status, or 0.
std::uint32_t SecondsOf(const TimeSums& sums, Direction direction, RateAverage* average);

}  // namespace host::detail
