/* Character classes of the Mac's C library (libSystem): the Mac plug-in
 * calls toupper only. The Mac's own header may inline it over the C
 * library's rune tables; a call to the exported function gives the same
 * result for every byte value. */
#ifndef ORVANE_MACOS_SDK_CTYPE_H
#define ORVANE_MACOS_SDK_CTYPE_H

#ifdef __cplusplus
extern "C" {
#endif

int toupper(int c);

#ifdef __cplusplus
}
#endif

#endif
