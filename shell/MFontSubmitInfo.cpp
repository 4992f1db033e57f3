/*
 * Measures the fonts around the base font and stores the result as one comma-separated text under
 * the unit's lock.
 */
#include "shell/MFontSubmitInfo.h"

#include "render/gfx/MFont.h"

MFontSubmitInfo::MFontSubmitInfo() = default;
MFontSubmitInfo::~MFontSubmitInfo() = default;

void MFontSubmitInfo::BuildFontInfo(const MFont& base)
{
    CString info = u"1";
    const int height = base.GetHeight();
    // Five sizes: a base height of 12 gives 11 to 15, so ten widths follow the leading "1".
    for (int size = height - 1; size <= height + 3; ++size)
    {
        const MFont* font = MFont::Get(size, 0);
        info.AppendFormat(u",%d,%d", font->GetCjkCharWidth(), font->GetCharWidth(u'i'));
    }
    SIZE narrow{};
    SIZE wide{};
    base.MeasureString(narrow, u"iiiiiiii");
    base.MeasureString(wide, u"wwwwwwww");
    info.AppendFormat(u",%d", narrow.cx == wide.cx ? 1 : 0);
    m_fontInfo.Set(info);
}
