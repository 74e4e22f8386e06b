#include "Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Format.h"

namespace orvane_sim {

namespace fs = std::filesystem;

std::string describeSize(double bytes) {
    if (bytes >= 1024.0 * 1024.0) return orvane_host::formatDecimal(bytes / (1024.0 * 1024.0), 1) + " MiB";
    if (bytes >= 1024.0) return orvane_host::formatDecimal(bytes / 1024.0, 1) + " KiB";
    return orvane_host::formatDecimal(bytes, 0) + (bytes == 1.0 ? " byte" : " bytes");
}

bool isRegularFile(const std::string& path, std::string* why) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(path), ec);
    if (ec || !fs::exists(status)) {
        *why = "does not exist";
        return false;
    }
    if (fs::is_directory(status)) {
        *why = "is a folder, not a file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        *why = "is not a regular file (a FIFO, a device or the like)";
        return false;
    }
    return true;
}

bool readUserFile(const std::string& path, std::string* bytes, std::string* why, std::size_t limit, const char* kind) {
    if (!isRegularFile(path, why)) return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    bytes->clear();
    char buffer[65536];
    std::size_t n;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes->size() + n > limit) {
            tooLarge = true;
            break;
        }
        bytes->append(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        *why = "is larger than " + describeSize(static_cast<double>(limit)) + ", more than any " + kind + " needs";
        return false;
    }
    if (failed) {
        *why = "cannot be read to its end";
        return false;
    }
    return true;
}

}  // namespace orvane_sim
