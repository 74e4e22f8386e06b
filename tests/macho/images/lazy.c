// Imports: lazy calls into the Mac's C library and into the host (looked up
// flat), a variadic call, a variable of the host, a Darwin variant of fopen
// and a weak import that nothing provides.
#include <stdio.h>
#include <string.h>

extern int HostAdd(int a, int b);
extern int HostValue;
extern int HostMaybe(void) __attribute__((weak_import));
extern FILE* OpenExtended(const char* path, const char* mode) __asm("_fopen$DARWIN_EXTSN");

size_t Measure(const char* text) { return strlen(text); }
int CallHost(int a, int b) { return HostAdd(a, b) + HostValue; }
int Format(char* out, int size, int n, const char* word) { return snprintf(out, (size_t)size, "%d %s", n, word); }
int HasMaybe(void) { return HostMaybe != 0; }

int CanOpen(const char* path) {
    FILE* file = OpenExtended(path, "rb");
    if (file == NULL) return 0;
    fclose(file);
    return 1;
}
