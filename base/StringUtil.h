#pragma once

// Pure text helpers over the program's UTF-16 strings: character classes, numbers, searching, colours, sizes
// and durations, the UTF-8 and GBK conversions, the HTML and URL encoders and the WML variable references.
// All are stateless and thread-safe.

#include "platform/mfc/CString.h"

#include <memory>
#include <string>
#include <string_view>

class NameValueList;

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
// Value of the leading decimal number: optional spaces, an optional sign, digits up to the first other
// character; 0 when there are none. Wraps at 32 bits rather than overflowing.
int ParseDecimal(const WCHAR* text);
// Value of the decimal digits the text starts with (no spaces, no sign); 0 when there are none. Saturates at
// INT_MAX rather than overflowing.
int ParseLeadingDigits(const CString& text);

// The last occurrence of ch in the zero-terminated text, or null.
const WCHAR* FindCharReverse(const WCHAR* text, WCHAR ch);
// Index of the last occurrence of the pattern that begins at or before start (start < 0, or past the last
// possible index, means the last possible index); -1 when absent.
int ReverseFind(const CString& text, const CString& pattern, int start = -1);
// Index of the first occurrence with ASCII letters matched in either case; -1 when absent.
int FindNoCase(const CString& text, const CString& pattern);
bool StartsWith(const CString& text, const CString& prefix);
bool EndsWith(const CString& text, const CString& suffix);
// Whether text equals first + second + third; null parts are skipped; false for a null text.
bool EqualsConcatenation(const WCHAR* first, const WCHAR* second, const WCHAR* third, const WCHAR* text);

// A lookup table: the first entry's value is the default, the entries follow, and an entry with a null text
// ends it.
struct LookupEntry
{
    const WCHAR* text;
    int value;
};
int Lookup(const LookupEntry* table, const CString& text);
int LookupNoCase(const LookupEntry* table, const CString& text);

// A colour as 0xRRGGBB from "#rgb", "#rrggbb", "rgb(r, g, b)" or a colour name; with allowBareNumber also
// from a decimal or else hexadecimal number. -1 when none applies.
int ParseColor(const CString& text, bool allowBareNumber);

// "HH:MM:SS" with whole hours (two digits at least).
void FormatDuration(unsigned long long milliseconds, CString& out);
// "1024B", "1.0K", "1.00M", "1.00G" as the size grows.
void FormatByteSize(long long bytes, CString& out);

// UTF-8 and UTF-16 through the phone's code-page conversion; ill-formed input becomes U+FFFD. The arrays are
// zero-terminated; null for a null input or when memory runs out.
std::unique_ptr<WCHAR[]> Utf8ToWide(const char* utf8);
CString Utf8ToString(std::string_view utf8);
std::unique_ptr<char[]> WideToUtf8(const WCHAR* text);
// Also reports the length without the terminator (0 on failure).
std::unique_ptr<char[]> WideToUtf8WithLength(const WCHAR* text, int& length);
std::string ToUtf8String(const CString& text);
// GBK (code page 936) bytes to UTF-16; undecodable pairs become U+FFFD.
CString GbkToString(std::string_view gbk);

// On the text's UTF-8 form: '<' '>' '&' (and '"' when asked) as entities; other ASCII unchanged; every other
// character as "&#N;" with its code point.
CString HtmlEscape(const CString& text, bool escapeQuotes);
// Keeps A-Z a-z 0-9 . - _ *; every other byte as "%xx" with lower-case hex ("a b" gives "a%20b").
CString UrlEncode(const CString& text);
// Keeps A-Z a-z 0-9 and * , - . / : = ? ~ & @ + ; $ ! ( ) _; every other byte as "%XX" with upper-case hex.
CString UrlEncodeLoose(const CString& text);
// "%" and two hexadecimal digits become that byte of the UTF-8 form; anything else stays as it is.
CString UrlDecode(const CString& text);

// WML variable references are "$name" (up to the next space or the end) and "$(name)".
// The name of the first reference; false when there is none or the text ends with '$' (or "$(" has no ')').
bool FindWmlVariable(const CString& text, CString& name);
// Replaces every "$name", then every "$(name)", by the value (plain text replacement).
void ReplaceWmlVariable(CString& text, const CString& name, const CString& value);
CString SubstituteWmlVariableCopy(const CString& text, const CString& name, const CString& value);
// "$$" becomes "$"; "$(...)" goes; "$x..." goes up to the next space; "$ " stays.
CString StripWmlVariables(const CString& text);
// For every entry, the first variable referenced in its name and in its value are replaced by their values in
// variables (empty when undefined).
void SubstituteWmlVariables(NameValueList& list, const NameValueList& variables);
// The text between the "(" and ")" after prefix, trimmed, as in "url( a.png )"; false when any is missing.
bool GetParenthesizedArg(const CString& text, const CString& prefix, CString& out);
