/* File status of the Mac's C library (libSystem), as the Mac plug-in uses
 * it: stat() and the file-type test. The layout is Darwin's struct stat with
 * 64-bit inode numbers, the one every 64-bit Mac program gets; on x86_64 the
 * C library names that variant stat$INODE64. */
#ifndef ORVANE_MACOS_SDK_SYS_STAT_H
#define ORVANE_MACOS_SDK_SYS_STAT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t dev_t;
typedef uint16_t mode_t;
typedef uint16_t nlink_t;
typedef uint64_t ino_t;
typedef uint32_t uid_t;
typedef uint32_t gid_t;
typedef int64_t off_t;
typedef int64_t blkcnt_t;
typedef int32_t blksize_t;

struct timespec {
    long tv_sec;
    long tv_nsec;
};

struct stat {
    dev_t st_dev;
    mode_t st_mode;
    nlink_t st_nlink;
    ino_t st_ino;
    uid_t st_uid;
    gid_t st_gid;
    dev_t st_rdev;
    struct timespec st_atimespec;
    struct timespec st_mtimespec;
    struct timespec st_ctimespec;
    struct timespec st_birthtimespec;
    off_t st_size;
    blkcnt_t st_blocks;
    blksize_t st_blksize;
    uint32_t st_flags;
    uint32_t st_gen;
    int32_t st_lspare;
    int64_t st_qspare[2];
};

#define S_IFMT 0170000
#define S_IFREG 0100000
#define S_ISREG(m) (((m) & S_IFMT) == S_IFREG)

#if defined(__x86_64__)
int stat(const char* __restrict path, struct stat* __restrict info) __asm("_stat$INODE64");
#else
int stat(const char* __restrict path, struct stat* __restrict info);
#endif

#ifdef __cplusplus
}
#endif

#endif
