/*
 * Searches a lower-cased copy, so the charset comes back in lower case.
 */
#include "pageload/road/PageAnswer.h"

CString CharsetOfContentType(const CString& contentType)
{
    CString lower = contentType;
    lower.MakeLower();
    const int at = lower.Find(u"charset=");
    return at >= 1 ? lower.Mid(at + 8) : CString();
}
