// The linked plug-in library's writable static data, its .data and .bss
// sections, as the loader left them.
//
// A constructor of this library, which runs before main and after every
// shared library's own initialisers, finds the plug-in's library among the
// loaded ones (the one whose dynamic symbols define XPluginStart), reads the
// two sections' places from the section headers of its file and copies their
// bytes. It aborts with a message when it cannot: no such library, or more
// than one; no .data or .bss; thread-local statics, which the copy would not
// hold; or a variable of the library that the program reaches as a copy of
// its own (a copy relocation: the program's code was not built with -fPIC).
// The GOT, the relro data and the sanitizers' own sections (coverage
// counters among them) are left alone.
#ifndef ORVANE_TESTS_PLUGINIMAGE_H
#define ORVANE_TESTS_PLUGINIMAGE_H

#include <cstddef>
#include <string>

namespace orvane_linked {

// Copies the saved bytes back over both sections.
void RestoreLoadedImage();

// Where the first byte of the sections that differs from the saved bytes is,
// as "SECTION+0xOFFSET (SYMBOL+N)"; empty when every byte is as loaded.
std::string FirstChangeSinceLoad();

// The saved bytes of [address, address + size), or nullptr when that range
// is not inside one of the two sections.
const unsigned char* LoadedBytes(const void* address, std::size_t size);

// A variable of the library in its .data or .bss by its name in the file's
// symbol table, file-static ones too (by their name in the source);
// size 0 when there is none.
struct Variable {
    void* address = nullptr;
    std::size_t size = 0;
};
Variable FindPluginVariable(const std::string& name);

// The plug-in library's file, as the loader named it.
const std::string& PluginLibraryPath();

}  // namespace orvane_linked

#endif  // ORVANE_TESTS_PLUGINIMAGE_H
