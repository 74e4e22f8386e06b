/* Number conversions of the Mac's C library (libSystem) that the Mac
 * plug-in calls. */
#ifndef ORVANE_MACOS_SDK_STDLIB_H
#define ORVANE_MACOS_SDK_STDLIB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

double atof(const char* text);
int atoi(const char* text);
void abort(void) __attribute__((__noreturn__));

#ifdef __cplusplus
}
#endif

#endif
