/*
 * Shows one advertisement at a time as an image with a caption, and runs a command for it when
 * activated. SetAds picks a starting point and NextAd loads the caption and image, which Paint
 * then draws. PaintAnimation calls NextAd again once the interval has run out, and Activate reads
 * the entry at the same m_index, so the command matches what was last loaded.
 */
#include "render/page/MADControl.h"

#include "base/text/TextEscapes.h"
#include "platform/kernel/Kernel.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr int kImageLeft = 4;
constexpr int kCaptionGap = 4;
constexpr int kCaptionRightMargin = 2;

} // namespace

MADControl::MADControl()
    : m_font(MFont::Get(MUIApp::GetInstance().GetNormalFontHeight(), MFont::kBold)),
      m_lastRotation(GetTickCount())
{
    m_normalBrush.SetColor(0xD7F6E6);
    m_focusedBrush.SetColor(0x8BB3F0);
}

MADControl::~MADControl() = default;

void MADControl::SetAds(std::vector<CDAdEntry> ads, int interval)
{
    m_ads = std::move(ads);
    m_interval = interval;
    // NOTE: an empty list starts nowhere rather than dividing by its count of 0.
    if (!m_ads.empty())
        m_index = std::rand() % GetCount();
    // NextAd steps before it loads: with 3 entries, a start of 2 shows entry 0.
    NextAd();
}

int MADControl::GetCount() const
{
    return static_cast<int>(m_ads.size());
}

void MADControl::NextAd()
{
    if (m_ads.empty())
    {
        m_caption.Empty();
        return;
    }
    m_index++;
    if (m_index >= GetCount())
        m_index = 0;
    const CDAdEntry& entry = m_ads[static_cast<size_t>(m_index)];
    m_caption = entry.thirdText;
    m_image = CreateImageFromBuffer(entry.image);
}

int MADControl::PaintAnimation(MDrawContext* surface, const RECT& rect, bool focused)
{
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512
    // ms. The product is 64-bit, so long intervals cannot overflow; an interval of 0 or less
    // rotates at every call.
    if (now - m_lastRotation < static_cast<unsigned long long>(std::max(m_interval, 0)) * 1000)
        return 0;
    m_lastRotation = now;
    NextAd();
    Paint(surface, rect, focused);
    return 1;
}

// Without an image this is 0 x 0, so the height and caption arithmetic needs no separate case.
SIZE MADControl::GetImageSize() const
{
    SIZE size = {0, 0};
    if (m_image)
        m_image->GetSize(size);
    return size;
}

void MADControl::GetPreferredSize(SIZE& out) const
{
    const SIZE image = GetImageSize();
    // An image 30 high beside a font 16 high gives max(42, 24) = 42.
    out = SIZE{-1, std::max(static_cast<int>(image.cy) + 12, m_font->GetHeight() + 8)};
}

void MADControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    surface->FillRect(rect, focused ? &m_focusedBrush : &m_normalBrush);
    surface->SetTextColor(focused ? m_focusedTextColour : m_normalTextColour);
    const SIZE image = GetImageSize();
    const int height = rect.bottom - rect.top;
    const int fontHeight = m_font->GetHeight();
    // NOTE: the caption ends 2 pixels inside the strip, not 2 pixels beyond its right edge.
    const int captionTop = rect.top + (height - fontHeight) / 2;
    // With rect.left 0 and an image 40 wide the caption starts at 48; without an image, at 8.
    const RECT caption = {rect.left + kImageLeft + image.cx + kCaptionGap, captionTop,
                          rect.right - kCaptionRightMargin, captionTop + fontHeight};
    if (!m_caption.IsEmpty())
    {
        surface->SelectFont(m_font);
        surface->DrawText(m_caption, caption, 0);
    }
    if (m_image)
        surface->DrawImage(m_image.get(), rect.left + kImageLeft, rect.top + (height - image.cy) / 2);
}

void MADControl::Activate(IUINotify* notify)
{
    // The index is -1 until a list is set, and an empty list has a count of 0; both end here.
    if (m_index < 0 || m_index >= GetCount())
        return;
    const CDAdEntry& entry = m_ads[static_cast<size_t>(m_index)];
    const CString& link = entry.firstText;
    if (link.Find(u"ext:") == 0)
        RunCommandText(link, notify);
    else
        RunCommandText(CString(kAddDownloadCommand) + entry.secondText + u"|" + link, notify);
}

void MADControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out.AppendFormat(u" ad %d of %d every %d s \"%s\"", m_index, GetCount(), m_interval,
                     EscapeLineEnds(m_caption));
}
