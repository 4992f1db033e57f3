/*
 * Sizes and paints a clipboard row in layers: focus fill, icon, wrapped text, then the underline.
 */
#include "localpages/kit/MClipboardItemControl.h"

#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/skin/MSkin.h"

#include <algorithm>

namespace
{

constexpr int kTextInset = 4;

} // namespace

void MClipboardItemControl::GetPreferredSize(SIZE& out) const
{
    const int fontHeight = m_font ? m_font->GetHeight() : 0;
    // With a font height of 16 the text needs 40; an icon 32 high needs 36 and changes nothing,
    // one 48 high raises the row to 52.
    out = SIZE{0, std::max(2 * (fontHeight + kTextInset), static_cast<int>(GetIconSize().cy) + kTextInset)};
}

void MClipboardItemControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    if (focused)
        surface->FillRect(rect, skin->GetListRowBrush(true));
    RECT text = rect;
    if (m_icon)
    {
        RECT icon = rect;
        DrawIcon(surface, icon);
        const int fontHeight = m_font ? m_font->GetHeight() : 0;
        // The icon's width and half a font height as a gap; the inset below is added on top.
        text.left = rect.left + GetIconSize().cx + fontHeight / 2;
    }
    text.left += kTextInset;
    text.top += kTextInset;
    text.right -= kTextInset;
    text.bottom -= kTextInset;
    surface->SetTextColor(skin->GetRowTextColor(focused));
    surface->SelectFont(m_font);
    surface->DrawWrappedText(m_title, text);
    // The row's last pixel line, drawn after the focus fill so that the fill does not cover it.
    const RECT line = {rect.left, rect.bottom - 1, rect.right, rect.bottom};
    surface->FillSplit(line, skin->GetListRowBrush(false), skin->GetListRowBrush(true), 50, false);
}
