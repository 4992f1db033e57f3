#pragma once

// The HTML and URL escapes of texts, and the line-end escape of dumps.

#include "platform/mfc/CString.h"

// On the text's UTF-8 form: '<' '>' '&' (and '"' when asked) as entities; other ASCII unchanged; every other
// character as "&#N;" with its code point.
CString HtmlEscape(const CString& text, bool escapeQuotes);
// Keeps A-Z a-z 0-9 . - _ *; every other byte as "%xx" with lower-case hex ("a b" gives "a%20b").
CString UrlEncode(const CString& text);
// Keeps A-Z a-z 0-9 and * , - . / : = ? ~ & @ + ; $ ! ( ) _; every other byte as "%XX" with upper-case hex.
CString UrlEncodeLoose(const CString& text);
// "%" and two hexadecimal digits become that byte of the UTF-8 form; anything else stays as it is.
CString UrlDecode(const CString& text);
// "\n" and "\r" as the two characters \n and \r, so that a text stays on one line of a dump.
CString EscapeLineEnds(const CString& text);
