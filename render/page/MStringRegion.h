#pragma once

#include "render/page/MRegion.h"

#include <vector>

class MBrush;

class MFont;

// A run of text in one font and colour, on one line or wrapped over several. A wrapped run keeps a line
// table: where its second and later lines start, the box's right limit, the right edge of its last line, the
// line spacing and the end offset of every line.
class MStringRegion : public MRegion
{
public:
    // A colour below 0 is the default (the skin's page text colour, unless the run belongs to a control) and
    // a background below 0 the skin's page background; a colour too close to its background is moved away
    // from it (the contrast rule). NOTE: the skin's colours are taken when the run is painted, on the UI
    // thread, not when a loading thread makes it: the skin may be replaced meanwhile.
    MStringRegion(const CString& text, MFont* font, int colour, MControl* control, int background,
                  bool fillsLine);

    CString GetText() const override { return m_text; }
    int GetColor() const override { return m_colour; }
    int GetKind() const override { return kText; }
    // One line: x + width; wrapped: the box's right limit.
    int GetRight() const override;
    bool HitTest(POINT point) const override;
    void Layout(MTypeSetInfo& info) override;
    // The text in its colour by link state and focus, then the search matches and the selection over it.
    void Paint(MDrawContext* surface, MRegionPaintInfo& info) override;

    const char16_t* GetClassName() const override { return u"MStringRegion"; }
    void DumpDetails(CString& out) const override;

    MFont* GetFont() const { return m_font; }
    bool FillsLine() const { return m_fillsLine != 0; }
    bool IsWrapped() const { return !m_lineEnds.empty(); }
    int GetLineCount() const;
    // The font's height, 12 without a font.
    int GetLineHeight() const;
    // The line at page y: 0 for one line; -1 outside the run.
    int LineAtY(int y) const;
    // The first offset of line i, and its last character; -1 for a line outside the run.
    int LineStart(int line) const;
    int LineEnd(int line) const;
    // The first line whose end offset exceeds the offset (0 when none).
    int LineOfOffset(int offset) const;
    // The offset of the character under the point; -1 off the run or past its line's end.
    int OffsetAtPoint(POINT point) const;
    // Whether a line may break before the character at offset (0 < offset <= length): at the end and after a
    // line end always; not inside a run of word characters (MFont::IsWordCharacter), not before closing
    // punctuation or after an opening bracket that touch the character beside them, and not on either side of
    // a quote mark that touches it.
    bool BreaksBefore(int offset) const;
    // The characters from..to inclusive (to -1: to the end); empty when from < 0 or from > to.
    void GetTextRange(CString& out, int from, int to) const;
    // Forwards from offset from, or backwards starting at or before it; the offset or -1.
    int FindText(const CString& text, int from, bool forward) const;
    // Where line i starts: x for the first line, the box's line start for the others.
    int LineLeft(int line) const;
    // The page y of line i's top.
    int LineTop(int line) const;

    // 0 without a control; 1 for a control that is not a link; else the link's state (0 to 3, others 1).
    int GetLinkState() const;
    // Repaints the characters from..to (to -1: to the end) over a fill of the brush (none: null) in the
    // colour, line by line.
    void PaintRange(MDrawContext* surface, int from, int to, MBrush* brush, DWORD colour) const;

    // The contrast rule on its own: with both colours set and every channel less than 64 apart, each channel
    // c of the colour becomes (c + 64) mod 255.
    static int ApplyContrast(int colour, int background);

protected:
    // Line-table entries beyond the end offsets: [line start x, right limit, last line's right edge,
    // spacing].
    int m_lineStartX = 0;
    int m_rightLimit = 0;
    int m_lastRight = 0;
    int m_lineSpacing = 0;
    // NOTE: 32-bit end offsets, so runs longer than 65535 characters keep their lines. Empty for a run on
    // one line.
    std::vector<int> m_lineEnds;

private:
    // Breaks the text into pieces: end offsets and widths, the first within spaceLeft, the others within the
    // line width; the spaces a wrap falls on end the piece before it. The first piece holds at least the
    // first `kept` characters; the last leaves room for `tail` pixels after it.
    void BreakLines(const MTypeSetInfo& info, int spaceLeft, int kept, int tail, std::vector<int>& ends,
                    std::vector<int>& widths) const;
    // The end of the piece from offset `from` within `room` (its width in `width`): after the last point in
    // what fits where a line may break; where there is none, after the first `kept` characters when the word
    // that follows them fits in a line of lineWidth, else after what fits (a word longer than a line is cut).
    // At least one character, and at least `kept`. The text's end is no break point unless `tail` pixels fit
    // after it.
    int FitPiece(int from, int room, int kept, int tail, int lineWidth, int& width) const;
    // The last offset in (from, to] where a line may break; from when there is none.
    int LastBreak(int from, int to) const;
    // The width of the word at offset, up to the first point after it where a line may break, and the tail's
    // when the word ends the text.
    int WordWidth(int offset, int tail) const;
    // How many characters of closing punctuation the text begins with.
    int LeadingClosers() const;
    // While the page is laid out again: the room the next run needs on this run's last line (and the gap
    // after link text before it): for the closing punctuation it begins with, or for its first word when this
    // run ends with an opening bracket or a quote mark that touches it; 0 when there is none.
    int TailWidth(const MTypeSetInfo& info) const;
    int MeasureRange(int from, int to) const;
    // The colour the run is drawn in when it is not focused, by its link state.
    DWORD ResolveColor(int linkState) const;
    // The part of line i to draw: from its start to before its line end characters.
    void LineSpan(int line, int& from, int& to) const;
    // The rectangle of line i from `left` to `right`: one font height plus 2 tall.
    RECT LineRect(int line, int left, int right) const;

    MFont* m_font;
    int m_colour;
    int m_background;
    BYTE m_fillsLine;
    CString m_text;
};
