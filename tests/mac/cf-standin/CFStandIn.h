// The knobs of the CoreFoundation stand-in, for tests.
#ifndef ORVANE_CF_STANDIN_H
#define ORVANE_CF_STANDIN_H

#include <string>

namespace orvane_cf {

// The name of the volume the system started from (UTF-8): an HFS path on it
// maps to "/...", one on any other volume to "/Volumes/NAME/...".
// Back to "Macintosh HD" with reset().
void setBootVolume(const std::string& name);

// The calls that can be made to fail; the next call of that one does, once.
enum class Call { StringCreate, URLCreate, CopyFileSystemPath, GetCString };
void failNext(Call call);

struct Counts {
    long created = 0;   // objects handed out
    long released = 0;  // CFRelease of a live object
    long live = 0;      // created and not yet released
    long misuses = 0;   // CFRelease of null, of an unknown or released object; null arguments
};
Counts counts();

// Boot volume, pending failures and counts back to the start; any object
// still live is freed (and stays counted as a leak until then).
void reset();

}  // namespace orvane_cf

#endif  // ORVANE_CF_STANDIN_H
