/*
 * Breaks a run of text into lines during layout and later answers hit tests, offset lookups and
 * painting from the result. Layout reads and advances the cursor in MTypeSetInfo, so runs are laid
 * out in page order, each starting where the one before it stopped. It fills m_lineEnds with
 * exclusive end offsets, or leaves it empty for a single line, and the Line... methods derive
 * starts, tops and edges from that table. Paint draws line by line and then uses PaintRange to
 * draw search matches and the selection over the text. Positions are therefore valid only after
 * Layout, and until the text is laid out again.
 */
#include "render/page/MStringRegion.h"

#include "render/page/MControl.h"
#include "render/page/MLinkControl.h"
#include "render/page/MTypeSetInfo.h"

#include "base/text/TextEscapes.h"
#include "base/text/TextSearch.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"
#include "render/skin/MSkin.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace
{

constexpr int kHeightWithoutFont = 12;
// The gap left after link text that does not start a line.
constexpr int kLinkGap = 2;

int Channel(int colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

bool IsBlankOrLineEnd(char16_t ch)
{
    return ch == u' ' || ch == u'\n' || ch == u'\r';
}

bool IsOneOf(char16_t ch, std::u16string_view set)
{
    return set.find(ch) != std::u16string_view::npos;
}

// Punctuation that belongs to the word before it.
bool IsCloser(char16_t ch)
{
    return IsOneOf(ch, u",.;:)]}!?");
}

// Brackets that belong to the word after them.
bool IsOpener(char16_t ch)
{
    return IsOneOf(ch, u"([{");
}

// Quote marks open in one language and close in another: each belongs to the word it touches.
bool IsQuote(char16_t ch)
{
    return IsOneOf(ch, u"\"'\u00AB\u00BB\u2018\u2019\u201C\u201D\u201E\u2039\u203A");
}

} // namespace

MStringRegion::MStringRegion(const CString& text, MFont* font, int colour, MControl* control, int background,
                             bool fillsLine)
    : m_font(font), m_colour(ApplyContrast(colour, background)), m_background(background),
      m_fillsLine(fillsLine), m_text(text)
{
    SetControl(control);
}

int MStringRegion::ApplyContrast(int colour, int background)
{
    if (colour < 0 || background < 0)
        return colour;
    // One channel that differs by 64 or more is contrast enough, and the colour is kept.
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(colour, shift) - Channel(background, shift)) >= 64)
            return colour;
    int result = 0;
    // White on white becomes 0x404040, since (255 + 64) % 255 is 64; a channel of 200 wraps to 9.
    for (int shift : {0, 8, 16})
        result |= ((Channel(colour, shift) + 64) % 255) << shift;
    return result;
}

int MStringRegion::GetRight() const
{
    return IsWrapped() ? m_rightLimit : MRegion::GetRight();
}

int MStringRegion::GetLineHeight() const
{
    return m_font ? m_font->GetHeight() : kHeightWithoutFont;
}

int MStringRegion::GetLineCount() const
{
    return IsWrapped() ? static_cast<int>(m_lineEnds.size()) : 1;
}

bool MStringRegion::HitTest(POINT point) const
{
    if (!IsWrapped())
        return MRegion::HitTest(point);
    if (point.y < GetY() || point.y > GetBottom())
        return false;
    // A wrapped run is not a rectangle. The first line begins at the run's x, the last one stops
    // at m_lastRight, and the block between spans the whole width. The comparisons are strict, so
    // points on the edges of these three areas miss.
    const int h = GetLineHeight();
    if (GetY() < point.y && point.y < GetY() + h && GetX() < point.x && point.x < m_rightLimit)
        return true;
    if (GetBottom() - h < point.y && point.y < GetBottom() && m_lineStartX < point.x && point.x < m_lastRight)
        return true;
    return GetY() + h < point.y && point.y < GetBottom() - h && m_lineStartX < point.x &&
           point.x < m_rightLimit;
}

int MStringRegion::LineAtY(int y) const
{
    if (!IsWrapped())
        return 0;
    if (y < GetY() || y > GetBottom())
        return -1;
    return (y - GetY()) / (m_lineSpacing + GetLineHeight());
}

int MStringRegion::LineStart(int line) const
{
    if (line < 0 || line >= GetLineCount())
        return -1;
    // A line starts at the exclusive end of the line before it, so the lines cover the text
    // without gaps.
    return line == 0 ? 0 : m_lineEnds[static_cast<size_t>(line - 1)];
}

int MStringRegion::LineEnd(int line) const
{
    if (line < 0 || line >= GetLineCount())
        return -1;
    return (IsWrapped() ? m_lineEnds[static_cast<size_t>(line)] : m_text.GetLength()) - 1;
}

int MStringRegion::LineOfOffset(int offset) const
{
    // For a run on one line the table is empty, the loop does nothing and the answer is 0.
    for (int line = 0; line < static_cast<int>(m_lineEnds.size()); line++)
        if (m_lineEnds[static_cast<size_t>(line)] > offset)
            return line;
    return 0;
}

int MStringRegion::LineLeft(int line) const
{
    return line == 0 ? GetX() : m_lineStartX;
}

int MStringRegion::LineTop(int line) const
{
    return GetY() + line * (m_lineSpacing + GetLineHeight());
}

int MStringRegion::MeasureRange(int from, int to) const
{
    // The range excludes `to`. An empty or reversed range measures 0, which callers rely on when
    // they have no characters to measure.
    if (!m_font || to <= from)
        return 0;
    SIZE size = {};
    m_font->MeasureText(size, m_text.GetString() + from, to - from);
    return size.cx;
}

int MStringRegion::OffsetAtPoint(POINT point) const
{
    if (!HitTest(point))
        return -1;
    const int line = LineAtY(point.y);
    const int first = LineStart(line);
    const int last = LineEnd(line);
    if (first < 0)
        return -1;
    const int room = point.x - LineLeft(line);
    int width = 0;
    for (int offset = first; offset <= last; offset++)
    {
        // With characters 8 wide and a point 10 pixels in, the sum passes 10 at the second
        // character, whose offset is returned.
        width += m_font ? m_font->GetCharWidth(m_text[offset]) : 0;
        if (width > room)
            return offset;
    }
    return -1;
}

void MStringRegion::GetTextRange(CString& out, int from, int to) const
{
    // For an empty text this leaves `to` at -1, so that a `from` of 0 falls into the empty case
    // below.
    if (to == -1)
        to = m_text.GetLength() - 1;
    if (from < 0 || from > to)
    {
        out.Empty();
        return;
    }
    out = m_text.Mid(from, to - from + 1);
}

int MStringRegion::FindText(const CString& text, int from, bool forward) const
{
    if (text.IsEmpty() || from < 0)
        return -1;
    return forward ? m_text.Find(text, from) : ReverseFind(m_text, text, from);
}

bool MStringRegion::BreaksBefore(int offset) const
{
    // This also guards the read of m_text[offset] below, and it ends the loop in WordWidth.
    if (offset >= m_text.GetLength())
        return true;
    const char16_t before = m_text[offset - 1];
    const char16_t after = m_text[offset];
    // A carriage return and the line feed after it stay on the same line.
    if (before == u'\n' || before == u'\r')
        return after != u'\n';
    if (MFont::IsWordCharacter(before) && MFont::IsWordCharacter(after))
        return false;
    // No break falls in "(a" after the bracket, but one may fall there in "( a", where a blank
    // follows.
    if (!IsBlankOrLineEnd(after) && (IsOpener(before) || IsQuote(before)))
        return false;
    // After a space a line may break even before closing punctuation. A break before a space is
    // allowed too; BreakLines then pulls the spaces onto the line that ends.
    return before == u' ' || !(IsCloser(after) || IsQuote(after));
}

int MStringRegion::LastBreak(int from, int to) const
{
    for (int offset = to; offset > from; offset--)
        if (BreaksBefore(offset))
            return offset;
    // Returning `from` stands for no break, so callers test for a result greater than it.
    return from;
}

int MStringRegion::WordWidth(int offset, int tail) const
{
    const int length = m_text.GetLength();
    // The search starts one character on, so that a word has at least one character; the minimum
    // covers an empty text.
    int end = std::min(offset + 1, length);
    while (!BreaksBefore(end))
        end++;
    return MeasureRange(offset, end) + (end == length ? tail : 0);
}

int MStringRegion::LeadingClosers() const
{
    int count = 0;
    while (count < m_text.GetLength() && IsCloser(m_text[count]))
        count++;
    return count;
}

int MStringRegion::TailWidth(const MTypeSetInfo& info) const
{
    const int length = m_text.GetLength();
    // A run that ends in a blank or line end can break there, so the next run needs no room beside
    // it.
    if (!info.pageRegions || length == 0 || IsBlankOrLineEnd(m_text[length - 1]))
        return 0;
    const std::vector<MRegion*>& regions = *info.pageRegions;
    const auto index = static_cast<size_t>(info.currentRegionIndex);
    // The index must really point at this run and a text run must follow, which is also what makes
    // the cast below valid.
    if (index + 1 >= regions.size() || regions[index] != this || regions[index + 1]->GetKind() != kText)
        return 0;
    const auto& next = static_cast<const MStringRegion&>(*regions[index + 1]);
    const char16_t last = m_text[length - 1];
    int needed = next.MeasureRange(0, next.LeadingClosers());
    // After an opening bracket or a quote the next run's whole first word must stay attached, not
    // just its leading punctuation.
    if ((IsOpener(last) || IsQuote(last)) && !next.m_text.IsEmpty() && !IsBlankOrLineEnd(next.m_text[0]))
        needed = next.WordWidth(0, 0);
    return needed > 0 && GetControl() ? needed + kLinkGap : needed;
}

int MStringRegion::FitPiece(int from, int room, int kept, int tail, int lineWidth, int& width) const
{
    const int length = m_text.GetLength();
    int fitted = length;
    width = 0;
    if (m_font)
    {
        // `width` goes in as the room and is then read as the width of what fitted. Without a font
        // the whole text counts as fitting at width 0.
        width = room;
        fitted = from + m_font->FitText(width, m_text.GetString() + from, length - from, false);
    }
    // The tail matters only when the text's end was reached; a piece cut earlier has more of this
    // run after it.
    const bool endFits = fitted < length || width + tail <= room;
    int end = fitted;
    if (end < from + kept)
        end = from + kept;
    else if (!endFits || !BreaksBefore(end))
    {
        // When the text fits but its tail does not, the search starts before the end, which would
        // otherwise count as a break. With 8 pixels a character, "see foo" takes 56 of 60, but a
        // tail of 8 needs 64, so the piece ends after "see " and "foo" moves down with its tail.
        const int last = LastBreak(from, endFits ? end : end - 1);
        if (last > from)
            end = last;
        else if (kept > 0 && WordWidth(from + kept, tail) <= lineWidth)
            end = from + kept;
    }
    // The measured width belongs to the fitted offset, so it is taken again when the end has
    // moved.
    if (end != fitted)
        width = MeasureRange(from, end);
    return end;
}

void MStringRegion::BreakLines(const MTypeSetInfo& info, int spaceLeft, int kept, int tail,
                               std::vector<int>& ends, std::vector<int>& widths) const
{
    const int length = m_text.GetLength();
    const int lineWidth = info.GetLineWidth();
    int offset = 0;
    int room = spaceLeft;
    // The body runs at least once, so even an empty text yields one entry, which Layout reads as
    // widths[0].
    do
    {
        if (!ends.empty() && lineWidth < GetLineHeight())
        {
            // Too narrow for more lines: the rest stays on the last one.
            widths.back() += MeasureRange(offset, length);
            ends.back() = length;
            return;
        }
        int width = 0;
        offset = FitPiece(offset, room, ends.empty() ? kept : 0, tail, lineWidth, width);
        // A wrap at spaces: they end this line, so that the next one begins with its word.
        if (offset > 0 && m_text[offset - 1] != u'\n' && m_text[offset - 1] != u'\r')
            while (offset < length && m_text[offset] == u' ')
                offset++;
        // The end offset includes the spaces just skipped, but the width does not.
        ends.push_back(offset);
        widths.push_back(width);
        room = lineWidth;
    } while (offset < length);
}

void MStringRegion::Layout(MTypeSetInfo& info)
{
    if (LayOutHidden(info))
        return;
    // Centred text is placed against the full line width, so it cannot share a line with what came
    // before.
    if (info.textAlign == MTypeSetInfo::kAlignCentre && !info.IsAtLineStart())
        info.NewLine();
    // A run may be laid out more than once. An old table would make it look wrapped in the paths
    // that leave the table empty.
    m_lineEnds.clear();
    const int h = GetLineHeight();
    if (m_fillsLine)
    {
        SetBounds(info.cursorX, info.cursorY, info.GetRightLimit() - info.cursorX, h);
        info.cursorX = info.GetRightLimit();
        info.ExtendLine(*this);
        return;
    }
    const int spaceLeft = info.GetSpaceLeft();
    const int lineWidth = info.GetLineWidth();
    const bool atLineStart = info.cursorX <= info.GetLineStartX();
    const int tail = TailWidth(info);
    // Closing punctuation stays on the line of the text before it, where it fits (the run before made room
    // for it when the page was laid out again).
    int kept = atLineStart ? 0 : LeadingClosers();
    if (MeasureRange(0, kept) > spaceLeft)
        kept = 0;
    const int estimate = m_text.GetLength() * (m_font ? m_font->GetCjkCharWidth() : 0);
    // A long run is not begun in a small remainder: with a line of 200, 40 left and an estimate of
    // 160, it starts on a new line, since 40 is below both 160 and 50.
    const bool tooLong = spaceLeft < estimate && spaceLeft < lineWidth / 4;
    // A first word that fits in a whole line but not in the space left starts one.
    const int firstWord = WordWidth(0, tail);
    // A word wider than a whole line would not fit on a new one either, so it stays and is cut in
    // the space left.
    const bool wordMovesOn = !atLineStart && firstWord > spaceLeft && firstWord <= lineWidth;
    if (kept == 0 && (tooLong || wordMovesOn))
    {
        if (info.hidden)
        {
            LayOutAsMark(info);
            info.NewLine();
            return;
        }
        info.NewLine();
    }
    std::vector<int> ends;
    std::vector<int> widths;
    // The space is asked for again, because NewLine may have moved the cursor since spaceLeft was
    // taken.
    BreakLines(info, info.GetSpaceLeft(), kept, tail, ends, widths);
    // On a line with taller content the run sits at the bottom: a cursor at 100, a height of 16
    // and a line bottom of 130 give a y of 114.
    const int y = info.cursorY + h < info.lineBottom ? info.lineBottom - h : info.cursorY;
    if (ends.size() == 1)
    {
        const int width = widths[0];
        int x = info.cursorX;
        if (info.textAlign == MTypeSetInfo::kAlignCentre || info.textAlign == MTypeSetInfo::kAlignRight)
        {
            x = info.textAlign == MTypeSetInfo::kAlignCentre
                    ? info.GetLineStartX() + (info.GetLineWidth() - width) / 2
                    : info.GetRightLimit() - width;
            // The cursor goes to the right limit, so that no space is left on this line for the
            // next run.
            info.cursorX = info.GetRightLimit();
        }
        else
        {
            info.cursorX += width;
        }
        SetBounds(x, y, width, h);
    }
    else
    {
        // The count is taken before the table is moved out of `ends`.
        const int lines = static_cast<int>(ends.size());
        m_lineStartX = info.GetLineStartX();
        m_rightLimit = info.GetRightLimit();
        m_lastRight = m_lineStartX + widths.back();
        m_lineSpacing = info.lineSpacing;
        m_lineEnds = std::move(ends);
        // Spacing lies only between lines: three lines of 16 with a spacing of 2 are 52 tall.
        const int height = (info.lineSpacing + h) * lines - info.lineSpacing;
        SetBounds(info.cursorX, y, m_rightLimit - info.cursorX, height);
        info.cursorX = m_lastRight;
        // The current line becomes the run's last one, so that the next run continues to the right
        // of its text.
        info.lineTop = info.cursorY = y + height - h;
        info.lineBottom = std::max(info.lineBottom, info.lineTop);
        if (info.hidden)
            info.hiddenLine = 1;
    }
    if (!info.IsAtLineStart() && GetControl())
        info.cursorX += kLinkGap;
    info.ExtendLine(*this);
}

void MStringRegion::DumpDetails(CString& out) const
{
    out.AppendFormat(u" \"%s\"", EscapeLineEnds(m_text));
    if (m_font)
    {
        out.AppendFormat(u" %dpx", m_font->GetHeight());
        const DWORD style = m_font->GetStyle();
        for (const auto& [bit, name] : {std::pair<DWORD, const char16_t*>{MFont::kBold, u" bold"},
                                        {MFont::kItalic, u" italic"},
                                        {MFont::kUnderline, u" underline"},
                                        {MFont::kStrikeOut, u" strike"}})
            if (style & bit)
                out += name;
    }
    if (m_colour >= 0)
        out.AppendFormat(u" #%06X", m_colour);
    if (m_fillsLine)
        out += u" fills-line";
    if (IsWrapped())
    {
        out += u" lines";
        for (size_t i = 0; i < m_lineEnds.size(); i++)
            out.AppendFormat(i ? u",%d" : u" %d", m_lineEnds[i]);
    }
    if (GetControl())
        GetControl()->DumpDetails(out);
}

int MStringRegion::GetLinkState() const
{
    const MControl* control = GetControl();
    if (!control)
        return 0;
    if (control->GetKind() != MControl::kLink)
        return 1;
    const int state = static_cast<const MLinkControl*>(control)->GetState();
    return state >= 0 && state <= 3 ? state : 1;
}

DWORD MStringRegion::ResolveColor(int linkState) const
{
    MSkin* skin = MSkin::GetCurrent();
    // State 3 wins over the run's own colour and over the skin's override.
    if (linkState == 3)
        return skin->GetLinkColor(3);
    if (m_colour < 0 || skin->OverridesPageTextColors())
    {
        if (linkState != 0)
            return skin->GetLinkColor(linkState);
        // The skin's text meets the rule against the background the run lies on.
        const int text = static_cast<int>(skin->GetPageTextColor());
        return static_cast<DWORD>(m_background >= 0 ? ApplyContrast(text, m_background) : text);
    }
    // A run made without a background meets the contrast rule against the skin's page background now.
    if (m_background < 0)
        return static_cast<DWORD>(ApplyContrast(m_colour, static_cast<int>(skin->GetPageBackgroundColor())));
    // The constructor has already compared this colour with the known background.
    return static_cast<DWORD>(m_colour);
}

void MStringRegion::LineSpan(int line, int& from, int& to) const
{
    from = LineStart(line);
    to = LineEnd(line) + 1;
    // Line end characters are dropped from drawing, while spaces at the end of the line stay.
    while (to > from && (m_text[to - 1] == u'\n' || m_text[to - 1] == u'\r'))
        to--;
}

RECT MStringRegion::LineRect(int line, int left, int right) const
{
    const int top = LineTop(line);
    return RECT{left, top, right, top + GetLineHeight() + 2};
}

void MStringRegion::Paint(MDrawContext* surface, MRegionPaintInfo& info)
{
    if (m_text.IsEmpty())
        return;
    MSkin* skin = MSkin::GetCurrent();
    const int linkState = GetLinkState();
    const bool focused = info.focused && linkState != 0;
    const DWORD colour = focused ? skin->GetFocusTextColor() : ResolveColor(linkState);
    surface->SelectFont(m_font);
    surface->SetTextColor(colour);
    const int lines = GetLineCount();
    for (int line = 0; line < lines; line++)
    {
        // Inner lines reach the right limit whatever their text, so the focus fill covers their
        // full width; the last line stops at its text.
        const int right = !IsWrapped() ? MRegion::GetRight() : line == lines - 1 ? m_lastRight : m_rightLimit;
        RECT rect = LineRect(line, LineLeft(line), right);
        if (focused)
        {
            RECT grown = {rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
            surface->FillRect(grown, skin->GetFocusBrush());
        }
        int from = 0;
        int to = 0;
        LineSpan(line, from, to);
        surface->DrawTextRun(m_text.GetString() + from, to - from, rect,
                             DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        // This leaves only the text loop; matches and the selection are still painted.
        if (rect.top > info.clipBottom)
            break;
    }
    if (info.searchText && !info.searchText->IsEmpty())
    {
        // The brush is created at the first search highlight, shared by all runs and never
        // deleted.
        static MBrush* const highlight = []
        {
            auto* brush = new MBrush();
            brush->SetColor(0x00FFFF);
            return brush;
        }();
        for (int found = m_text.Find(*info.searchText, 0); found >= 0;
             found = m_text.Find(*info.searchText, found + 1))
            PaintRange(surface, found, found + info.searchText->GetLength() - 1, highlight, 0xFF0000);
    }
    // The selection comes last, so it covers matches in the same place; a negative start means
    // there is none.
    if (info.selectionStart >= 0)
        PaintRange(surface, info.selectionStart, info.selectionEnd, skin->GetSelectionBrush(),
                   skin->GetSelectionTextColor());
}

void MStringRegion::PaintRange(MDrawContext* surface, int from, int to, MBrush* brush, DWORD colour) const
{
    // A negative `to`, or one past the text, means the last character.
    if (to < 0 || to >= m_text.GetLength())
        to = m_text.GetLength() - 1;
    if (from < 0 || from > to)
        return;
    surface->SelectFont(m_font);
    surface->SetTextColor(colour);
    for (int line = LineOfOffset(from); line <= LineOfOffset(to); line++)
    {
        int lineFrom = 0;
        int lineTo = 0;
        LineSpan(line, lineFrom, lineTo);
        const int first = std::max(from, lineFrom);
        // `to` is inclusive while LineSpan's end is not, hence the 1.
        const int last = std::min(to + 1, lineTo);
        // A line of which only line end characters fall in the range draws nothing.
        if (first >= last)
            continue;
        const int left = LineLeft(line) + MeasureRange(lineFrom, first);
        RECT rect = LineRect(line, left, left + MeasureRange(first, last));
        // The fill is one pixel larger on each side than the text's rectangle, as in the focus
        // fill.
        if (brush)
            surface->FillRect(RECT{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1}, brush);
        surface->DrawTextRun(m_text.GetString() + first, last - first, rect,
                             DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    }
}
