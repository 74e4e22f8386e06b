#include "LineReader.h"

#include <cstring>

Orvane_LineSource Orvane_MakeLineSource(const char* inBytes, size_t inSize) {
    Orvane_LineSource source = {inBytes, inBytes + inSize, inSize > 0 && memchr(inBytes, '\r', inSize) != NULL,
                                inSize > 0 && memchr(inBytes, '\0', inSize) != NULL};
    return source;
}

int Orvane_ReadPiece(Orvane_LineSource& ioSource, char* outBuffer, int inSize, int* outConsumed) {
    *outConsumed = 0;
    if (inSize < 1) return -1;
    size_t count = (size_t)(ioSource.End - ioSource.Next);
    if (count == 0 && inSize > 1) return -1;
    if (count > (size_t)(inSize - 1)) count = (size_t)(inSize - 1);
    // The first CR or LF among them ends the piece.
    const char* lineFeed = (const char*)memchr(ioSource.Next, '\n', count);
    if (lineFeed != NULL) count = (size_t)(lineFeed - ioSource.Next) + 1;
    const char* carriageReturn = ioSource.CarriageReturns ? (const char*)memchr(ioSource.Next, '\r', count) : NULL;
    if (carriageReturn != NULL) count = (size_t)(carriageReturn - ioSource.Next) + 1;
    memcpy(outBuffer, ioSource.Next, count);
    ioSource.Next += count;
    const int stored = (int)count;
    *outConsumed = stored;
    if ((lineFeed != NULL || carriageReturn != NULL) && ioSource.Next < ioSource.End &&
        *ioSource.Next == Orvane_LineEndPartner(outBuffer[stored - 1])) {
        ++ioSource.Next;
        ++*outConsumed;
    }
    outBuffer[stored] = '\0';
    return stored;
}

// Named by the plug-in's interface and kept for it: the setup file itself is
// read from its bytes in memory, Orvane_ReadPiece above.
char* Orvane_fgets_multiplatform(char* outBuffer, int inSize, FILE* inStream) {
    if (inSize < 1) return NULL;
    int stored = 0;
    while (stored < inSize - 1) {
        const int c = fgetc(inStream);
        if (c == EOF) {
            if (ferror(inStream) || stored == 0) return NULL;
            break;
        }
        outBuffer[stored++] = (char)c;
        if (c == '\r' || c == '\n') {
            const int next = fgetc(inStream);
            if (next != EOF && next != (unsigned char)Orvane_LineEndPartner((char)c)) ungetc(next, inStream);
            break;
        }
    }
    outBuffer[stored] = '\0';
    return outBuffer;
}

// Runs of spaces, as writers line values up with, are passed over eight at a time.
void Orvane_Squeeze(const char* inText, size_t inLength, char* outField, int inUpper) {
    static const char kEightSpaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    size_t written = 0;
    for (size_t i = 0; i < inLength && written < Orvane_TextSize - 1;) {
        char c = inText[i++];
        if (c == ' ') {
            while (inLength - i >= 8 && memcmp(inText + i, kEightSpaces, 8) == 0) i += 8;
            continue;
        }
        if (inUpper && c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        outField[written++] = c;
    }
    memset(outField + written, 0, Orvane_TextSize - written);
}

void Orvane_RemoveSpaces(const char* inSource, char* outDestination) {
    Orvane_Squeeze(inSource, strlen(inSource), outDestination, 0);
}
