#include <cstring>

#include <sys/stat.h>
#if LIN && defined(__GLIBC__) && defined(__x86_64__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "SetupEntries.h"
#include "SetupFile.h"
#include "TextForm.h"

Orvane_IniEntry Orvane_IniSectionData[Orvane_MaxIniEntries];
int Orvane_IniEntryLines[Orvane_MaxIniEntries];
// A setup file's bytes, as Orvane_ReadSetupFileBytes reads them. Static, as
// nothing is allocated: only the pages a file fills are ever touched.
static char Orvane_SetupFileBytes[Orvane_SetupBytesLookedAt];
// How many entries the last read filled. Every entry a read fills is written
// whole, so clearing what the last read left beyond this read's entries
// gives the same table as clearing all 1024 first, at a fraction of the cost
// for a file of a few lines.
static int Orvane_IniEntriesInUse = 0;

// A note about a line, or a piece of one, as the reading meets it.
static void Orvane_NoteLine(const Orvane_NoteSink& inSink, Orvane_SetupNoteKind inKind, int inLine, int inColumn,
                            const char* inText) {
    Orvane_SetupNote note = Orvane_MakeNote(inKind, inLine);
    note.Column = inColumn;
    note.Text = inText;
    inSink.Note(&note, inSink.Refcon);
}

static int Orvane_IsBlank(const char* inText) {
    for (; *inText != '\0'; ++inText) {
        if (*inText != ' ' && *inText != '\t') return 0;
    }
    return 1;
}

static int Orvane_ReadEntries(Orvane_LineSource& ioSource, const Orvane_NoteSink& inSink, long inBytesRead) {
    char line[Orvane_TextSize];
    // The section's name as its entries carry it.
    char section[Orvane_TextSize];
    memset(section, 0, sizeof(section));
    int entryCount = 0;
    int overflowNoted = 0;
    long bytesRead = inBytesRead;
    int lineNumber = 1;
    int column = 1;         // where this piece begins in its line
    int commentLine = 0;    // the line's first piece is a comment, and so are its other pieces
    int lineUsed = 0;       // a piece of this line was read as a section or an entry
    int longLineNoted = 0;
    int consumed = 0;
    int stored;
    for (;;) {
        // Not a byte past the limit, even inside a line.
        const long room = Orvane_MaxSetupFileBytes - bytesRead;
        const int size = room < (long)sizeof(line) - 1 ? (int)room + 1 : (int)sizeof(line);
        if ((stored = Orvane_ReadPiece(ioSource, line, size, &consumed)) < 0) break;
        bytesRead += consumed;
        const int firstPiece = column == 1;
        const int ended = stored > 0 && (line[stored - 1] == '\r' || line[stored - 1] == '\n');
        if (firstPiece) commentLine = 0;
        if (!commentLine) {
            // For the parser a piece ends at its first NUL, or before its line end.
            size_t length = ioSource.Nuls ? strlen(line) : (size_t)stored;
            if (ended && length == (size_t)stored) line[--length] = '\0';

            int used = 0;
            const char* bracket;
            const char* equals;
            if (strchr(line, ';') != NULL) {
                if (firstPiece) commentLine = 1;
                const char* first = line;
                while (*first == ' ' || *first == '\t') ++first;
                if (*first != ';' && strchr(line, '=') != NULL) {
                    Orvane_NoteLine(inSink, Orvane_NoteCommentedSetting, lineNumber, column, "");
                } else if (*first != ';' && strchr(line, ']') != NULL) {
                    Orvane_NoteLine(inSink, Orvane_NoteCommentedSection, lineNumber, column, "");
                }
            } else if ((bracket = strrchr(line, ']')) != NULL) {
                const size_t end = (size_t)(bracket - line);
                Orvane_Squeeze(line + 1, end > 1 ? end - 1 : 0, section, 1);
                Orvane_NoteLine(inSink, Orvane_NoteSection, lineNumber, column, section);
                used = 1;
            } else if ((equals = strrchr(line, '=')) != NULL) {
                used = 1;
                if (entryCount < Orvane_MaxIniEntries) {
                    const size_t fieldLength = (size_t)(equals - line);
                    Orvane_IniEntryLines[entryCount] = lineNumber;
                    Orvane_IniEntry& entry = Orvane_IniSectionData[entryCount++];
                    memcpy(entry.Section, section, sizeof(entry.Section));
                    Orvane_Squeeze(line, fieldLength, entry.Field, 1);
                    Orvane_Squeeze(equals + 1, length - fieldLength - 1, entry.Value, 1);
                } else if (!overflowNoted) {
                    Orvane_NoteLine(inSink, Orvane_NoteTooManyEntries, lineNumber, column, "");
                    overflowNoted = 1;
                }
            } else if (!Orvane_IsBlank(line)) {
                Orvane_NoteLine(inSink, Orvane_NoteIgnoredText, lineNumber, column, "");
            }
            // A piece past the first that holds more than the line end makes the line a long one.
            lineUsed = lineUsed || used;
            if (!firstPiece && !(ended && stored == 1) && lineUsed && !longLineNoted) {
                Orvane_NoteLine(inSink, Orvane_NoteLongLine, lineNumber, column, "");
                longLineNoted = 1;
            }
        }
        if (ended) {
            ++lineNumber;
            column = 1;
            lineUsed = 0;
            longLineNoted = 0;
        } else {
            column += stored;
        }
        if (bytesRead >= Orvane_MaxSetupFileBytes) {
            if (ioSource.Next < ioSource.End) {
                Orvane_NoteLine(inSink, Orvane_NoteTooLarge, lineNumber, column, "");
            }
            break;
        }
    }
    return entryCount;
}

#if LIN && defined(__GLIBC__) && defined(__x86_64__)
// Since glibc 2.33 stat is a function of its own, stat@GLIBC_2.33, which a
// Linux with an older C library lacks, and the plug-in would not load there.
// The system call itself is the same on every x86-64 Linux and fills the
// struct stat of every glibc there: asked for by syscall, the plug-in needs
// nothing above GLIBC_2.17 (README, "Where it runs"), linked statically
// (orvane-check) as well as shared.
static int Orvane_Stat(const char* inPath, struct stat* outInfo) { return (int)syscall(SYS_stat, inPath, outInfo); }
#elif !IBM
static int Orvane_Stat(const char* inPath, struct stat* outInfo) { return stat(inPath, outInfo); }
#endif

static int Orvane_IsRegularFile(const char* inPath) {
#if IBM
    struct _stat64 info;
    return _stat64(inPath, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat info;
    return Orvane_Stat(inPath, &info) == 0 && S_ISREG(info.st_mode);
#endif
}

Orvane_SetupBytes Orvane_ReadSetupFileBytes(const char* inPath) {
    Orvane_SetupBytes bytes = {NULL, 0};
    if (!Orvane_IsRegularFile(inPath)) return bytes;
    // Binary mode: the line reader handles every line-end convention itself,
    // and a text-mode stream would fold CR LF and stop at a Ctrl-Z on Windows.
    FILE* file = fopen(inPath, "rb");
    if (file == NULL) return bytes;
    // Without a buffer of its own the stream reads straight into ours: the C
    // library neither allocates one nor asks the system for the file's
    // block size.
    setvbuf(file, NULL, _IONBF, 0);
    const size_t size = fread(Orvane_SetupFileBytes, 1, sizeof(Orvane_SetupFileBytes), file);
    const int failed = ferror(file);
    fclose(file);
    // A file that opens and fails at its first read cannot be read, which is
    // not the same as empty; one that fails later ends where it failed.
    if (size == 0 && failed) return bytes;
    bytes.Bytes = Orvane_SetupFileBytes;
    bytes.Size = size;
    return bytes;
}

int Orvane_ReadEntryTable(const char* inBytes, size_t inSize, const Orvane_NoteSink& inSink) {
    if (inSize > Orvane_SetupBytesLookedAt) inSize = Orvane_SetupBytesLookedAt;
    Orvane_LineSource source = Orvane_MakeLineSource(inBytes, inSize);
    long bytesRead = 0;
    const Orvane_TextForm mark = Orvane_ByteOrderMark(inBytes, inSize);
    if (mark == Orvane_TextUtf8Mark) {
        // Notepad begins a UTF-8 file with one.
        source.Next += Orvane_ByteOrderMarkSize;
        bytesRead = Orvane_ByteOrderMarkSize;
        Orvane_NoteLine(inSink, Orvane_NoteByteOrderMark, 1, 1, "");
    } else if (mark != Orvane_TextBytes) {
        // Notepad's "Unicode": every other byte is a NUL, which ends each line
        // after its first character. Read as it is, but said.
        Orvane_NoteLine(inSink, Orvane_NoteUtf16, 1, 1, Orvane_Utf16MarkText(mark));
    }

    const int entryCount = Orvane_ReadEntries(source, inSink, bytesRead);
    if (entryCount < Orvane_IniEntriesInUse) {
        memset(&Orvane_IniSectionData[entryCount], 0,
               (size_t)(Orvane_IniEntriesInUse - entryCount) * sizeof(Orvane_IniEntry));
    }
    Orvane_IniEntriesInUse = entryCount;
    return entryCount;
}
