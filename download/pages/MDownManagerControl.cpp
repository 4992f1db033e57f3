/*
 * Measures and paints the bar that heads a section of the download list, and sends the bar's link
 * when it is activated. The counts and the open state are fixed by the constructor, so a change
 * shows only on a new header. Activation does not flip the arrow itself; it hands the link to
 * MUIBridge and leaves the rest to whoever takes it. GetPreferredSize and Paint both measure by
 * the bold font and the unfinished icon, and have to stay in step.
 */
#include "download/pages/MDownManagerControl.h"

#include "base/text/TextEscapes.h"
#include "base/thread/MUIBridge.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/skin/MSkin.h"
#include "render/skin/MSkinImageTable.h"

#include <algorithm>

namespace
{

constexpr int kUnfinishedIconSlot = 34;
constexpr int kFinishedIconSlot = 35;
constexpr int kArrowUp = 4;
constexpr int kArrowDown = 8;

std::unique_ptr<IImageObject> BuiltInImage(int slot)
{
    return CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100);
}

// A missing icon measures 0 by 0, so the layout still works and the label simply starts 6 pixels
// from the left edge.
SIZE IconSize(IImageObject* icon)
{
    SIZE size = {0, 0};
    if (icon)
        icon->GetSize(size);
    return size;
}

} // namespace

MDownManagerControl::MDownManagerControl(int section, bool expanded, int finished, int unfinished)
    : m_expanded(expanded), m_section(section), m_finished(finished), m_unfinished(unfinished),
      m_boldFont(MFont::Get(MUIApp::GetInstance().GetNormalFontHeight(), MFont::kBold)),
      m_finishedIcon(BuiltInImage(kFinishedIconSlot)), m_unfinishedIcon(BuiltInImage(kUnfinishedIconSlot))
{
    Init(u"xy", LinkOf(section), nullptr, nullptr, nullptr);
}

MDownManagerControl::~MDownManagerControl() = default;

// Section 1 gives "ext:script:newpage:1".
CString MDownManagerControl::LinkOf(int section)
{
    CString link;
    link.Format(u"ext:script:newpage:%d", section);
    return link;
}

// Any section other than kUnfinishedSection is labelled as finished.
CString MDownManagerControl::GetLabel() const
{
    CString label;
    if (m_section == kUnfinishedSection)
        label.Format(u"Загрузка(%d)", m_unfinished);
    else
        label.Format(u"Загружено(%d)", m_finished);
    return label;
}

void MDownManagerControl::Activate(IUINotify*)
{
    // NOTE: the page rebuilds on this text and deletes the header, so the text is a copy.
    const CString link = m_link;
    MUIBridge::GetInstance().OpenUrl(link);
}

// Works out the height only; the width is left at 0. With a font of 14 and an icon of 16 pixels
// the taller one counts: 16 + 8 + 6 = 30.
void MDownManagerControl::GetPreferredSize(SIZE& out) const
{
    const int fontHeight = m_boldFont ? m_boldFont->GetHeight() : 0;
    out = SIZE{0, std::max(fontHeight + 8, IconSize(m_unfinishedIcon.get()).cy + 8) + 6};
}

void MDownManagerControl::Paint(MDrawContext* surface, const RECT& rect, bool focused)
{
    MSkinDownload& colours = MSkin::GetCurrent()->download;
    if (focused)
        surface->FillSplit(rect, &colours.focusedHeaderUpper, &colours.focusedHeaderLower, 50, true);
    else
        surface->FillSplit(rect, &colours.headerUpper, &colours.headerLower, 50, true);
    surface->SetTextColor(focused ? colours.focusedHeaderText : colours.headerText);

    IImageObject* icon = m_section == kUnfinishedSection ? m_unfinishedIcon.get() : m_finishedIcon.get();
    // Both sections place their icon and label by the unfinished section's icon.
    const SIZE iconSize = IconSize(m_unfinishedIcon.get());
    const int height = rect.bottom - rect.top;
    if (icon)
        surface->DrawImage(icon, rect.left + 4, rect.top + (height - iconSize.cy) / 2);
    const int fontHeight = m_boldFont ? m_boldFont->GetHeight() : 0;
    surface->SelectFont(m_boldFont);
    // The icon is drawn 4 pixels in, so for a 16 pixel icon the label starts at 22, 2 pixels after
    // it.
    const RECT label = {rect.left + iconSize.cx + 6, rect.top + (height - fontHeight) / 2, rect.right,
                        rect.bottom};
    surface->DrawText(GetLabel(), label, 0);
    DrawArrow(surface, rect);
}

void MDownManagerControl::DrawArrow(MDrawContext* surface, const RECT& rect) const
{
    surface->SelectPen(MSkin::GetCurrent()->GetOverviewPen());
    // A square as wide as the bar is high, at its right end. For a bar 200 wide and 30 high at the
    // origin it spans 170 to 200, and 174 to 196 once shrunk by 4 on each side.
    RECT square = {rect.right - (rect.bottom - rect.top), rect.top, rect.right, rect.bottom};
    InflateRect(&square, -4, -4);
    surface->DrawArrow(square, m_expanded ? kArrowUp : kArrowDown);
    // The bottom edge lies outside the rectangle, so the line goes on the last row inside it.
    surface->DrawLine(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
}

void MDownManagerControl::DumpDetails(CString& out) const
{
    MControl::DumpDetails(out);
    out.AppendFormat(u" header \"%s\" %s -> \"%s\"", EscapeLineEnds(GetLabel()),
                     m_expanded ? u"open" : u"closed", EscapeLineEnds(m_link));
}
