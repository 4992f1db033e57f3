/*
 * Reads the head of an HTTP answer line by line and interprets its headers. ReadAnswerHead
 * collects the raw lines under a size bound; the other functions work on such lines or on their
 * split values and keep no state. A header name is compared without case throughout.
 */
#include "net/http/HttpAnswerHead.h"

#include "base/text/CharClasses.h"
#include "base/text/TextConversion.h"
#include "base/text/TextSearch.h"
#include "platform/kernel/CodePage.h"

#include <string>

namespace
{

constexpr int kContinue = 100;

// The status of a status line: the digits after its first space; false without a space.
bool ParseStatusLine(const CString& line, int& status)
{
    // In "HTTP/1.1 200 OK" the space is at 8, so the digits are read from 9 on.
    const int space = line.Find(u' ');
    if (space < 0)
        return false;
    status = ParseLeadingDigits(line.Mid(space + 1));
    return true;
}

// Reads one line and counts it against the head's bound.
bool ReadHeadLine(IStreamReader& reader, CString& line, int& budget, bool& withinBound)
{
    const bool read = reader.ReadLine(line);
    // The 2 stands for the line end that ReadLine leaves out, so even empty lines use up the
    // budget. It is shared by all heads of one answer, which also bounds a run of 100 heads.
    budget -= line.GetLength() + 2;
    withinBound = budget >= 0;
    return read && withinBound;
}

// Returns false so that callers can clear the head and report failure in one expression; no
// partial lines are left behind.
bool Failed(HttpAnswerHead& head)
{
    head.status = HTTP_STATUS_NO_STATUS_LINE;
    head.lines.clear();
    return false;
}

} // namespace

bool ReadAnswerHead(IStreamReader& reader, HttpAnswerHead& head)
{
    head.lines.clear();
    int budget = HttpAnswerHead::kMaxHeadBytes;
    bool withinBound = true;
    CString line;
    int status = 0;
    for (;;)
    {
        if (!ReadHeadLine(reader, line, budget, withinBound) || !ParseStatusLine(line, status))
            return Failed(head);
        // Only 100 is passed over; any other status, 101 included, ends the search.
        if (status != kContinue)
            break;
        // RFC 7231 6.2: an interim answer; its lines are passed over up to its empty line.
        while (ReadHeadLine(reader, line, budget, withinBound) && !line.IsEmpty())
        {
        }
        // The loop above also stops at the end of the data; that case fails at the next status
        // line instead.
        if (!withinBound)
            return Failed(head);
    }
    head.status = status;
    while (ReadHeadLine(reader, line, budget, withinBound) && !line.IsEmpty())
        head.lines.push_back(line);
    // Running out of data among the headers is accepted as the end of the head; only going over
    // the bound fails.
    return withinBound || Failed(head);
}

bool SplitHeaderLine(const CString& line, CString& name, CString& value)
{
    const int colon = line.Find(u':');
    if (colon < 0)
        return false;
    name = line.Left(colon);
    value = line.Mid(colon + 1);
    value.Trim();
    return true;
}

bool HasConflictingLengths(const HttpHeaderLines& lines)
{
    CString first;
    for (const CString& line : lines)
    {
        CString name;
        CString value;
        if (!SplitHeaderLine(line, name, value) || name.CompareNoCase(u"Content-Length") != 0)
            continue;
        // The "<=" lets an empty value, or an empty member after a last comma, be looked at once.
        // "5, 5" gives "5" twice and agrees, while "5, 6" conflicts. Members are compared as text,
        // so "5" and "05" differ.
        for (int start = 0; start <= value.GetLength();)
        {
            int end = value.Find(u',', start);
            if (end < 0)
                end = value.GetLength();
            CString member = value.Mid(start, end - start);
            member.Trim();
            start = end + 1;
            // The first value found is kept across all lines, so two separate headers are compared
            // just like one list.
            if (first.IsEmpty())
                first = member;
            else if (member != first)
                return true;
        }
    }
    return false;
}

CString HeadValueAsUtf8(const CString& value)
{
    std::string bytes;
    bool ascii = true;
    for (int i = 0; i < value.GetLength(); ++i)
    {
        const WCHAR ch = value[i];
        if (ch > 0xFF)
            return value; // not a value as read off the wire
        ascii = ascii && ch < 0x80;
        bytes.push_back(static_cast<char>(ch));
    }
    const int length = static_cast<int>(bytes.size());
    // With no output buffer the call only measures, and it returns 0 for invalid UTF-8. The bytes
    // C3 A9 pass and become one character, while a lone E9 leaves the value as it was. The ASCII
    // test comes first and also covers the empty value.
    if (ascii || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0) <= 0)
        return value;
    return Utf8ToString(bytes);
}

bool TakeAnswerHeader(const CString& name, const CString& value, MHttpResponse& response)
{
    if (name.CompareNoCase(u"Content-Length") == 0)
    {
        response.contentLength = ParseLeadingDigits(value);
    }
    else if (name.CompareNoCase(u"Content-Type") == 0)
    {
        response.contentType = value;
        response.contentType.MakeLower();
        const int charset = response.contentType.Find(u"charset=");
        // The position comes from the lower-case copy, but the text is cut from the original to
        // keep its case. In "text/html; charset=UTF-8" it is 11, and skipping the 8 characters of
        // "charset=" leaves "UTF-8".
        if (charset > 0)
            response.charset = value.Mid(charset + 8);
    }
    else if (name.CompareNoCase(u"Content-Disposition") == 0)
    {
        response.contentDisposition = value;
    }
    else if (name.CompareNoCase(u"Content-Range") == 0)
    {
        response.contentRange = value;
    }
    else if (name.CompareNoCase(u"Transfer-Encoding") == 0)
    {
        // The whole value must be "chunked"; a list such as "gzip, chunked" sets the flag to
        // false.
        response.chunked = value.CompareNoCase(u"chunked") == 0;
    }
    else if (name.CompareNoCase(u"Content-Encoding") == 0)
    {
        response.gzip = value.CompareNoCase(u"gzip") == 0;
    }
    else
    {
        return false;
    }
    return true;
}
