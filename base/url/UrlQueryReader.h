#pragma once

#include "base/stream/MStrTokenizer.h"
#include "platform/mfc/CString.h"

class NameValue;

// Reads the 'name=value' parameters of a URL's query one by one: the query starts after the first "?" and its
// parameters are separated by "&". The reader keeps its own copy of the URL.
class UrlQueryReader
{
public:
    explicit UrlQueryReader(const CString& url);
    UrlQueryReader(const UrlQueryReader&) = delete;
    UrlQueryReader& operator=(const UrlQueryReader&) = delete;

    // The URL before its first "?" (the whole URL when there is none; empty when it starts with "?").
    const CString& GetBase() const { return m_base; }

    // The next parameter, name and value percent-decoded; a parameter without "=" gives an empty name and the
    // whole text as value. False when no parameter is left.
    bool NextParam(NameValue& out);
    // The same, with name and value as they stand in the URL.
    bool NextRawParam(NameValue& out);

private:
    CString m_url;
    CString m_base;
    MStrTokenizer m_tokenizer;
};
