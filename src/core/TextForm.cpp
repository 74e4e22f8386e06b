#include "TextForm.h"

#include <cstring>

Orvane_TextForm Orvane_ByteOrderMark(const char* inBytes, size_t inSize) {
    if (inSize >= Orvane_ByteOrderMarkSize && memcmp(inBytes, "\xEF\xBB\xBF", Orvane_ByteOrderMarkSize) == 0) {
        return Orvane_TextUtf8Mark;
    }
    if (inSize >= Orvane_Utf16MarkSize && memcmp(inBytes, "\xFF\xFE", Orvane_Utf16MarkSize) == 0) {
        return Orvane_TextUtf16LeMark;
    }
    if (inSize >= Orvane_Utf16MarkSize && memcmp(inBytes, "\xFE\xFF", Orvane_Utf16MarkSize) == 0) {
        return Orvane_TextUtf16BeMark;
    }
    return Orvane_TextBytes;
}

// Nine in ten of the bytes at one parity 0, fewer than one in ten at the
// other, over the first 512 bytes: text of ASCII characters in UTF-16.
Orvane_TextForm Orvane_GuessTextForm(const char* inBytes, size_t inSize) {
    const Orvane_TextForm mark = Orvane_ByteOrderMark(inBytes, inSize);
    if (mark != Orvane_TextBytes) return mark;
    const size_t pairs = (inSize < 512 ? inSize : 512) / 2;
    if (pairs < 2) return Orvane_TextBytes;
    size_t zeros[2] = {0, 0};
    for (size_t i = 0; i < pairs * 2; ++i) zeros[i % 2] += inBytes[i] == 0 ? 1 : 0;
    if (zeros[1] * 10 >= pairs * 9 && zeros[0] * 10 < pairs) return Orvane_TextUtf16Le;
    if (zeros[0] * 10 >= pairs * 9 && zeros[1] * 10 < pairs) return Orvane_TextUtf16Be;
    return Orvane_TextBytes;
}

const char* Orvane_Utf16MarkText(Orvane_TextForm inForm) {
    switch (inForm) {
        case Orvane_TextUtf16LeMark: return "FF FE";
        case Orvane_TextUtf16BeMark: return "FE FF";
        case Orvane_TextBytes:
        case Orvane_TextUtf8Mark:
        case Orvane_TextUtf16Le:
        case Orvane_TextUtf16Be: break;
    }
    return "";
}
