// The 64-bit division helpers that clang calls on 32-bit Windows on ARM, whose processors divide
// only 32-bit values. The Windows convention: the divisor comes first (r0:r1), the dividend second
// (r2:r3), and the quotient is returned (r0:r1), truncated toward zero as C++ divides.
#include "platform/win32/freestanding/arm_division.h"

extern "C" std::uint64_t __rt_udiv64(std::uint64_t divisor, std::uint64_t dividend) {
    if (divisor == 0) {
        // As the processor's own division by zero: an exception, not a made-up quotient.
        __builtin_trap();
    }
    // Long division, one bit at a time: nothing here may divide, or it would call itself.
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
    for (int bit = 63; bit >= 0; --bit) {
        remainder = (remainder << 1) | ((dividend >> bit) & 1);
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= std::uint64_t{1} << bit;
        }
    }
    return quotient;
}

extern "C" std::int64_t __rt_sdiv64(std::int64_t divisor, std::int64_t dividend) {
    // Magnitudes in unsigned arithmetic, where the most negative value has one too.
    const auto magnitude = [](std::int64_t value) {
        return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    };
    const std::uint64_t quotient = __rt_udiv64(magnitude(divisor), magnitude(dividend));
    const bool negative = (divisor < 0) != (dividend < 0);
    // The most negative value divided by -1 has no 64-bit quotient; it wraps, as the C++ result
    // would be undefined.
    return static_cast<std::int64_t>(negative ? std::uint64_t{0} - quotient : quotient);
}
