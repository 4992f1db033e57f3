/*
 * Draws a progress bar as two nested frames, a gradient background, a two-part bar and a label.
 * The constructor fixes the height and gradients, and Paint works inwards on one box, so the order
 * of its steps matters.
 */
#include "render/page/MProgressControl.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

#include <algorithm>

namespace
{

constexpr int kSideMargin = 12;

} // namespace

MProgressControl::MProgressControl(const CString& title, MFont* labelFont)
    : m_labelFont(labelFont), m_title(title), m_framePen(MPen::Create(0xA7AEC5)),
      m_height(labelFont ? labelFont->GetHeight() + 8 : MUIApp::GetInstance().GetNormalFontHeight() - 4)
{
    m_background.SetGradient(0xE4E7F3, 0xFFFFFF, true);
    m_upperBar.SetGradient(0x8BA6F6, 0x3251D8, true);
    m_lowerBar.SetGradient(0x102D9B, 0x2649AD, true);
}

void MProgressControl::Paint(MDrawContext* surface, const RECT& rect, bool)
{
    RECT box = {rect.left + kSideMargin, rect.top, rect.right - kSideMargin, rect.bottom};
    surface->SelectPen(m_framePen.get());
    surface->DrawFrame(box, 0);
    // Steps inside the frame just drawn, so the next one does not cover it.
    InflateRect(&box, -1, -1);
    surface->SelectPen(MSkin::GetCurrent()->GetPlainFramePen());
    surface->DrawFrame(box, 0);
    InflateRect(&box, -1, -1);
    surface->FillRect(box, &m_background);
    // A control narrower than its margins and frames counts as width 0.
    const int width = std::max(0, static_cast<int>(box.right - box.left));
    const int percent = std::clamp(m_value, 0, 100);
    // Rounds down: width 200 at 37 percent gives 74, while width 50 at 1 percent gives 0 and no
    // bar.
    const RECT bar = {box.left, box.top, box.left + width * percent / 100, box.bottom};
    if (bar.right > bar.left)
        surface->FillSplit(bar, &m_upperBar, &m_lowerBar, 50, true);
    if (!m_labelFont || m_label.IsEmpty())
        return;
    surface->SetTextColor(0x000000);
    surface->SelectFont(m_labelFont);
    surface->DrawText(m_label, box, DT_CENTER | DT_VCENTER);
}

void MProgressControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    // Prints the stored value: 150 appears as 150%, though Paint fills the bar only to 100.
    out.AppendFormat(u" \"%s\" %d%%", EscapeLineEnds(m_title), m_value);
    if (!m_label.IsEmpty())
        out.AppendFormat(u" label \"%s\"", EscapeLineEnds(m_label));
}
