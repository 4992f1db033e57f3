/*
 * Draws and animates the first-run page's tips, status message and progress dots. Each control
 * paces itself in AnimateStep, which compares the tick count with its last step and answers 1 to
 * ask for a repaint. Neither control follows the check: the message and the finished flag are
 * fixed at construction, so a new state needs newly built controls. Paint only reads what the
 * constructor measured and what the last step left.
 */
#include "localpages/firstrun/MInitShowControls.h"

#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"

#include "platform/kernel/Kernel.h"

namespace
{

constexpr int kTipCount = 4;
constexpr int kPassedDotSlot = 37;
constexpr int kPendingDotSlot = 38;

// The tip shown, shared by every text control of the run. UI thread.
unsigned char g_tipIndex = 0;

SIZE Extent(const MFont* font, const CString& text)
{
    SIZE extent{};
    if (font)
        font->MeasureString(extent, text);
    return extent;
}

} // namespace

MInitShowTextControl::MInitShowTextControl(const CString& message, bool finished)
    : m_finished(finished), m_font(MUIApp::GetInstance().GetNormalFont()),
      m_background(std::make_unique<MBrush>()), m_message(message), m_lastStep(GetTickCount()),
      m_firstLines(kTipCount, CString(u".")), m_secondLines(kTipCount, CString(u"."))
{
    // Measured in the body because the extents are declared ahead of the texts, which do not exist
    // yet when the extents are initialised. The first entry's width serves its whole list, which
    // holds while every entry has the same text.
    m_messageExtent = Extent(m_font, m_message);
    m_firstExtent = Extent(m_font, m_firstLines.front());
    m_secondExtent = Extent(m_font, m_secondLines.front());
    m_background->SetColor(MSkin::GetCurrent()->GetPageBackgroundColor());
}

MInitShowTextControl::~MInitShowTextControl() = default;

void MInitShowTextControl::GetPreferredSize(SIZE& out) const
{
    // Room for the three lines Paint places: with a font height of 16 they start at 5, 26 and 52,
    // the last ends at 68, and the height of 73 leaves 5 below it.
    out = SIZE{-1, 3 * (m_font ? m_font->GetHeight() : 0) + 25};
}

void MInitShowTextControl::DrawLine(MDrawContext* surface, const RECT& rect, const CString& text, int width,
                                    int y) const
{
    const RECT box{rect.left + (rect.right - rect.left - width) / 2, y, rect.right, rect.bottom};
    surface->DrawText(text.GetString(), box, 0);
}

void MInitShowTextControl::Paint(MDrawContext* surface, const RECT& rect, bool)
{
    const int fontHeight = m_font ? m_font->GetHeight() : 0;
    const size_t tip = g_tipIndex % m_firstLines.size();
    surface->FillRect(rect, m_background.get());
    surface->SelectFont(m_font);
    surface->SetTextColor(kTipColour);
    DrawLine(surface, rect, m_firstLines[tip], m_firstExtent.cx, rect.top + 5);
    DrawLine(surface, rect, m_secondLines[tip], m_secondExtent.cx, rect.top + fontHeight + 10);
    surface->SetTextColor(m_finished ? kFinishedColour : kMessageColour);
    DrawLine(surface, rect, m_message, m_messageExtent.cx, rect.top + 2 * (fontHeight + 10));
}

int MInitShowTextControl::AnimateStep()
{
    const DWORD now = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero.
    if (now - m_lastStep < kStepMs)
        return 0;
    m_lastStep = now;
    // A finished control leaves the tip where it is, yet still restarts its interval and answers
    // 1.
    if (!m_finished)
        ++g_tipIndex;
    if (g_tipIndex >= m_firstLines.size())
        g_tipIndex = 0;
    return 1;
}

void MInitShowTextControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out += u" \"" + m_message + u"\"";
    if (m_finished)
        out += u" finished";
}

MInitShowPictureControl::MInitShowPictureControl(bool finished)
    : m_finished(finished),
      m_pending(CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(kPendingDotSlot), 100)),
      m_passed(CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(kPassedDotSlot), 100)),
      m_lastStep(GetTickCount())
{
}

MInitShowPictureControl::~MInitShowPictureControl() = default;

int MInitShowPictureControl::GetPassedDots() const
{
    // The remainder keeps the dividend's sign, so step -1 passes none.
    return m_finished ? kDots : m_step % kDots + 1;
}

void MInitShowPictureControl::Paint(MDrawContext* surface, const RECT& rect, bool)
{
    SIZE dot{};
    if (m_pending)
        m_pending->GetSize(dot);
    // Six slots of 24 take 144, so in a rectangle 240 wide the first dot starts 48 from the left.
    const int left = rect.left + (rect.right - rect.left - kDots * kDotSpacing) / 2;
    const int top = rect.top + (kHeight - dot.cy) / 2;
    const int passed = GetPassedDots();
    for (int index = 0; index < kDots; ++index)
        surface->DrawImage(index < passed ? m_passed.get() : m_pending.get(), left + kDotSpacing * index,
                           top);
}

int MInitShowPictureControl::AnimateStep()
{
    const DWORD now = GetTickCount();
    if (now - m_lastStep < kStepMs)
        return 0;
    m_lastStep = now;
    // The step runs from -1 to 5, which gives 0 to 6 passed dots, then starts again at none. It
    // also runs once finished, when GetPassedDots no longer looks at it.
    if (++m_step > kDots - 1)
        m_step = -1;
    return 1;
}

void MInitShowPictureControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    CString dots;
    dots.Format(u" dots %d/%d", GetPassedDots(), kDots);
    out += dots;
}
