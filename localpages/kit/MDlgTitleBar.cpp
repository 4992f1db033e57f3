/*
 * Lays out and paints the title bar of a page. Layout fixes the bar's rectangle, which
 * GetLayoutRect and Paint then read, so it has to run before either gives a useful result. Colours
 * set by SetColors win over the skin's, which are looked up anew at each paint.
 */
#include "localpages/kit/MDlgTitleBar.h"

#include "base/text/TextEscapes.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"

MDlgTitleBar::MDlgTitleBar(const CString& title, bool centred)
    : m_font(MUIApp::GetInstance().GetBoldFont()), m_title(title), m_centred(centred)
{
}

MDlgTitleBar::~MDlgTitleBar() = default;

void MDlgTitleBar::SetColors(DWORD background, DWORD text)
{
    m_brush = std::make_unique<MBrush>();
    m_brush->SetColor(background);
    // -1 stands for the skin's colour; an 0xRRGGBB value has a clear top byte and can't collide
    // with it.
    m_textColour = static_cast<int>(text);
}

// Reports the bottom found by the last Layout; the other edges stay -1, unclaimed.
void MDlgTitleBar::GetLayoutRect(RECT* request)
{
    *request = RECT{-1, m_rect.bottom - 1, -1, -1};
}

void MDlgTitleBar::Layout(const RECT& available, bool force)
{
    if (EqualRect(&available, &m_available) && !force)
        return;
    m_available = available;
    const int height = 2 * (m_font ? m_font->GetHeight() : 0);
    m_rect = RECT{available.left, available.top, available.right, available.top + height};
}

void MDlgTitleBar::Paint(MDrawContext* surface, IUINotify*)
{
    MSkinDialog& dialog = MSkin::GetCurrent()->dialog;
    surface->FillRect(m_rect, m_brush ? m_brush.get() : &dialog.title);
    surface->SelectPen(dialog.titlePen.get());
    surface->DrawLine(m_rect.left, m_rect.top, m_rect.right, m_rect.top);
    surface->SelectPen(dialog.secondTitlePen.get());
    surface->DrawLine(m_rect.left, m_rect.top + 1, m_rect.right, m_rect.top + 1);
    surface->SelectFont(m_font);
    surface->SetTextColor(m_textColour != -1 ? static_cast<DWORD>(m_textColour) : dialog.titleText);
    // Starts two pixels down, below the two lines drawn along the top edge.
    const RECT text = {m_rect.left, m_rect.top + 2, m_rect.right, m_rect.bottom};
    surface->DrawText(m_title, text, m_centred ? DT_CENTER | DT_VCENTER : DT_VCENTER);
}

void MDlgTitleBar::DumpState(CString& out)
{
    out.AppendFormat(u" \"%s\"", EscapeLineEnds(m_title));
    if (m_centred)
        out += u" centred";
}
