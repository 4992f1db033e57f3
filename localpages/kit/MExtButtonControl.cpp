/*
 * Holds the title, link, font, icon and brush of a button and gives derived rows the pieces to
 * build on: Keep to store them, GetIconSize and DrawIcon for the picture. Init must come before
 * painting, as it sets the font and the height that layout asks for. Activation hands the link
 * text to the window.
 */
#include "localpages/kit/MExtButtonControl.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

namespace
{

constexpr int kIconGap = 4;

int RowMargin()
{
    return MUIApp::GetInstance().IsHiRes() ? 8 : 4;
}

} // namespace

MExtButtonControl::~MExtButtonControl() = default;

void MExtButtonControl::Init(const CString& title, const CString& link, MFont* font, IImageObject* icon,
                             std::unique_ptr<MBrush> brush)
{
    Keep(title, link, font ? font : MUIApp::GetInstance().GetNormalFont(), icon, std::move(brush));
    const int margin = RowMargin();
    m_height = (m_font ? m_font->GetHeight() : 0) + margin;
    // The taller of font and icon decides: with a margin of 4, a font of 16 gives 20, and an icon
    // of 24 raises it to 28.
    const int iconHeight = GetIconSize().cy;
    if (iconHeight + margin > m_height)
        m_height = iconHeight + margin;
}

// Font and icon are kept as bare pointers and must outlive the button. The brush is taken over,
// and one held from an earlier call is freed.
void MExtButtonControl::Keep(const CString& title, const CString& link, MFont* font, IImageObject* icon,
                             std::unique_ptr<MBrush> brush)
{
    m_title = title;
    m_link = link;
    m_font = font;
    m_icon = icon;
    m_brush = std::move(brush);
}

void MExtButtonControl::Activate(IUINotify* notify)
{
    // NOTE: the link may rebuild the page and free this button while the window still reads the text it
    // runs, so the text is a copy and nothing of the button is touched after.
    const CString link = m_link;
    RunCommandText(link, notify);
}

void MExtButtonControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    RECT inner = rect;
    InflateRect(&inner, -1, -1);
    // Passing focused and its opposite swaps the two tones, so focus turns the shading upside
    // down.
    surface->FillSplit(inner, skin->GetButtonBrush(focused), skin->GetButtonBrush(!focused), 50, true);
    surface->SelectPen(skin->GetButtonOuterPen(focused));
    surface->SelectBrush(skin->GetHollowBrush());
    surface->DrawFrame(rect, 0);
    surface->SelectFont(m_font);
    surface->SetTextColor(skin->GetButtonTextColor(false));
    surface->DrawText(m_title, rect, DT_CENTER | DT_VCENTER);
}

SIZE MExtButtonControl::GetIconSize() const
{
    SIZE size = {0, 0};
    if (m_icon)
        m_icon->GetSize(size);
    return size;
}

void MExtButtonControl::DrawIcon(MDrawContext* surface, RECT& rect) const
{
    if (!m_icon)
        return;
    const SIZE icon = GetIconSize();
    // In a rectangle from 0 to 30 an icon 16 high starts at 15 - 8 = 7. The caller's rectangle is
    // then narrowed, so text drawn into it next clears the icon.
    surface->DrawImage(m_icon, rect.left, (rect.top + rect.bottom) / 2 - icon.cy / 2);
    rect.left += icon.cx + kIconGap;
}

void MExtButtonControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out.AppendFormat(u" button \"%s\" -> \"%s\"", EscapeLineEnds(m_title), EscapeLineEnds(m_link));
    if (m_icon)
        out += u" icon";
}
