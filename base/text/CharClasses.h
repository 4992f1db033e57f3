#pragma once

// Character classes of UTF-16 code units and characters, and the digit readers built on them. Stateless and
// thread-safe.

#include "platform/mfc/CString.h"

#include <cstddef>
#include <string>

// ASCII letters are a-z and A-Z; blanks are space, tab, CR and LF.
bool IsAsciiLetter(WCHAR ch);
bool IsAsciiAlnum(WCHAR ch);
// A-Z to a-z; every other unit unchanged.
WCHAR FoldAsciiLetter(WCHAR ch);
bool IsBlank(WCHAR ch);
// Character classes of one UTF-16 code unit; an ASCII letter is a-z or A-Z.
bool IsWordChar(WCHAR ch); // letter, digit, '-' or '_'
bool IsUrlChar(WCHAR ch);  // letter, digit, '.', '/' or ':'
bool IsDigitChar(WCHAR ch);
bool IsHexDigitChar(WCHAR ch);
// 0-15 for a hexadecimal digit of either case, else -1.
int HexDigitValue(WCHAR ch);
// '0'-'9', 'A'-'F' for 0-15; 0xFFFF otherwise.
WCHAR HexDigitChar(int value);
// Whether the first count characters (all when count < 0) are decimal / hexadecimal digits; true when none
// are looked at. A null text counts as empty.
bool IsAllDigits(const WCHAR* text, int count = -1);
bool IsAllHexDigits(const WCHAR* text, int count = -1);
// Value of the leading hexadecimal digits among the first count characters (all when count < 0); 0 for none.
// More than eight digits keep the low 32 bits.
int ParseHex(const WCHAR* text, int count = -1);
bool HasNonAscii(const CString& text);
// A format control (Unicode's category Cf) of any plane: the bidirectional marks, embeddings, overrides and
// isolates, the zero-width characters, the soft hyphen, the byte order mark, the tag characters and the like;
// invisible, they change how the text around them shows.
bool IsFormatControl(char32_t codePoint);
// The character at index, a surrogate pair joined, index moved past it; an unpaired surrogate reads as
// U+FFFD, as the UTF-8 conversion writes it. index must lie within the text.
char32_t NextCodePoint(const std::u16string& text, size_t& index);
// Value of the leading decimal number: an optional sign, then digits up to the first other character (a
// blank before them included); 0 when there are none. Wraps at 32 bits rather than overflowing.
int ParseDecimal(const WCHAR* text);
// Value of the decimal digits the text starts with (no spaces, no sign); 0 when there are none. Saturates at
// INT_MAX rather than overflowing.
int ParseLeadingDigits(const CString& text);
