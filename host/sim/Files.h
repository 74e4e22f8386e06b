// Reading the files a user names (scenarios, setup files): only a regular
// file, and only up to a bound, so that a folder, a FIFO or a device such as
// /dev/zero gives a clear message instead of an empty file, a wait that
// never ends or a run out of memory.
#ifndef ORVANE_SIM_FILES_H
#define ORVANE_SIM_FILES_H

#include <cstddef>
#include <string>

namespace orvane_sim {

// Far above any real scenario or setup file.
constexpr std::size_t kMaxInputFileBytes = 16u << 20;

// false with `why` saying what the path is instead: "does not exist", "is
// a folder, not a file", "is not a regular file (a FIFO, a device or the
// like)". Looks at the path only: a FIFO is not opened.
bool isRegularFile(const std::string& path, std::string* why);

// false with `why` saying what the path is instead (as isRegularFile, or
// "is larger than 16 MiB, more than any scenario or setup file needs",
// `kind` naming the files the limit is for; "cannot be read: ...").
bool readUserFile(const std::string& path, std::string* bytes, std::string* why,
                  std::size_t limit = kMaxInputFileBytes, const char* kind = "scenario or setup file");

// "16 MiB", "3.5 KiB", "12 bytes".
std::string describeSize(double bytes);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_FILES_H
