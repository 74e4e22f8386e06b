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

// "1.5e+30", "1.401298e-45": six decimals of the mantissa at most.
std::string scientific(double value) {
    const double size = std::fabs(value);
    int exponent = static_cast<int>(std::floor(std::log10(size)));
    // 10 to the exponent is no double below 1e-308: scale the value up first.
    double mantissa = exponent < -300 ? value * 1e300 / std::pow(10.0, exponent + 300) : value / std::pow(10.0, exponent);
    if (std::fabs(mantissa) >= 10.0) {
        mantissa /= 10.0;
        ++exponent;
    }
    std::string head = formatDecimal(mantissa, 6);
    if (head == "10" || head == "-10") {  // 9.9999997 rounds up
        head = value < 0 ? "-1" : "1";
        ++exponent;
    }
    return head + (exponent < 0 ? "e-" : "e+") + digits(magnitude(exponent));
}

}  // namespace

std::string formatInteger(long long value) { return (value < 0 ? "-" : "") + digits(magnitude(value)); }

std::string formatDecimal(double value, int decimals) {
    if (const char* text = nonFinite(value)) return text;
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    if (std::fabs(value) >= 1e15) return scientific(value);
    // Fewer decimals where the scaled value would pass what a 64-bit whole
    // number holds (from 1e13 with 6 decimals).
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    while (decimals > 0 && std::fabs(value) * static_cast<double>(scale) >= 9e18) {
        --decimals;
        scale /= 10;
    }
    // A value that is not 0 never reads 0.
    if (value != 0.0 && std::fabs(value) * static_cast<double>(scale) < 0.5) return scientific(value);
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

std::size_t writeSeconds(double seconds, char* out) {
    std::size_t n = 0;
    if (const char* text = nonFinite(seconds)) {
        while (*text) out[n++] = *text++;
        return n;
    }
    if (std::fabs(seconds) >= 1e15) return 0;
    const long long ms = std::llround(seconds * 1000.0);
    unsigned long long m = magnitude(ms);
    char reversed[24];
    std::size_t r = 0;
    for (int place = 0; place < 4 || m != 0; ++place) {
        if (place == 3) reversed[r++] = '.';
        reversed[r++] = static_cast<char>('0' + m % 10);
        m /= 10;
    }
    if (ms < 0) out[n++] = '-';
    while (r > 0) out[n++] = reversed[--r];
    return n;
}

std::string formatSeconds(double seconds) {
    char text[kSecondsTextSize];
    const std::size_t n = writeSeconds(seconds, text);
    return n == 0 ? formatDecimal(seconds, 3) : std::string(text, n);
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
