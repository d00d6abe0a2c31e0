// The division helpers of the 32-bit ARM Windows build, against the host's own division: the
// quotient truncated toward zero, and for 32 bits the remainder with the dividend's sign.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/win32/freestanding/arm_division.h"

namespace {

constexpr std::int64_t INT64_HIGH = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t INT64_LOW = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t UINT64_HIGH = std::numeric_limits<std::uint64_t>::max();

// The rows serve both widths: the 32-bit test narrows these same values. No row has a zero divisor
// or INT64_LOW with -1, because the host's own division would then be undefined; keep both out
// when adding rows.
struct Pair {
    std::int64_t dividend;
    std::int64_t divisor;
};

// Signs in every combination, exact and inexact, divisors larger than the dividend, the extremes
// (whose magnitudes take the top bit), and the estimate's own divisions.
constexpr Pair PAIRS[] = {{0, 1},
                          {7, 2},
                          {-7, 2},
                          {7, -2},
                          {-7, -2},
                          {6, 3},
                          {1, 7},
                          {-1, 7},
                          {1440, 10},
                          {5742, 60},
                          {INT64_HIGH, 1},
                          {INT64_HIGH, -1},
                          {INT64_HIGH, 7},
                          {INT64_LOW, 1},
                          {INT64_LOW, 2},
                          {INT64_LOW, -2},
                          {INT64_LOW, INT64_HIGH},
                          {INT64_HIGH, INT64_LOW},
                          {1, INT64_LOW},
                          {0x123456789ABCDEF, 0x10000},
                          {-300, 301}};

// The helper takes the divisor first, the reverse of the written division. For {-7, 2} both sides
// must give -3, where rounding down would give -4.
TEST(ArmDivision, SignedSixtyFourBitsAsTheHost) {
    for (const Pair& p : PAIRS) {
        EXPECT_EQ(__rt_sdiv64(p.divisor, p.dividend), p.dividend / p.divisor) << p.dividend << " / " << p.divisor;
    }
}

TEST(ArmDivision, UnsignedSixtyFourBitsAsTheHost) {
    // 0xFFFFFFFF and 0x100000000 stand on either side of the 32-bit boundary, and the last two
    // values have the top bit set, which a signed comparison would misread.
    const std::uint64_t values[] = {0, 1, 2, 3, 10, 60, 0xFFFFFFFF, 0x100000000, 0x8000000000000000, UINT64_HIGH};
    for (const std::uint64_t dividend : values) {
        for (const std::uint64_t divisor : values) {
            if (divisor != 0) {
                EXPECT_EQ(__rt_udiv64(divisor, dividend), dividend / divisor) << dividend << " / " << divisor;
            }
        }
    }
}

TEST(ArmDivision, ThirtyTwoBitsGiveQuotientAndRemainder) {
    for (const Pair& p : PAIRS) {
        // Narrowing keeps the low 32 bits, so INT64_HIGH becomes -1 and INT64_LOW becomes 0. The
        // rows dividing by INT64_LOW therefore reach the skip below with a zero divisor.
        const auto dividend = static_cast<std::int32_t>(p.dividend);
        const auto divisor = static_cast<std::int32_t>(p.divisor);
        if (divisor == 0 || (dividend == std::numeric_limits<std::int32_t>::min() && divisor == -1)) {
            continue;
        }
        // One 64-bit result carries both answers: the quotient in the low half and the remainder
        // in the high half. For {-7, 2} these are -3 and -1.
        const std::uint64_t result = __rt_sdiv(divisor, dividend);
        EXPECT_EQ(static_cast<std::int32_t>(result), dividend / divisor) << dividend << " / " << divisor;
        EXPECT_EQ(static_cast<std::int32_t>(result >> 32), dividend % divisor) << dividend << " % " << divisor;
        // The same bits read as unsigned: -7 becomes 4294967289, which divided by 2 gives
        // 2147483644, remainder 1.
        const auto udividend = static_cast<std::uint32_t>(dividend);
        const auto udivisor = static_cast<std::uint32_t>(divisor);
        const std::uint64_t unsignedResult = __rt_udiv(udivisor, udividend);
        EXPECT_EQ(static_cast<std::uint32_t>(unsignedResult), udividend / udivisor);
        EXPECT_EQ(static_cast<std::uint32_t>(unsignedResult >> 32), udividend % udivisor);
    }
}

// The quotient that C++ leaves undefined wraps, as the processor's would.
TEST(ArmDivision, TheMostNegativeByMinusOneWraps) {
    // The true quotient, 2^63, is one more than INT64_HIGH. The expected value is written out
    // because the host cannot be asked for it.
    EXPECT_EQ(__rt_sdiv64(-1, INT64_LOW), INT64_LOW);
    EXPECT_EQ(static_cast<std::int32_t>(__rt_sdiv(-1, std::numeric_limits<std::int32_t>::min())),
              std::numeric_limits<std::int32_t>::min());
}

// EXPECT_DEATH runs its statement in a child process, so the trap does not end the test run.
TEST(ArmDivisionDeathTest, DividingByZeroTraps) {
    EXPECT_DEATH(__rt_sdiv64(0, 1), "");
    EXPECT_DEATH(__rt_udiv(0, 1), "");
}

}  // namespace
