// CoreFoundation as the Mac plug-in uses it: the five calls that turn the
// simulator's HFS-style folder path into a POSIX path, declared from the
// framework's documented interface with the Mac's types. The Mac build
// compiles against this header in our SDK stand-in (cmake/macos-sdk); on
// Linux, tests/mac/cf-standin implements the calls as the Mac's
// CoreFoundation behaves, for the Mac code compiled here and for the Mac
// plug-in's own code run by orvane-sim; its CFStandIn.h has the knobs the
// tests turn (boot volume, object counts, failures on demand).
#ifndef ORVANE_CF_STANDIN_COREFOUNDATION_H
#define ORVANE_CF_STANDIN_COREFOUNDATION_H

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char Boolean;
typedef long CFIndex;
typedef unsigned int CFStringEncoding;
typedef const void* CFTypeRef;
typedef const struct OrvaneCF_Allocator* CFAllocatorRef;
typedef const struct OrvaneCF_String* CFStringRef;
typedef const struct OrvaneCF_URL* CFURLRef;

typedef CFIndex CFURLPathStyle;
enum {
    kCFURLPOSIXPathStyle = 0,
    // Deprecated on the Mac since 10.9, as here: code that still needs it
    // has to say so.
    kCFURLHFSPathStyle __attribute__((deprecated("HFS paths are deprecated"))) = 1,
    kCFURLWindowsPathStyle = 2
};

enum { kCFStringEncodingMacRoman = 0, kCFStringEncodingUTF8 = 0x08000100 };

// The default allocator is the null allocator, as on the Mac.
extern const CFAllocatorRef kCFAllocatorDefault;

CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr, CFStringEncoding encoding);
Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory);
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);
void CFRelease(CFTypeRef cf);

#ifdef __cplusplus
}
#endif

#endif  // ORVANE_CF_STANDIN_COREFOUNDATION_H
