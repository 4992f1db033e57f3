/*
 * Assembles and searches a request's header lines and prepares its address for the wire. The
 * header helpers keep no state and work on the caller's vector. Replacing a line compares the
 * whole header name, while the presence test compares only a prefix. The defaults fill gaps, so
 * they belong after the caller's own lines.
 */
#include "net/http/MHttpRequest.h"

#include "base/text/TextConversion.h"
#include "base/text/TextSearch.h"

#include <cstdio>

namespace
{

bool StartsWithNoCase(const CString& line, const CString& prefix)
{
    // Both pieces have equal length here, so a match can only be at 0. An empty prefix matches
    // nothing.
    return !prefix.IsEmpty() && line.GetLength() >= prefix.GetLength() &&
           FindNoCase(line.Left(prefix.GetLength()), prefix) == 0;
}

} // namespace

std::string EncodeRequestTarget(const CString& target)
{
    std::string encoded;
    for (const char ch : ToUtf8String(target))
    {
        // Through a signed char, byte 0xC3 would be negative and print as more than two hex
        // digits.
        const auto byte = static_cast<unsigned char>(ch);
        // A '%' (0x25) passes, so existing escapes are not encoded twice; a space becomes %20.
        if (byte > 0x20 && byte < 0x7F)
        {
            encoded += ch;
            continue;
        }
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", byte);
        encoded += escape;
    }
    return encoded;
}

bool HoldsLineBreak(const CString& url)
{
    return url.Find(u'\r') >= 0 || url.Find(u'\n') >= 0;
}

MHttpRequest::MHttpRequest() = default;
MHttpRequest::~MHttpRequest() = default;

bool IsHeaderLineOf(const CString& line, const CString& name)
{
    if (!StartsWithNoCase(line, name))
        return false;
    // For the name Accept, "Accept-Charset: x" stops at '-' and fails, while "Accept :x" skips the
    // blank and matches.
    int next = name.GetLength();
    while (next < line.GetLength() && (line[next] == u' ' || line[next] == u'\t'))
        ++next;
    return next < line.GetLength() && line[next] == u':';
}

void MHttpRequest::AddHeader(HttpHeaderLines& lines, const CString& line)
{
    if (!line.IsEmpty())
        lines.push_back(line);
}

bool MHttpRequest::AddHeaderPair(HttpHeaderLines& lines, const CString& name, const CString& value)
{
    // HasHeader with "Name:" does not find a line of this form, since a blank precedes the colon;
    // IsHeaderLineOf does.
    lines.push_back(name + u" :" + value);
    return true;
}

void MHttpRequest::SetHeaderLine(HttpHeaderLines& lines, const CString& line)
{
    const int separator = line.Find(u": ");
    if (separator < 0)
        return;
    const CString name = line.Left(separator);
    // NOTE: the whole name must match, so that setting Accept never replaces an Accept-Charset line.
    for (CString& existing : lines)
    {
        if (IsHeaderLineOf(existing, name))
        {
            existing = line;
            return;
        }
    }
    lines.push_back(line);
}

bool MHttpRequest::HasHeader(const HttpHeaderLines& lines, const CString& name)
{
    for (const CString& line : lines)
        if (StartsWithNoCase(line, name))
            return true;
    return false;
}

void MHttpRequest::AddDefaultHeaders(HttpHeaderLines& lines, bool hasBody)
{
    if (hasBody && !HasHeader(lines, u"Content-Type:"))
        lines.push_back(u"Content-Type: text/html");
    if (!HasHeader(lines, u"Accept:"))
        lines.push_back(
            u"Accept: application/vnd.wap.xhtml+xml,application/xml,text/vnd.wap.wml,text/html,"
            u"application/xhtml+xml,image/jpeg;q=0.5,image/png;q=0.5,image/gif;q=0.5,image/*;q=0.6,"
            u"video/*,audio/*,*/*;q=0.6");
    if (!HasHeader(lines, u"Accept-Charset:"))
        lines.push_back(u"Accept-Charset: gb2312,utf-8;q=0.7,*;q=0.7");
}
