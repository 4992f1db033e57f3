/*
 * Appends the pieces of a dump line to the caller's string; BeginDumpLine starts the line, and the
 * caller ends it with the line break.
 */
#include "render/zone/ZoneDump.h"

void BeginDumpLine(CString& out, int level, LPCWSTR className, const RECT& rect)
{
    for (int i = 0; i < level; ++i)
        out += u"  ";
    out += className;
    AppendDumpRect(out, rect);
}

void AppendDumpRect(CString& out, const RECT& rect, bool blank)
{
    CString text;
    // A rectangle with edges (10, 20, 110, 50) is written as [10,20 100x30].
    text.Format(u"[%d,%d %dx%d]", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (blank)
        out += u' ';
    out += text;
}

void AppendDumpText(CString& out, const CString& text)
{
    if (text.IsEmpty())
        return;
    out += u" \"";
    out += text;
    out += u'"';
}

void AppendDumpFlag(CString& out, bool flag, LPCWSTR word)
{
    if (!flag)
        return;
    out += u' ';
    out += word;
}
