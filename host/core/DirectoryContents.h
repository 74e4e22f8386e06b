// XPLMGetDirectoryContents over a folder of the host: the names in it
// (files and folders alike, without "." and ".."), sorted so that every
// platform lists them in the same order, written as X-Plane writes them.
#ifndef ORVANE_HOST_DIRECTORYCONTENTS_H
#define ORVANE_HOST_DIRECTORYCONTENTS_H

#include <string>
#include <vector>

namespace orvane_host {

// The names in `folder`, sorted by their bytes; false when it is no folder.
bool folderNames(const std::string& folder, std::vector<std::string>* names);

// As X-Plane fills the caller's buffers, from name `first` on: each name
// whole with its NUL after the one before, as many as `outSize` bytes hold
// (a name that does not fit is not written in part) and, when `indices` is
// given, as many as its `indexCount` entries hold, each entry pointing at
// its name; then, only where there is room left, an empty name after the
// last and a NULL entry after the last pointer. Returns 1 when every name
// from `first` on was written, 0 otherwise (and for a folder that is not
// there, which has no names). `total` and `returned`, when given, get the
// folder's count and the names this call wrote.
int directoryContents(const std::vector<std::string>* names, int first, char* out, int outSize, char** indices,
                      int indexCount, int* total, int* returned);

}  // namespace orvane_host

#endif  // ORVANE_HOST_DIRECTORYCONTENTS_H
