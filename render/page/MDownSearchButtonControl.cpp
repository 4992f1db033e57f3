/*
 * Shows a list row that looks like a search field and, when activated, runs the command text given
 * to Init. The box is only painted: no text is entered here. Paint works from back to front, first
 * the row's background, then icon and title, then the box with its hint, so changing that order
 * changes what stays visible.
 */
#include "render/page/MDownSearchButtonControl.h"

#include "base/TextEscapes.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

namespace
{

constexpr const WCHAR* kSearchHint = u"Поиск файлов";
constexpr int kRowShift = 3;
constexpr int kRowInset = 4;

SIZE GetIconSize(IImageObject* icon)
{
    // A missing icon counts as 0 by 0, so the search box then starts 7 pixels from the row's left
    // edge.
    SIZE size = {0, 0};
    if (icon)
        icon->GetSize(size);
    return size;
}

} // namespace

// The list row button keeps a pen-down from moving the page's focus (the control's flag); this row leaves
// the flag clear.
MDownSearchButtonControl::MDownSearchButtonControl() : m_smallFont(MUIApp::GetInstance().GetSmallFont()) {}

void MDownSearchButtonControl::Init(const CString& title, const CString& command, MFont* font,
                                    IImageObject* icon, int buttonHeight)
{
    m_title = title;
    m_command = command;
    m_font = font;
    m_icon = icon;
    m_buttonHeight = buttonHeight;
}

void MDownSearchButtonControl::PaintRow(MDrawContext* surface, RECT rect)
{
    rect.left += kRowInset;
    if (m_icon)
    {
        const SIZE icon = GetIconSize(m_icon);
        surface->DrawImage(m_icon, rect.left, (rect.top + rect.bottom) / 2 - icon.cy / 2);
        // The rectangle is this method's own copy, so moving its left edge past the icon shifts
        // the title but not the caller's layout.
        rect.left += icon.cx + kRowInset;
    }
    if (m_title.IsEmpty() || !m_font)
        return;
    surface->SetTextColor(MSkin::GetCurrent()->GetRowTextColor(false));
    surface->SelectFont(m_font);
    surface->DrawText(m_title, rect, DT_VCENTER | DT_WORD_ELLIPSIS);
}

void MDownSearchButtonControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    surface->FillRect(rect, skin->GetListRowBrush(focused));
    // The shift of 3 and the inset of 4 together put the icon, or the title without one, 1 pixel
    // inside the row.
    PaintRow(surface, RECT{rect.left - kRowShift, rect.top, rect.right, rect.bottom});
    if (!m_smallFont)
        return;
    const int iconWidth = GetIconSize(m_icon).cx;
    // Makes the box 8 pixels taller than the small font: a row of 40 and a font of 14 give a gap
    // of 9 and a box of 22. Inside its frame that leaves 3 pixels above and below the hint.
    const int gap = (static_cast<int>(rect.bottom - rect.top) - m_smallFont->GetHeight()) / 2 - 4;
    RECT box = {rect.left + iconWidth + 7, rect.top + gap, rect.right - 4, rect.bottom - gap};
    surface->SelectPen(skin->GetSearchBoxPen());
    surface->DrawFrame(box, 0);
    InflateRect(&box, -1, -1);
    surface->FillRect(box, skin->GetSearchBoxBrush());
    surface->SetTextColor(skin->GetSearchHintColor());
    surface->SelectFont(m_smallFont);
    surface->DrawText(kSearchHint, RECT{box.left + 2, box.top + 3, box.right, box.bottom}, 0);
}

void MDownSearchButtonControl::Activate(IUINotify* notify)
{
    // A row with an empty command can be activated but does nothing.
    if (!m_command.IsEmpty())
        RunCommandText(m_command, notify);
}

void MDownSearchButtonControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out.AppendFormat(u" search row \"%s\" -> \"%s\"", EscapeLineEnds(m_title), EscapeLineEnds(m_command));
}
