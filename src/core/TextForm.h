// How a setup file's bytes are encoded, as far as reading it cares. The
// plug-in reads one byte as one character: a UTF-8 byte order mark at the
// start is skipped, and UTF-16 (Notepad's "Unicode") holds a NUL beside
// nearly every character, which ends each line after its first.
#ifndef ORVANE_TEXTFORM_H
#define ORVANE_TEXTFORM_H

#include <cstring>

enum Orvane_TextForm {
    Orvane_TextBytes,        // one byte a character, as the plug-in reads it
    Orvane_TextUtf8Mark,     // begins with the UTF-8 byte order mark EF BB BF
    Orvane_TextUtf16LeMark,  // begins with the UTF-16 byte order mark FF FE
    Orvane_TextUtf16BeMark,  // begins with FE FF
    Orvane_TextUtf16Le,      // no mark, but nearly every second byte is 0, and nearly no first one
    Orvane_TextUtf16Be       // the other way round
};
enum { Orvane_ByteOrderMarkSize = 3, Orvane_Utf16MarkSize = 2 };

// The form the file's byte order mark says, from its first bytes alone;
// Orvane_TextBytes without one.
Orvane_TextForm Orvane_ByteOrderMark(const char* inBytes, size_t inSize);
// The byte order mark's form, or else what the file's first bytes look like.
Orvane_TextForm Orvane_GuessTextForm(const char* inBytes, size_t inSize);
// "FF FE", "FE FF": a UTF-16 form's mark as bytes; empty for another form.
const char* Orvane_Utf16MarkText(Orvane_TextForm inForm);

#endif  // ORVANE_TEXTFORM_H
