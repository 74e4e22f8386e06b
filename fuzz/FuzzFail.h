// How every fuzz target reports a broken invariant.
#ifndef ORVANE_FUZZ_FUZZFAIL_H
#define ORVANE_FUZZ_FUZZFAIL_H

namespace orvane_fuzz {

// Reports a broken invariant and aborts, which libFuzzer records as a crash.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace orvane_fuzz

#endif  // ORVANE_FUZZ_FUZZFAIL_H
