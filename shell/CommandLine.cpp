/*
 * Tests the "ext:" prefix first and the saved-page path second, so a line with the prefix is never
 * taken for a saved page.
 */
#include "shell/CommandLine.h"

namespace
{

bool IsSavedPagePath(const CString& line)
{
    if (line.IsEmpty() || line[0] != u'\\')
        return false;
    const int dot = line.ReverseFind(u'.');
    if (dot < 0)
        return false;
    // The text after the last dot decides: "\a.qzd" gives "qzd" and matches, "\a.qzd.txt" gives
    // "txt" and does not.
    const CString extension = line.Mid(dot + 1);
    return extension.Compare(u"qzd") == 0 || extension.Compare(u"qzdata") == 0;
}

} // namespace

CString MakeCommandLineText(const CString& line, bool& savedPage)
{
    savedPage = false;
    if (line.Left(4).Compare(u"ext:") == 0)
        return line;
    savedPage = IsSavedPagePath(line);
    return CString(u"ext:go:guess:") + (savedPage ? CString(u"file://") + line : line);
}
