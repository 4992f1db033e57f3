/*
 * Splits a colon-separated text into its fields and joins them again. Parse empties every field
 * first, so nothing is left over from an earlier text, even when the new one is empty.
 */
#include "base/ExtUrlParts.h"

#include "base/MStrTokenizer.h"

ExtUrlParts::ExtUrlParts(const CString& text, bool splitValue)
{
    Parse(text, splitValue);
}

bool ExtUrlParts::Parse(const CString& text, bool splitValue)
{
    scheme.Empty();
    group.Empty();
    command.Empty();
    argument.Empty();
    value.Empty();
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
    // Only the four colon-separated parts are written; value is left out.
    out = scheme + u":" + group + u":" + command + u":" + argument;
}
