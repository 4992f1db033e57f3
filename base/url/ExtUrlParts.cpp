#include "base/url/ExtUrlParts.h"

#include "base/stream/MStrTokenizer.h"

#include <utility>

ExtUrlParts::ExtUrlParts(const CString& text, bool splitValue)
{
    Parse(text, splitValue);
}

bool ExtUrlParts::Parse(const CString& text, bool splitValue)
{
    // The text may be one of these parts: it is read whole into fresh parts before any of these changes.
    ExtUrlParts read;
    const bool answer = read.ReadParts(text, splitValue);
    *this = std::move(read);
    return answer;
}

bool ExtUrlParts::ReadParts(const CString& text, bool splitValue)
{
    if (text.IsEmpty())
        return false;
    MStrTokenizer tokenizer(text);
    tokenizer.Next();
    tokenizer.GetToken(scheme, u":");
    tokenizer.GetToken(group, u":");
    tokenizer.GetToken(command, u":");
    if (!splitValue)
        return tokenizer.GetToken(argument);
    tokenizer.GetToken(argument, u"=");
    return tokenizer.GetToken(value);
}

void ExtUrlParts::Join(CString& out) const
{
    out = scheme + u":" + group + u":" + command + u":" + argument;
}
