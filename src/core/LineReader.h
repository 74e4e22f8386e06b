// Reading the setup file's lines in every line-end convention (CR, LF,
// CR LF, LF CR), and the space remover its names and values go through.
#ifndef ORVANE_LINEREADER_H
#define ORVANE_LINEREADER_H

#include <cstdio>

// Setup-file lines, names, values and reference texts: 256-byte buffers; the
// setup file's path: 512.
enum { Orvane_TextSize = 256, Orvane_PathSize = 512 };

// The second character of a line end that begins with this one: CR LF and
// LF CR end one line each, and only their first character stays in it.
inline char Orvane_LineEndPartner(char inLineEnd) { return inLineEnd == '\r' ? '\n' : '\r'; }

// The setup file's bytes in hand, as the line reader takes them.
struct Orvane_LineSource {
    const char* Next;  // the bytes still to read are [Next, End)
    const char* End;
    // Whether the bytes hold a CR, or a NUL: most files hold neither, and
    // their lines need not be searched for them.
    int CarriageReturns;
    int Nuls;
};

Orvane_LineSource Orvane_MakeLineSource(const char* inBytes, size_t inSize);
// Reads one piece of a line: at most inSize - 1 characters, ending after a CR
// or an LF; the second character of a CR LF or LF CR pair is taken and
// dropped. Returns how many characters it stored, or -1 when there was
// nothing left to read; *outConsumed is how many bytes it took.
int Orvane_ReadPiece(Orvane_LineSource& ioSource, char* outBuffer, int inSize, int* outConsumed);

// Reads one line of a stream ending in CR, LF, CR LF or LF CR; only the
// first character of a pair is kept. A line longer than inSize - 1 comes
// back in pieces.
char* Orvane_fgets_multiplatform(char* outBuffer, int inSize, FILE* inStream);

// The text without its spaces, the ASCII letters upper-cased when asked, in
// a field of Orvane_TextSize bytes filled up with zeros.
void Orvane_Squeeze(const char* inText, size_t inLength, char* outField, int inUpper);
// Kept as the interface names it; the reader squeezes its pieces itself.
void Orvane_RemoveSpaces(const char* inSource, char* outDestination);

#endif  // ORVANE_LINEREADER_H
