/*
 * Paints the rows of list pages and start pages and scrolls a focused title that is too wide for
 * its row. PaintAnimation moves the scroll offset on and Paint draws from it, so the two must
 * agree on what it means: the index of the first character shown. Both also store the focus, which
 * the list row's AnimateStep reports. The framed row and the search row replace the painting and
 * leave the offset alone.
 */
#include "localpages/kit/MListItemButtonControl.h"

#include "contracts/IRunTimeHub.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "shell/MSearchInfo.h"

#include "platform/kernel/Kernel.h"

namespace
{

constexpr int kTextInset = 4;
constexpr int kHomeInset = 8;
// Scrolling ends with this many characters left, then starts again.
constexpr int kCharactersLeft = 5;

} // namespace

MListItemButtonControl::MListItemButtonControl() : m_lastStep(GetTickCount())
{
    SetFlag(1);
}

void MListItemButtonControl::GetPreferredSize(SIZE& out) const
{
    out = SIZE{0, m_height + (MUIApp::GetInstance().IsHiRes() ? 4 : 2)};
}

void MListItemButtonControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkin* skin = MSkin::GetCurrent();
    m_focused = focused ? 1 : 0;
    if (focused)
        surface->FillRect(rect, skin->GetListRowBrush(true));
    else
        m_scrollOffset = 0;
    // The fill above covers the whole row; only the icon and title are inset.
    RECT text = rect;
    text.left += kTextInset;
    DrawIcon(surface, text);
    surface->SetTextColor(skin->GetRowTextColor(focused));
    surface->SelectFont(m_font);
    // An offset at or past the end of the title counts as 0, so the pointer and the length below
    // stay inside the text.
    const int offset = m_scrollOffset < m_title.GetLength() ? m_scrollOffset : 0;
    surface->DrawTextRun(static_cast<LPCWSTR>(m_title) + offset, m_title.GetLength() - offset, text,
                         DT_VCENTER | DT_SINGLELINE | (offset == 0 ? DT_WORD_ELLIPSIS : 0));
}

int MListItemButtonControl::PaintAnimation(MDrawContext* surface, const RECT& rect, bool focused)
{
    m_focused = focused ? 1 : 0;
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps round to 0.
    if (now - m_lastStep < kScrollInterval)
        return 0;
    m_lastStep = now;
    SIZE title = {};
    if (m_font)
        m_font->MeasureString(title, m_title);
    const int available = static_cast<int>(rect.right - rect.left) - GetIconSize().cx - kTextInset;
    if (title.cx <= available)
        return 1;
    // With 12 characters the offset runs from 1 to 7, where five are left; the next step makes 8,
    // which is over 12 - 5, and goes back to 0. A title of five characters or fewer stays at 0.
    if (++m_scrollOffset > m_title.GetLength() - kCharactersLeft)
        m_scrollOffset = 0;
    Paint(surface, rect, focused);
    return 1;
}

void MHomePageButControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkinHomeRowLook& look =
        focused ? MSkin::GetCurrent()->homeRows.focused : MSkin::GetCurrent()->homeRows.normal;
    RECT row = {rect.left + kHomeInset, rect.top + 1, rect.right - kHomeInset, rect.bottom - 1};
    surface->FillRect(row, &look.fill);
    surface->SelectPen(look.framePen.get());
    surface->SelectBrush(MSkin::GetCurrent()->GetHollowBrush());
    // The frame is a pixel taller than the fill at top and bottom, so it takes back the pixel cut
    // off above.
    row.top -= 1;
    row.bottom += 1;
    surface->DrawFrame(row, 0);
    row.left += kTextInset;
    DrawIcon(surface, row);
    surface->SetTextColor(look.text);
    surface->SelectFont(m_font);
    surface->DrawText(m_title, row, DT_VCENTER);
}

void MBaseSearchControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    // The icon is asked for at every paint, so a change of engine shows at the next one. Without a
    // search service or an icon the row keeps the icon it has.
    if (auto* search = dynamic_cast<MSearchInfo*>(ServiceSlot<IRunTimeHub>::Get());
        search && search->GetIcon())
        m_icon = search->GetIcon();
    MHomePageButControl::Paint(surface, rect, focused);
}
