#include "PluginImage.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orvane_linked {

namespace {

[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

void Fail(const char* format, ...) {
    std::fprintf(stderr, "orvane: cannot save the linked plug-in's load state: ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::abort();
}

// ---- Reading the sections and symbols of a library's file

struct SymbolTable {
    std::vector<ElfW(Sym)> symbols;
    std::vector<char> names;
    const char* name(const ElfW(Sym)& symbol) const {
        return symbol.st_name < names.size() ? &names[symbol.st_name] : "";
    }
};

class ElfFile {
public:
    explicit ElfFile(const char* path) : fd_(open(path, O_RDONLY | O_CLOEXEC)) {
        ElfW(Ehdr) header;
        if (fd_ < 0 || !readAt(0, &header, sizeof header)) return;
        if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
            header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum)
            return;
        sections_.resize(header.e_shnum);
        if (!readAt(header.e_shoff, sections_.data(), sections_.size() * sizeof(ElfW(Shdr)))) return;
        sectionNames_ = contents<char>(sections_[header.e_shstrndx]);
        ok_ = !sectionNames_.empty() && sectionNames_.back() == '\0';
    }
    ~ElfFile() {
        if (fd_ >= 0) close(fd_);
    }
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    bool ok() const { return ok_; }

    const ElfW(Shdr)* section(const char* name) const {
        for (const ElfW(Shdr)& s : sections_) {
            if (s.sh_name < sectionNames_.size() && strcmp(&sectionNames_[s.sh_name], name) == 0) return &s;
        }
        return nullptr;
    }

    // The first symbol table of the type (SHT_DYNSYM, SHT_SYMTAB), with its names.
    SymbolTable symbols(unsigned type) const {
        SymbolTable table;
        for (const ElfW(Shdr)& s : sections_) {
            if (s.sh_type != type || s.sh_link >= sections_.size()) continue;
            table.symbols = contents<ElfW(Sym)>(s);
            table.names = contents<char>(sections_[s.sh_link]);
            if (table.names.empty() || table.names.back() != '\0') table = SymbolTable();
            break;
        }
        return table;
    }

private:
    bool readAt(ElfW(Off) offset, void* to, std::size_t size) const {
        return pread(fd_, to, size, (off_t)offset) == (ssize_t)size;
    }
    template <typename T>
    std::vector<T> contents(const ElfW(Shdr)& s) const {
        std::vector<T> items(s.sh_type == SHT_NOBITS ? 0 : s.sh_size / sizeof(T));
        if (!items.empty() && !readAt(s.sh_offset, items.data(), items.size() * sizeof(T))) items.clear();
        return items;
    }

    int fd_;
    bool ok_ = false;
    std::vector<ElfW(Shdr)> sections_;
    std::vector<char> sectionNames_;
};

bool Defines(const SymbolTable& table, const char* name) {
    for (const ElfW(Sym)& symbol : table.symbols) {
        if (symbol.st_shndx != SHN_UNDEF && strcmp(table.name(symbol), name) == 0) return true;
    }
    return false;
}

// ---- The loaded libraries

struct LoadedLibrary {
    std::string path;
    ElfW(Addr) base = 0;
    const ElfW(Phdr)* segments = nullptr;
    ElfW(Half) segmentCount = 0;
};

int CollectLibrary(dl_phdr_info* info, std::size_t, void* data) {
    // The program itself has no name here; the plug-in is never the program.
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        static_cast<std::vector<LoadedLibrary>*>(data)->push_back(
            {info->dlpi_name, info->dlpi_addr, info->dlpi_phdr, info->dlpi_phnum});
    }
    return 0;
}

// ---- Copying past the sanitizers' redzones

// AddressSanitizer puts a poisoned redzone after each instrumented variable,
// inside these sections, and reports any instrumented access to one, its
// memcpy and memcmp included. These functions are not instrumented and go
// through volatile pointers, which the compiler cannot turn into such a call.
// Nor do they carry UndefinedBehaviorSanitizer's checks of every pointer
// step, which would make each copy of the ~1 MiB many times slower (the fuzz
// targets make one per input).
typedef std::uintptr_t __attribute__((may_alias)) Word;

__attribute__((no_sanitize("address", "undefined"))) void CopyBytes(unsigned char* to, const unsigned char* from,
                                                                   std::size_t size) {
    volatile unsigned char* t = to;
    const volatile unsigned char* f = from;
    std::size_t i = 0;
    if (((std::uintptr_t)to - (std::uintptr_t)from) % sizeof(Word) == 0) {
        for (; i < size && (std::uintptr_t)(to + i) % sizeof(Word) != 0; ++i) t[i] = f[i];
        for (; i + sizeof(Word) <= size; i += sizeof(Word)) {
            *reinterpret_cast<volatile Word*>(to + i) = *reinterpret_cast<const volatile Word*>(from + i);
        }
    }
    for (; i < size; ++i) t[i] = f[i];
}

__attribute__((no_sanitize("address", "undefined"))) std::size_t FirstDifference(const unsigned char* a,
                                                                                 const unsigned char* b,
                                                                                 std::size_t size) {
    const volatile unsigned char* x = a;
    const volatile unsigned char* y = b;
    std::size_t i = 0;
    while (i < size && x[i] == y[i]) ++i;
    return i;
}

// ---- The image

struct Section {
    const char* name;
    unsigned char* address;
    std::size_t size;
    std::vector<unsigned char> loaded;
};

struct NamedVariable {
    std::string name;
    unsigned char* address;
    std::size_t size;
};

struct Image {
    std::string path;
    std::vector<Section> sections;
    std::vector<NamedVariable> variables;  // from the file's symbol table, for reports and lookups
};

std::string Demangled(const char* name) {
    if (strncmp(name, "_Z", 2) != 0) return name;
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = (status == 0 && text != nullptr) ? text : name;
    std::free(text);
    return result;
}

const Section* SectionHolding(const Image& image, const void* address, std::size_t size) {
    const unsigned char* begin = static_cast<const unsigned char*>(address);
    for (const Section& s : image.sections) {
        if (begin >= s.address && size <= s.size && (std::size_t)(begin - s.address) <= s.size - size) return &s;
    }
    return nullptr;
}

const LoadedLibrary& FindPluginLibrary(const std::vector<LoadedLibrary>& libraries) {
    const LoadedLibrary* found = nullptr;
    for (const LoadedLibrary& library : libraries) {
        ElfFile file(library.path.c_str());
        if (!file.ok() || !Defines(file.symbols(SHT_DYNSYM), "XPluginStart")) continue;
        if (found != nullptr) Fail("both %s and %s define XPluginStart", found->path.c_str(), library.path.c_str());
        found = &library;
    }
    if (found == nullptr) {
        Fail("no loaded library defines XPluginStart: the program must link a plug-in library "
             "(orvane_add_linked_plugin), not the plug-in's objects");
    }
    return *found;
}

bool InSegment(const LoadedLibrary& library, ElfW(Word) type, ElfW(Word) flags, ElfW(Addr) begin, ElfW(Addr) end) {
    for (ElfW(Half) i = 0; i < library.segmentCount; ++i) {
        const ElfW(Phdr)& p = library.segments[i];
        if (p.p_type == type && (p.p_flags & flags) == flags && begin < p.p_vaddr + p.p_memsz && end > p.p_vaddr) {
            if (type != PT_LOAD || (begin >= p.p_vaddr && end <= p.p_vaddr + p.p_memsz)) return true;
        }
    }
    return false;
}

Image TakeImage() {
    std::vector<LoadedLibrary> libraries;
    dl_iterate_phdr(CollectLibrary, &libraries);
    const LoadedLibrary& library = FindPluginLibrary(libraries);
    ElfFile file(library.path.c_str());
    if (!file.ok()) Fail("cannot read the section headers of %s", library.path.c_str());
    const char* path = library.path.c_str();

    for (ElfW(Half) i = 0; i < library.segmentCount; ++i) {
        if (library.segments[i].p_type == PT_TLS) Fail("%s has thread-local statics, which no copy here holds", path);
    }

    Image image;
    image.path = library.path;
    for (const char* name : {".data", ".bss"}) {
        const ElfW(Shdr)* header = file.section(name);
        if (header == nullptr || header->sh_size == 0) continue;
        const ElfW(Addr) begin = header->sh_addr, end = header->sh_addr + header->sh_size;
        if ((header->sh_flags & (SHF_ALLOC | SHF_WRITE)) != (SHF_ALLOC | SHF_WRITE) ||
            !InSegment(library, PT_LOAD, PF_W, begin, end) || InSegment(library, PT_GNU_RELRO, 0, begin, end)) {
            Fail("%s of %s is not in a writable segment of the loaded library", name, path);
        }
        Section section{name, reinterpret_cast<unsigned char*>(library.base + begin), header->sh_size, {}};
        section.loaded.resize(section.size);
        CopyBytes(section.loaded.data(), section.address, section.size);
        image.sections.push_back(std::move(section));
    }
    if (image.sections.empty()) Fail("%s has neither .data nor .bss", path);

    // Every variable the program uses must be the library's own.
    const SymbolTable dynamic = file.symbols(SHT_DYNSYM);
    for (const ElfW(Sym)& symbol : dynamic.symbols) {
        if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT) continue;
        void* own = reinterpret_cast<void*>(library.base + symbol.st_value);
        if (SectionHolding(image, own, symbol.st_size) == nullptr) continue;
        void* used = dlsym(RTLD_DEFAULT, dynamic.name(symbol));
        if (used != own) {
            Fail("the program uses its own copy of %s (%p, not the library's %p): a copy relocation; build the "
                 "program's code with -fPIC",
                 Demangled(dynamic.name(symbol)).c_str(), used, own);
        }
    }

    SymbolTable all = file.symbols(SHT_SYMTAB);
    if (all.symbols.empty()) all = dynamic;
    for (const ElfW(Sym)& symbol : all.symbols) {
        if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT) continue;
        unsigned char* address = reinterpret_cast<unsigned char*>(library.base + symbol.st_value);
        if (SectionHolding(image, address, symbol.st_size) == nullptr) continue;
        image.variables.push_back({Demangled(all.name(symbol)), address, symbol.st_size});
    }
    return image;
}

Image& TheImage() {
    static Image image = TakeImage();
    return image;
}

// After every shared library's initialisers, the plug-in's among them, and
// before the program's others and main.
__attribute__((constructor(101))) void SaveAtLoad() { TheImage(); }

}  // namespace

void RestoreLoadedImage() {
    for (Section& s : TheImage().sections) CopyBytes(s.address, s.loaded.data(), s.size);
}

std::string FirstChangeSinceLoad() {
    for (const Section& s : TheImage().sections) {
        const std::size_t offset = FirstDifference(s.address, s.loaded.data(), s.size);
        if (offset == s.size) continue;
        const unsigned char* at = s.address + offset;
        char text[64];
        std::snprintf(text, sizeof text, "%s+0x%zx", s.name, offset);
        std::string where = text;
        for (const NamedVariable& v : TheImage().variables) {
            if (at >= v.address && at < v.address + v.size) {
                where += " (" + v.name + "+" + std::to_string(at - v.address) + ")";
                break;
            }
        }
        return where;
    }
    return "";
}

const unsigned char* LoadedBytes(const void* address, std::size_t size) {
    const Section* s = SectionHolding(TheImage(), address, size);
    return s == nullptr ? nullptr : s->loaded.data() + (static_cast<const unsigned char*>(address) - s->address);
}

Variable FindPluginVariable(const std::string& name) {
    for (const NamedVariable& v : TheImage().variables) {
        if (v.name == name) return {v.address, v.size};
    }
    return {};
}

const std::string& PluginLibraryPath() { return TheImage().path; }

}  // namespace orvane_linked
