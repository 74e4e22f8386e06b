#include "Format.h"

#include <cmath>

namespace orvane_host {

namespace {

std::string digits(unsigned long long n) {
    char buf[24];
    int at = sizeof buf;
    do {
        buf[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return std::string(buf + at, sizeof buf - static_cast<std::size_t>(at));
}

// The magnitude of a whole number without negating it, which the most
// negative one cannot survive.
unsigned long long magnitude(long long n) {
    return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

const char* nonFinite(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    return nullptr;
}

}  // namespace

std::string formatInteger(long long value) { return (value < 0 ? "-" : "") + digits(magnitude(value)); }

std::string formatDecimal(double value, int decimals) {
    if (const char* text = nonFinite(value)) return text;
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    if (std::fabs(value) >= 1e15) {
        int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        double mantissa = value / std::pow(10.0, exponent);
        if (std::fabs(mantissa) >= 10.0) {
            mantissa /= 10.0;
            ++exponent;
        }
        return formatDecimal(mantissa, 6) + "e+" + digits(static_cast<unsigned long long>(exponent));
    }
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long n = std::llround(value * static_cast<double>(scale));
    const unsigned long long m = magnitude(n);
    const unsigned long long uscale = static_cast<unsigned long long>(scale);
    std::string out = n < 0 ? "-" : "";
    out += digits(m / uscale);
    if (decimals == 0) return out;
    std::string fraction = digits(m % uscale);
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

std::string formatSeconds(double seconds) {
    if (const char* text = nonFinite(seconds)) return text;
    if (std::fabs(seconds) >= 1e15) return formatDecimal(seconds, 3);
    const long long ms = std::llround(seconds * 1000.0);
    const unsigned long long m = magnitude(ms);
    std::string fraction = digits(m % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return (ms < 0 ? "-" : "") + digits(m / 1000) + "." + fraction;
}

std::string formatHex(unsigned long long value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kHex[value & 15]);
        value >>= 4;
    } while (value != 0);
    if (out.size() < 2) out.insert(out.begin(), '0');
    return "0x" + out;
}

}  // namespace orvane_host
