/*
 * Sizes and paints the button of dialog pages. Init stores what it is given through the base's
 * Keep and works out the row height itself. Paint takes its colours and pens from the skin current
 * at that moment, and goes from fill to outline to title, since each step draws over the last.
 */
#include "localpages/kit/MDlgButton.h"

#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

namespace
{

constexpr int kNarrowScreenMode = 2;
constexpr int kCornerSize = 6;

} // namespace

void MDlgButton::Init(const CString& title, const CString& link, MFont* font, IImageObject* icon,
                      std::unique_ptr<MBrush> brush)
{
    MUIApp& app = MUIApp::GetInstance();
    Keep(title, link, font ? font : app.GetBoldFont(), icon, std::move(brush));
    SetFlag(0);
    m_height = (m_font ? m_font->GetHeight() : 0) + (app.GetScreenMode() == kNarrowScreenMode ? 4 : 6);
}

void MDlgButton::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkinDialog& dialog = MSkin::GetCurrent()->dialog;
    RECT button = rect;
    // Whole-pixel division: a row 100 wide gives 12 a side and a button 76 wide.
    const int eighth = (button.right - button.left) / 8;
    button.left += eighth;
    button.right -= eighth;
    button.top += 2;
    button.bottom -= 2;
    surface->FillSplit(button, focused ? &dialog.focusedButtonUpper : &dialog.buttonUpper,
                       focused ? &dialog.focusedButtonLower : &dialog.buttonLower, 50, true);
    // One pixel larger on each side, so the outline runs around the fill instead of over its edge.
    InflateRect(&button, 1, 1);
    surface->DrawRoundRect(button, kCornerSize,
                           focused ? dialog.focusedButtonPen.get() : dialog.buttonPen.get(),
                           MSkin::GetCurrent()->GetHollowBrush(), nullptr);
    surface->SelectFont(m_font);
    surface->SetTextColor(dialog.buttonText);
    surface->DrawText(m_title, button, DT_CENTER | DT_VCENTER);
}

void MDlgButton::GetPreferredSize(SIZE& out) const
{
    out = SIZE{-1, 2 * (m_font ? m_font->GetHeight() : 0)};
}
