/*
 * Walks a range of page regions and gathers two widths: the widest piece that cannot be broken,
 * and the widest line when nothing wraps. MeasureContent picks a step for each region by its kind
 * and feeds one Measure, whose running line carries over from region to region until something
 * breaks it. Text is measured character by character; pictures, controls and nested tables go in
 * as whole pieces.
 */
#include "render/typeset/ContentWidths.h"

#include "render/typeset/MHTMLTable.h"
#include "render/typeset/MTypeSet.h"
#include "render/typeset/MTypesetRegion.h"

#include "render/page/MControl.h"
#include "render/page/MStringRegion.h"

#include "render/gfx/MFont.h"

#include <algorithm>

namespace
{

class Measure
{
public:
    // A piece that does not break, on the current line.
    void Piece(int width)
    {
        m_widths.minWidth = std::max(m_widths.minWidth, width);
        Advance(width);
    }
    // Lengthens the line without touching the minimum, for room that does not have to stay in one
    // piece.
    void Advance(int width)
    {
        m_line += width;
        m_widths.maxWidth = std::max(m_widths.maxWidth, m_line);
    }
    void Break() { m_line = 0; }
    void Text(const MStringRegion& region);
    void Control(const MRegion& region);
    const ContentWidths& Result() const { return m_widths; }

private:
    ContentWidths m_widths;
    // The width of the line so far. It outlives a single region, so a word and the picture after
    // it add up to one line.
    int m_line = 0;
};

void Measure::Text(const MStringRegion& region)
{
    // A run without a font adds nothing, and its line ends do not break the line either.
    const MFont* font = region.GetFont();
    if (!font)
        return;
    const CString text = region.GetText();
    // The widest piece between two points where the run's lines may break; blanks take no room.
    int piece = 0;
    for (int i = 0; i < text.GetLength(); i++)
    {
        const WCHAR ch = text[i];
        if (ch == u'\n' || ch == u'\r')
        {
            // The next character may have no break point of its own, so the piece must be emptied
            // here or it would go on growing across the line end.
            piece = 0;
            Break();
            continue;
        }
        const int width = font->GetCharWidth(ch);
        // With characters 5 wide and a break only before the c of "ab cd", the piece runs 5, 10,
        // 15, 5, 10. The blank's 15 is left out, so the minimum is 10 while the line reaches 25.
        piece = i > 0 && !region.BreaksBefore(i) ? piece + width : width;
        m_widths.minWidth = std::max(m_widths.minWidth, ch == u' ' ? 0 : piece);
        Advance(width);
    }
}

void Measure::Control(const MRegion& region)
{
    if (!region.GetControl())
        return;
    // A width of exactly 0 ends the current line; a negative one leaves it running.
    SIZE preferred = {};
    region.GetControl()->GetPreferredSize(preferred);
    // A control without a width of its own takes the line (or the box) it is given: it asks for none.
    if (preferred.cx > 0)
        Piece(preferred.cx);
    else if (preferred.cx == 0)
        Break();
}

bool BreaksTheLine(const MTypesetRegion& command)
{
    const int kind = command.GetCommand();
    return kind == MTypeSet::kLineBreak || kind == MTypeSet::kLineEnd || kind == MTypeSet::kParagraph;
}

} // namespace

ContentWidths MeasureContent(const std::vector<MRegion*>& regions, size_t first, const MRegion* end)
{
    Measure measure;
    for (size_t i = first; i < regions.size() && regions[i] != end; i++)
    {
        const MRegion& region = *regions[i];
        if (region.IsHidden())
            continue;
        switch (region.GetKind())
        {
        case MRegion::kText:
            measure.Text(static_cast<const MStringRegion&>(region));
            break;
        case MRegion::kImage:
            measure.Piece(region.GetWidth());
            break;
        case MRegion::kControl:
            measure.Control(region);
            break;
        case MRegion::kTypesetCommand:
        {
            const auto& command = static_cast<const MTypesetRegion&>(region);
            if (BreaksTheLine(command))
                measure.Break();
            else if (command.GetCommand() == MTypeSet::kHorizontalGap)
                measure.Advance(command.GetValue());
            break;
        }
        case MRegion::kTable:
        {
            const auto& table = static_cast<const MHTMLTable&>(region);
            // The table stands on a line of its own. With widths 80 and 200, the piece puts 80
            // into both results and the advance brings the line to 200.
            measure.Break();
            measure.Piece(table.GetMinWidth());
            measure.Advance(table.GetMaxWidth() - table.GetMinWidth());
            measure.Break();
            // Stops on the table's end region, which the outer loop then steps over, or just
            // before end, so that the outer loop still sees it.
            while (i + 1 < regions.size() && regions[i + 1] != end && regions[i] != table.GetEnd())
                i++;
            break;
        }
        case MRegion::kRule:
        case MRegion::kDivMarker:
            measure.Break();
            break;
        default:
            break;
        }
    }
    return measure.Result();
}
