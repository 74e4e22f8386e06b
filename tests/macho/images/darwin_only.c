// A name of the Mac's C library that has no counterpart on Linux: the
// table Darwin's <ctype.h> reads inline.
extern int _DefaultRuneLocale;

int RuneTable(void) { return _DefaultRuneLocale; }
