// Numbers and times as text, the same bytes on every platform (no printf,
// whose rounding and locale differ between C libraries). Every report of the
// host and of orvane-sim goes through these.
#ifndef ORVANE_HOST_FORMAT_H
#define ORVANE_HOST_FORMAT_H

#include <cstddef>
#include <string>

namespace orvane_host {

// A decimal with at most `decimals` places (at most 9, and fewer where 64
// bits do not hold that many), trailing zeros dropped: "0.02", "1.5", "3".
// Non-finite values read "nan", "inf" and "-inf"; magnitudes of 1e15 and
// above are written as "1.5e+30", and those so small that the decimals would
// show 0 as "1.401298e-45": a value that is not 0 never reads "0".
std::string formatDecimal(double value, int decimals);
// Seconds with three decimals, from whole milliseconds: "2.500".
std::string formatSeconds(double seconds);
// The same into `out` (kSecondsTextSize bytes), without allocating, for a
// report from a signal handler; its length, 0 for magnitudes of 1e15 and
// above (which only formatSeconds writes).
constexpr std::size_t kSecondsTextSize = 32;
std::size_t writeSeconds(double seconds, char* out);
// A whole number: "-12".
std::string formatInteger(long long value);
// "0x0A": at least two upper-case hex digits.
std::string formatHex(unsigned long long value);

}  // namespace orvane_host

#endif  // ORVANE_HOST_FORMAT_H
