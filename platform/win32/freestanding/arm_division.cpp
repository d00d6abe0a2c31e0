// The division helpers that clang calls on 32-bit Windows on ARM, whose processors (before the
// division extension) have no divide instruction. The Windows convention: the divisor comes first,
// the dividend second; the quotient, truncated toward zero as C++ divides, is returned in r0 (r0:r1
// for 64 bits). The 32-bit helpers also hand back the remainder in r1, which a 64-bit result puts
// there.
#include "platform/win32/freestanding/arm_division.h"

namespace {

struct Division {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// Long division, one bit at a time: nothing here may divide, or it would call itself.
Division Divide(std::uint64_t divisor, std::uint64_t dividend, int bits) {
    if (divisor == 0) {
        // As the processor's own division by zero: an exception, not a made-up quotient.
        __builtin_trap();
    }
    Division result{0, 0};
    for (int bit = bits - 1; bit >= 0; --bit) {
        result.remainder = (result.remainder << 1) | ((dividend >> bit) & 1);
        if (result.remainder >= divisor) {
            result.remainder -= divisor;
            result.quotient |= std::uint64_t{1} << bit;
        }
    }
    return result;
}

// Magnitudes in unsigned arithmetic, where the most negative value has one too.
std::uint64_t Magnitude(std::int64_t value) {
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

std::uint64_t Negated(std::uint64_t value, bool negative) { return negative ? std::uint64_t{0} - value : value; }

std::uint64_t Pair(std::uint64_t quotient, std::uint64_t remainder) {
    return (quotient & 0xFFFFFFFFu) | (remainder << 32);
}

}  // namespace

extern "C" std::uint64_t __rt_udiv(std::uint32_t divisor, std::uint32_t dividend) {
    const Division result = Divide(divisor, dividend, 32);
    return Pair(result.quotient, result.remainder);
}

extern "C" std::uint64_t __rt_sdiv(std::int32_t divisor, std::int32_t dividend) {
    const Division result = Divide(Magnitude(divisor), Magnitude(dividend), 32);
    // The remainder takes the dividend's sign, as C++'s % does. The most negative value divided
    // by -1 has no 32-bit quotient; it wraps, where C++ leaves the result undefined.
    return Pair(Negated(result.quotient, (divisor < 0) != (dividend < 0)), Negated(result.remainder, dividend < 0));
}

extern "C" std::uint64_t __rt_udiv64(std::uint64_t divisor, std::uint64_t dividend) {
    return Divide(divisor, dividend, 64).quotient;
}

extern "C" std::int64_t __rt_sdiv64(std::int64_t divisor, std::int64_t dividend) {
    const std::uint64_t quotient = Divide(Magnitude(divisor), Magnitude(dividend), 64).quotient;
    return static_cast<std::int64_t>(Negated(quotient, (divisor < 0) != (dividend < 0)));
}
