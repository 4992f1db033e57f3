/*
 * Paints a list row with a search box drawn over its right part. The base row draws first, then
 * the frame, the box's fill and the hint, each on top of the one before. The box is only a picture
 * of an input field: the row takes no text itself and just hands out its command.
 */
#include "localpages/kit/MDownSearchButtonControl.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

namespace
{

constexpr const WCHAR* kSearchHint = u"Поиск файлов";
constexpr int kRowShift = 3;

} // namespace

MDownSearchButtonControl::MDownSearchButtonControl() : m_smallFont(MUIApp::GetInstance().GetSmallFont())
{
    SetFlag(0);
}

void MDownSearchButtonControl::Init(const CString& title, const CString& command, MFont* font,
                                    IImageObject* icon, int buttonHeight)
{
    MListItemButtonControl::Init(title, command, font, icon, nullptr);
    // Set after the base's Init, so that the caller's height stands whatever that left in
    // m_height.
    m_height = buttonHeight;
}

void MDownSearchButtonControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    surface->FillRect(rect, skin->GetListRowBrush(focused));
    MListItemButtonControl::Paint(surface, RECT{rect.left - kRowShift, rect.top, rect.right, rect.bottom},
                                  false);
    if (!m_smallFont)
        return;
    const int iconWidth = GetIconSize().cx;
    // Leaves the box 8 pixels taller than the font, give or take rounding: a row of 30 and a font
    // of 14 give a gap of 4 and a box of 22.
    const int gap = (static_cast<int>(rect.bottom - rect.top) - m_smallFont->GetHeight()) / 2 - 4;
    RECT box = {rect.left + iconWidth + 7, rect.top + gap, rect.right - 4, rect.bottom - gap};
    surface->SelectPen(skin->GetSearchBoxPen());
    surface->DrawFrame(box, 0);
    // Shrinks the box so that its fill doesn't cover the frame just drawn.
    InflateRect(&box, -1, -1);
    surface->FillRect(box, skin->GetSearchBoxBrush());
    surface->SetTextColor(skin->GetSearchHintColor());
    surface->SelectFont(m_smallFont);
    surface->DrawText(kSearchHint, RECT{box.left + 2, box.top + 3, box.right, box.bottom}, 0);
}

void MDownSearchButtonControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out.AppendFormat(u" search row \"%s\" -> \"%s\"", EscapeLineEnds(m_title), EscapeLineEnds(m_link));
}
