#pragma once

#include "platform/mfc/CString.h"

class NameValue;

// A cursor that cuts a string into tokens at a delimiter and each token into pieces at a sub-delimiter. It
// keeps a reference to the string, which must outlive it and stay unchanged; it never copies or changes it.
class MStrTokenizer
{
public:
    MStrTokenizer() = default;
    explicit MStrTokenizer(const CString& text) { Init(text); }
    MStrTokenizer(CString&&) = delete; // would bind to a temporary

    void Init(const CString& text);
    void Init(CString&&) = delete;

    // Makes the next token current: up to the delimiter, or (no delimiter, an empty one, or none found) the
    // rest of the string. False when the string is used up.
    bool Next(const WCHAR* delimiter = nullptr);
    // The next piece of the current token, up to the sub-delimiter or the token's end; false when the token
    // is used up (out unchanged).
    bool GetToken(CString& out, const WCHAR* subDelimiter = nullptr);
    // The same piece as a new string, empty when the token is used up.
    CString GetTokenString(const WCHAR* subDelimiter = nullptr);
    // Next, then splits the token at the first separator; without one the name is empty and the value is the
    // whole token.
    bool NextNameValue(NameValue& out, const WCHAR* separator, const WCHAR* delimiter);
    // Exactly count characters of the current token; false for a negative count or when fewer are left.
    bool TakeChars(CString& out, int count);

private:
    const CString* m_text = nullptr;
    int m_tokenStart = 0;
    int m_tokenEnd = 0;
    int m_delimiterLength = 0;
};
