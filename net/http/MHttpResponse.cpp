#include "net/http/MHttpResponse.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MStrTokenizer.h"
#include "base/text/CharClasses.h"

namespace
{

// NOTE: a quoted file name ends at its closing quote and a bare one at ";", so that parameters after it
// ("; size=10") never become part of the name.
CString FileNameValue(const CString& text)
{
    if (!text.IsEmpty() && text[0] == u'"')
    {
        const int closing = text.Find(u'"', 1);
        return closing < 0 ? text : text.Left(closing + 1);
    }
    const int semicolon = text.Find(u';');
    CString value = semicolon < 0 ? text : text.Left(semicolon);
    return value.Trim();
}

bool FindFileNameParameter(const CString& disposition, CString& value)
{
    CString lower = disposition;
    lower.MakeLower();
    if (lower.Find(u"attachment;") >= 0)
    {
        const int position = lower.Find(u"filename=");
        if (position < 0)
            return false;
        value = disposition.Mid(position + 9);
        return true;
    }
    MStrTokenizer pieces(disposition);
    while (pieces.Next(u" "))
    {
        CString piece = pieces.GetTokenString();
        const int equals = piece.Find(u'=');
        if (equals >= 0 && piece.Left(equals).CompareNoCase(u"filename") == 0)
        {
            value = piece.Mid(equals + 1);
            return true;
        }
    }
    return false;
}

} // namespace

MHttpResponse::MHttpResponse() = default;
MHttpResponse::~MHttpResponse() = default;

bool MHttpResponse::GetHeader(const HttpHeaderLines& lines, const CString& name, CString& value)
{
    value.Empty();
    if (name.IsEmpty())
        return false;
    for (const CString& line : lines)
    {
        // NOTE: the whole name must match, and "Name:value" without a blank keeps its first character.
        if (!IsHeaderLineOf(line, name))
            continue;
        value = line.Mid(line.Find(u':') + 1);
        value.TrimLeft(u" \t");
        return true;
    }
    return false;
}

int MHttpResponse::GetMaxAge(const MHttpResponse& response)
{
    CString control;
    if (!GetHeader(response.headers, u"Cache-Control", control))
        return -1;
    MStrTokenizer tokenizer(control);
    if (!tokenizer.Next(nullptr))
        return 0;
    tokenizer.GetTokenString(u"=");
    return ParseLeadingDigits(tokenizer.GetTokenString(nullptr));
}

bool MHttpResponse::GetAttachmentFileName(const MHttpResponse& response, CString& name)
{
    CString value;
    if (response.contentDisposition.IsEmpty() || !FindFileNameParameter(response.contentDisposition, value))
    {
        name.Empty();
        return false;
    }
    value = FileNameValue(value);
    value.Trim(u'"');
    // NOTE: a name from the network is reduced to a leaf name, so that the file stays in its folder.
    name = MakeLeafFileName(value);
    return true;
}

int MHttpResponse::GetFailureStatus(const MHttpResponse& response)
{
    return response.status == HTTP_STATUS_GAVE_UP && response.lastTryStatus != 0 ? response.lastTryStatus
                                                                                 : response.status;
}
