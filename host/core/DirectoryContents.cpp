#include "DirectoryContents.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace orvane_host {

bool folderNames(const std::string& folder, std::vector<std::string>* names) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path = fs::u8path(folder);
    if (!fs::is_directory(path, ec)) return false;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names->push_back(it->path().filename().u8string());
    std::sort(names->begin(), names->end());
    return !ec;
}

int directoryContents(const std::vector<std::string>* names, int first, char* out, int outSize, char** indices,
                      int indexCount, int* total, int* returned) {
    const int count = names ? static_cast<int>(names->size()) : 0;
    if (total) *total = count;
    const std::size_t room = out && outSize > 0 ? static_cast<std::size_t>(outSize) : 0;
    const int entries = indices && indexCount > 0 ? indexCount : 0;
    int given = 0;
    std::size_t used = 0;
    bool all = names != nullptr;
    for (int i = std::max(first, 0); names && i < count; ++i) {
        const std::string& name = (*names)[static_cast<std::size_t>(i)];
        if (used + name.size() + 1 > room || (indices && given >= entries)) {
            all = false;
            break;
        }
        std::memcpy(out + used, name.c_str(), name.size() + 1);
        if (indices) indices[given] = out + used;
        used += name.size() + 1;
        ++given;
    }
    // The ends of the list, where the caller's buffers have room for them.
    if (used < room) out[used] = '\0';
    if (given < entries) indices[given] = nullptr;
    if (returned) *returned = given;
    return all ? 1 : 0;
}

}  // namespace orvane_host
