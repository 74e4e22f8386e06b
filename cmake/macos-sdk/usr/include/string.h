/* Strings and memory of the Mac's C library (libSystem): the functions the
 * Mac plug-in calls, with the C library's prototypes. */
#ifndef ORVANE_MACOS_SDK_STRING_H
#define ORVANE_MACOS_SDK_STRING_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* memchr(const void* bytes, int c, size_t size);
int memcmp(const void* a, const void* b, size_t size);
void* memcpy(void* __restrict to, const void* __restrict from, size_t size);
void* memset(void* to, int byte, size_t size);
char* strcat(char* __restrict to, const char* __restrict from);
char* strchr(const char* text, int c);
int strcmp(const char* a, const char* b);
size_t strcspn(const char* text, const char* reject);
int strncmp(const char* a, const char* b, size_t size);
char* strcpy(char* __restrict to, const char* __restrict from);
size_t strlen(const char* text);
char* strrchr(const char* text, int c);
size_t strspn(const char* text, const char* accept);
char* strtok(char* __restrict text, const char* __restrict separators);

#ifdef __cplusplus
}
#endif

#endif
