/*
 * Draws one row of the download list: icon, name, progress bar and state-dependent texts on the
 * right. Paint reads the task afresh each time but keeps the fitted name and the width reserved on
 * the right, which UpdateLayout drops or remeasures when the row moves or the state changes.
 * PaintAnimation repaints a running row through the same Paint, at a limited rate. Taps and
 * activation are passed on as script texts through the UI bridge.
 */
#include "download/pages/MDownItemControlEx.h"

#include "download/pages/DownloadSizes.h"
#include "download/pages/MDownItemStyle.h"

#include "base/text/DurationAndSize.h"
#include "base/stream/FileUtil.h"
#include "base/thread/MLock.h"
#include "base/store/UserSettings.h"
#include "base/thread/MUIBridge.h"
#include "download/MDownTaskMT.h"
#include "platform/kernel/Kernel.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/skin/MSkin.h"

namespace
{

constexpr DWORD kAnimationGapMs = 150;
constexpr int kRightTextGap = 3;
// Reserves the width of any speed.
constexpr const WCHAR* kSpeedWidthText = u"99.99K/S";
constexpr const WCHAR* kEllipsis = u"...";

SIZE IconSize(IImageObject* icon)
{
    SIZE size = {0, 0};
    if (icon)
        icon->GetSize(size);
    return size;
}

int TextWidth(MFont* font, const CString& text)
{
    SIZE size = {0, 0};
    if (font)
        font->MeasureString(size, text);
    return size.cx;
}

bool HidesScrollBars()
{
    UserSettings* settings = UserSettings::GetInstance();
    // The setting is read under the settings' own lock, which is released on return.
    MLockGuard guard(settings->Lock());
    return settings->hideScrollBar != 0;
}

void DrawAt(MDrawContext* surface, const CString& text, int left, int top, const RECT& row)
{
    surface->DrawText(text, RECT{left, top, row.right, row.bottom}, 0);
}

} // namespace

MDownItemControlEx::MDownItemControlEx() : m_lastAnimationPaint(GetTickCount()) {}

void MDownItemControlEx::Init(IDownTaskInfo* task, MDownItemStyle* style)
{
    m_task = zentlib::RefPtr<IDownTaskInfo>::AddRef(task);
    m_style = style;
}

const WCHAR* MDownItemControlEx::StateName(int state)
{
    static const WCHAR* const names[] = {u"Ожидание", u"Пауза", u"Пуск", u"Готово", u"Ошибка"};
    // The state is the index into the table, so the order of names must follow the state numbers;
    // a state outside 0 to 4 gives an empty text.
    return state >= 0 && state < 5 ? names[state] : u"";
}

void MDownItemControlEx::Activate(IUINotify*)
{
    MUIBridge::GetInstance().OpenUrl(u"ext:script:select");
}

void MDownItemControlEx::OnTap(POINT point, IUINotify*)
{
    CString text;
    // A tap at 12, 30 sends "mouseclick:12y30": the letter y separates the two coordinates.
    text.Format(u"ext:script:mouseclick:%dy%d", point.x, point.y);
    MUIBridge::GetInstance().OpenUrl(text);
}

void MDownItemControlEx::GetPreferredSize(SIZE& out) const
{
    // Width 0 states no wish of its own; the height comes from the style, or is 0 before Init.
    out = SIZE{0, m_style ? m_style->GetRowHeight() : 0};
}

int MDownItemControlEx::AnimateStep()
{
    // Only a downloading task has a speed and a bar that keep moving, so other rows ask for no
    // animation.
    return m_task && m_task->GetState() == MDownTaskMT::kDownloading ? 1 : 0;
}

int MDownItemControlEx::PaintAnimation(MDrawContext* surface, const RECT& rect, bool focused)
{
    const DWORD now = GetTickCount();
    // Unsigned subtraction keeps the gap right when the tick count wraps round to 0.
    if (now - m_lastAnimationPaint <= kAnimationGapMs)
        return 0;
    m_lastAnimationPaint = now;
    // Set only around this call; Paint reads it to tell an animation paint from a page paint.
    m_animatingPaint = true;
    Paint(surface, rect, focused);
    m_animatingPaint = false;
    return 1;
}

void MDownItemControlEx::Paint(MDrawContext* surface, const RECT& area, bool focused)
{
    if (!m_task || !m_style)
        return;
    RECT rect = area;
    // NOTE: an animation paint goes past the page's painter, so it keeps clear of an overlay scroll bar.
    if (m_animatingPaint && HidesScrollBars())
        rect.right -= 4;
    MSkin* skin = MSkin::GetCurrent();
    const int state = m_task->GetState();
    IImageObject* icon = m_style->GetStateIcon(state);
    const SIZE iconSize = IconSize(icon);
    const int rowHeight = rect.bottom - rect.top;
    MFont* font = m_style->GetFont();
    const int fontHeight = font ? font->GetHeight() : 0;

    surface->FillRect(rect, focused ? &skin->download.focusedRow : &skin->download.row);
    surface->SelectPen(skin->download.rowSeparatorPen.get());
    surface->DrawLine(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
    DrawProgress(surface, rect, focused, state);
    // Centred vertically: a 24 high icon in a 40 high row starts 8 below the top.
    if (icon)
        surface->DrawImage(icon, rect.left + 2, rect.top + (rowHeight - iconSize.cy) / 2);

    const int textLeft = rect.left + iconSize.cx + 5;
    // A finished row has a single line of text, so it is centred; the others start at the top,
    // leaving room for the second line of a running download.
    const int textTop = state == MDownTaskMT::kFinished ? rect.top + (rowHeight - fontHeight) / 2 : rect.top;
    // Must come before FitName, which relies on the right edge and the reserved width stored here,
    // and before the empty check, since it may clear the name.
    UpdateLayout(rect, state);
    if (m_shownName.IsEmpty())
        FitName(textLeft);
    surface->SelectFont(font);
    surface->SetTextColor(skin->GetRowTextColor(focused));
    DrawAt(surface, m_shownName, textLeft, textTop, rect);
    DrawRightTexts(surface, rect, state, TextPlace{rect.left + iconSize.cx + 3, textTop});
}

void MDownItemControlEx::DrawProgress(MDrawContext* surface, const RECT& rect, bool focused, int state)
{
    const long long total = ShownByteCount(m_task->TotalSize());
    // An unknown size counts as 0, so this also keeps the division below from dividing by zero.
    if (state == MDownTaskMT::kFinished || total <= 0)
        return;
    const double ratio = static_cast<double>(m_task->DownloadedBytes()) / static_cast<double>(total);
    RECT bar = rect;
    // With 25 of 100 bytes done, a row 240 wide gets a bar 60 wide.
    bar.right = rect.left + static_cast<int>((rect.right - rect.left) * ratio);
    // Leaves the bottom pixel row free, where Paint has already drawn the separator.
    bar.bottom -= 1;
    MSkinDownload& colours = MSkin::GetCurrent()->download;
    if (focused)
        surface->FillSplit(bar, &colours.focusedProgressUpper, &colours.focusedProgressLower, 50, true);
    else
        surface->FillSplit(bar, &colours.progressUpper, &colours.progressLower, 50, true);
}

void MDownItemControlEx::UpdateLayout(const RECT& rect, int state)
{
    // Fitting a name means measuring text, so it is redone only when the right edge or top moves.
    // An animation paint narrowed by 4 counts as such a move.
    if (rect.right != m_layoutRight || rect.top != m_layoutTop)
    {
        m_shownName.Empty();
        m_layoutRight = rect.right;
        m_layoutTop = rect.top;
    }
    if (state == m_shownState)
        return;
    // The reserved width depends on the state, so a new state also invalidates the name that was
    // fitted beside the old width.
    m_shownState = state;
    m_shownName.Empty();
    CString right;
    if (state == MDownTaskMT::kFinished)
        FormatByteSize(ShownByteCount(m_task->TotalSize()), right);
    else if (state == MDownTaskMT::kDownloading)
        right = kSpeedWidthText;
    else
        right = StateName(state);
    m_rightTextWidth = TextWidth(m_style->GetFont(), right) + kRightTextGap;
}

void MDownItemControlEx::FitName(int textLeft)
{
    MFont* font = m_style->GetFont();
    m_nameLimit = m_layoutRight - m_rightTextWidth;
    const CString name = FileNamePartOf(m_task->GetFilePath());
    // With the right edge at 240, 60 reserved and the text starting at 29, the limit is 180 and
    // 151 remain for the name.
    const int space = m_nameLimit - textLeft;
    // A name exactly as wide as the space is shortened too; without a font nothing can be measured
    // and the full name is kept.
    if (!font || space > TextWidth(font, name))
    {
        m_shownName = name;
        return;
    }
    int width = space - TextWidth(font, kEllipsis);
    // When not even the ellipsis fits, no characters are kept and the ellipsis stands alone.
    const int kept = width > 0 ? font->FitText(width, name, name.GetLength(), false) : 0;
    m_shownName = name.Left(kept) + kEllipsis;
}

void MDownItemControlEx::DrawRightTexts(MDrawContext* surface, const RECT& rect, int state, TextPlace text)
{
    const int rightLeft = rect.right - m_rightTextWidth;
    MFont* font = m_style->GetFont();
    // Four pixels below the first line: a row at 100 with a font 16 high puts it at 120.
    const int secondLine = rect.top + (font ? font->GetHeight() : 0) + 4;
    if (state == MDownTaskMT::kFinished)
    {
        CString size;
        FormatByteSize(ShownByteCount(m_task->TotalSize()), size);
        // m_nameLimit equals rightLeft here, because FitName ran after the last change of edge or
        // width.
        DrawAt(surface, size, m_nameLimit, text.top, rect);
        return;
    }
    if (state != MDownTaskMT::kDownloading)
    {
        DrawAt(surface, StateName(state), rightLeft, text.top, rect);
        return;
    }
    CString done;
    CString total;
    FormatByteSize(m_task->DownloadedBytes(), done);
    FormatByteSize(ShownByteCount(m_task->TotalSize()), total);
    // Done and total start at the left under the name, while the remaining time shares this line
    // at the right.
    DrawAt(surface, done + u"/" + total, text.left, secondLine, rect);
    CString speed;
    // Speed is in bytes per second: 2560 is shown as 2.50K/s.
    speed.Format(u"%2.2fK/s", m_task->Speed() / 1024.0);
    DrawAt(surface, speed, rightLeft, text.top, rect);
    CString remaining;
    FormatDuration(m_task->RemainingMs(), remaining);
    DrawAt(surface, remaining, rightLeft, secondLine, rect);
}

void MDownItemControlEx::DumpDetails(CString& out) const
{
    // The base part is written first and stands even when no task has been set.
    MControl::DumpDetails(out);
    if (!m_task)
        return;
    out.AppendFormat(u" task %s state %d", FileNamePartOf(m_task->GetFilePath()).GetString(),
                     m_task->GetState());
    if (m_style)
        out.AppendFormat(u" height %d%s", m_style->GetRowHeight(), m_style->IsBold() ? u" bold" : u"");
}
