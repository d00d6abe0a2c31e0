// Division for 32-bit Windows on ARM (arm_division.cpp). The compiler calls these itself; they are
// declared for the tests, which check them against the host's division. The 32-bit ones return the
// quotient in the low half and the remainder in the high half.
#pragma once

#include <cstdint>

extern "C" std::uint64_t __rt_udiv(std::uint32_t divisor, std::uint32_t dividend);
extern "C" std::uint64_t __rt_sdiv(std::int32_t divisor, std::int32_t dividend);
extern "C" std::uint64_t __rt_udiv64(std::uint64_t divisor, std::uint64_t dividend);
extern "C" std::int64_t __rt_sdiv64(std::int64_t divisor, std::int64_t dividend);
