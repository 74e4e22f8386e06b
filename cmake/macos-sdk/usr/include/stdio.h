/* Standard input and output of the Mac's C library (libSystem), declared
 * for the Mac plug-in's build on a machine without Apple's SDK: the
 * functions the plug-in calls, each with the prototype and the symbol name
 * the Mac uses for x86_64 and arm64. FILE is opaque here: nothing outside
 * the C library looks inside it. */
#ifndef ORVANE_MACOS_SDK_STDIO_H
#define ORVANE_MACOS_SDK_STDIO_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct __sFILE FILE;

#define EOF (-1)
#define _IONBF 2

FILE* fopen(const char* __restrict path, const char* __restrict mode);
int fclose(FILE* stream);
int fgetc(FILE* stream);
size_t fread(void* __restrict to, size_t size, size_t count, FILE* __restrict stream);
int ungetc(int c, FILE* stream);
int ferror(FILE* stream);
int setvbuf(FILE* __restrict stream, char* __restrict buffer, int mode, size_t size);
int snprintf(char* __restrict out, size_t size, const char* __restrict format, ...)
    __attribute__((__format__(__printf__, 3, 4)));
int fprintf(FILE* __restrict stream, const char* __restrict format, ...) __attribute__((__format__(__printf__, 2, 3)));
int fputs(const char* __restrict text, FILE* __restrict stream);

/* The standard streams, as the Mac's C library exports them. */
extern FILE* __stdoutp;
extern FILE* __stderrp;
#define stdout __stdoutp
#define stderr __stderrp

#ifdef __cplusplus
}
#endif

#endif
