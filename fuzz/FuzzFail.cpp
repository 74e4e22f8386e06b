#include "FuzzFail.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace orvane_fuzz {

void Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fprintf(stderr, "==orvane-fuzz== invariant broken: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    abort();
}

}  // namespace orvane_fuzz
