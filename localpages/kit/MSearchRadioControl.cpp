/*
 * Draws the rows of a search-engine choice and keeps one of them checked. The rows share a group
 * of plain pointers: the constructor enters a row, the destructor removes it, and Activate walks
 * the group to clear the other rows. The height is fixed in the constructor from the icon and the
 * font, and Paint centres the circle, icon and label within it.
 */
#include "localpages/kit/MSearchRadioControl.h"

#include "contracts/IUINotify.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/skin/MSkin.h"

#include <algorithm>

namespace
{

constexpr int kCentred = 0x40;

// A null image measures 0 by 0, so the height can be worked out without a test for the icon.
SIZE SizeOf(IImageObject* image)
{
    SIZE size{};
    if (image)
        image->GetSize(size);
    return size;
}

} // namespace

MSearchRadioControl::MSearchRadioControl(bool checked, const CString& label, const CString& value,
                                         const Ibuf* icon, MFont* font, DWORD borders,
                                         std::shared_ptr<MSearchRadioGroup> group)
    : m_group(std::move(group)), m_font(font), m_borders(borders), m_checked(checked), m_label(label),
      m_value(value), m_icon(icon ? CreateImageFromBuffer(*icon) : nullptr)
{
    const int fontHeight = m_font ? m_font->GetHeight() : 0;
    // The taller of icon and font decides: an icon of 20 and a font of 16 give 20 + 4 + 4 = 28.
    m_height = std::max<int>(SizeOf(m_icon.get()).cy, fontHeight) + m_topInset + m_bottomInset;
    if (m_group)
        m_group->push_back(this);
}

MSearchRadioControl::~MSearchRadioControl()
{
    // A pointer left behind would be written through by the next Activate of another row.
    if (m_group)
        std::erase(*m_group, this);
}

void MSearchRadioControl::Activate(IUINotify* notify)
{
    // This row is cleared with the rest, so its own mark must be set after the loop. A row without
    // a group just checks itself.
    if (m_group)
        for (MSearchRadioControl* row : *m_group)
            row->m_checked = false;
    m_checked = true;
    // NOTE: the value is appended, never used as a format.
    if (notify)
        notify->ExecuteUrl(CString(u"ext:script:SearchEngineChange:") + m_value);
}

void MSearchRadioControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkinSearchChoice& skin = MSkin::GetCurrent()->searchChoice;
    const int fontHeight = m_font ? m_font->GetHeight() : 0;
    const int inner = rect.bottom - rect.top - m_topInset - m_bottomInset;
    const int innerTop = rect.top + m_topInset;
    // The circle is as wide and high as the font. In a row from 0 to 28 with a font of 16, the
    // inner height is 20 and the circle runs from 4 + 2 = 6 to 22.
    const RECT circle{rect.left + m_radioLeft, innerTop + (inner - fontHeight) / 2,
                      rect.left + m_radioLeft + fontHeight, innerTop + (inner - fontHeight) / 2 + fontHeight};
    // Without an icon this stays the circle's rectangle, so the label starts one gap after the
    // circle and no empty space is left.
    RECT icon = circle;
    if (m_icon)
    {
        const SIZE size = SizeOf(m_icon.get());
        icon = RECT{circle.right + m_gap, innerTop + (inner - size.cy) / 2, circle.right + m_gap + size.cx,
                    innerTop + (inner - size.cy) / 2 + size.cy};
    }
    SIZE labelSize{};
    if (m_font)
        m_font->MeasureString(labelSize, m_label);
    const RECT label{icon.right + m_gap, innerTop + (inner - labelSize.cy) / 2,
                     icon.right + m_gap + labelSize.cx, innerTop + (inner - labelSize.cy) / 2 + labelSize.cy};
    surface->FillRect(rect, focused ? &skin.focusedFill : &skin.fill);
    surface->DrawEllipse(circle, skin.ringPen.get(), &skin.ring);
    if (m_checked)
    {
        // The dot is 2 pixels smaller on every side: a circle of 16 holds a dot of 12.
        RECT dot = circle;
        InflateRect(&dot, -2, -2);
        surface->DrawEllipse(dot, skin.dotPen.get(), &skin.dot);
    }
    if (m_icon)
        surface->DrawImageAligned(m_icon.get(), icon, kCentred);
    surface->SelectFont(m_font);
    surface->SetTextColor(focused ? skin.focusedText : skin.text);
    surface->DrawText(m_label.GetString(), label, DT_VCENTER);
    PaintBorders(surface, rect, focused);
}

// Each side has its own bit and is tested alone, so the sides combine freely. The right and bottom
// edges lie just outside the rectangle, hence the lines at one pixel less. The borders come last
// in Paint, over the fill.
void MSearchRadioControl::PaintBorders(MDrawContext* surface, const RECT& rect, bool focused) const
{
    MSkinSearchChoice& skin = MSkin::GetCurrent()->searchChoice;
    surface->SelectPen(focused ? skin.focusedBorderPen.get() : skin.borderPen.get());
    if (m_borders & kBorderLeft)
        surface->DrawLine(rect.left, rect.top, rect.left, rect.bottom);
    if (m_borders & kBorderTop)
        surface->DrawLine(rect.left, rect.top, rect.right, rect.top);
    if (m_borders & kBorderRight)
        surface->DrawLine(rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1);
    if (m_borders & kBorderBottom)
        surface->DrawLine(rect.left, rect.bottom - 1, rect.right - 1, rect.bottom - 1);
}
