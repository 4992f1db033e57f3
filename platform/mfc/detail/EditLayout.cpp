/*
 * Splits text into lines and converts between text positions and distances along a line. Lay
 * measures the characters and records the lines; LineOf, XOf and PositionAt then work from those
 * lines and the cached advances without a device context. Lay keeps a pointer to the caller's
 * text, which must therefore stay alive and unchanged while the layout is queried.
 */
#include "platform/mfc/detail/EditLayout.h"

#include "platform/gdi/Text.h"

#include <algorithm>

namespace tovix::mfc
{

namespace
{

bool IsBreak(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

// The length of the line break at a position: 2 for "\r\n", 1 for a lone "\r" or "\n".
size_t BreakLength(const std::u16string& text, size_t position)
{
    if (text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n')
        return 2;
    return 1;
}

} // namespace

void EditLayout::SetFont(HFONT font)
{
    // Measuring uses the font selected in the device context, so the caller must select this one
    // before Lay. Until then Advance answers 0.
    m_font = font;
    m_advances.clear();
}

int EditLayout::Measure(HDC dc, char16_t unit)
{
    if (m_advances.empty())
        m_advances.assign(0x10000, -1);
    std::int16_t& advance = m_advances[unit];
    if (advance < 0)
    {
        SIZE size = {};
        GetTextExtentPoint32W(dc, &unit, 1, &size);
        // The clamp keeps a measured advance from going negative, which would read as not yet
        // measured.
        advance = static_cast<std::int16_t>(std::clamp<LONG>(size.cx, 0, 0x7FFF));
    }
    return advance;
}

void EditLayout::Lay(HDC dc, const std::u16string& text, bool multiLine, int wrapWidth, char16_t mask)
{
    m_text = &text;
    m_mask = mask;
    if (mask)
        Measure(dc, mask);
    m_lines.clear();
    if (!multiLine)
    {
        // Advance only reads the cache, so each character must be measured here. Line breaks do
        // not split a single-line text.
        for (char16_t unit : text)
            Measure(dc, unit);
        m_lines.push_back(Line{0, text.size()});
        return;
    }
    size_t start = 0;
    // Running up to the size itself closes the last paragraph, so there is at least one line even
    // for empty text. "a\r\n" gives the ranges 0-1 and 3-3.
    for (size_t position = 0; position <= text.size(); ++position)
    {
        if (position < text.size() && !IsBreak(text[position]))
            continue;
        LayParagraph(dc, start, position, wrapWidth);
        if (position == text.size())
            break;
        position += BreakLength(text, position) - 1;
        start = position + 1;
    }
}

void EditLayout::LayParagraph(HDC dc, size_t start, size_t end, int wrapWidth)
{
    const std::u16string& text = *m_text;
    size_t lineStart = start;
    size_t wordBreak = start; // the last place after a space on this line
    int width = 0;
    for (size_t position = start; position < end; ++position)
    {
        const int advance = Measure(dc, m_mask ? m_mask : text[position]);
        const bool space = text[position] == u' ' || text[position] == u'\t';
        // Spaces may hang past the width, and a line takes at least one character, however narrow
        // the width. With advances of 10 and a width of 50, "abc def" overflows at "e" and is cut
        // after the space, giving 0-4 and 4-7; the width restarts at 10 for the "d" carried over.
        // A word without an earlier space is cut where it overflows.
        if (wrapWidth > 0 && !space && width + advance > wrapWidth && position > lineStart)
        {
            const size_t cut = wordBreak > lineStart ? wordBreak : position;
            m_lines.push_back(Line{lineStart, cut});
            lineStart = cut;
            wordBreak = cut;
            width = 0;
            for (size_t rest = cut; rest < position; ++rest)
                width += Advance(rest);
        }
        width += advance;
        if (space)
            wordBreak = position + 1;
    }
    m_lines.push_back(Line{lineStart, end});
}

size_t EditLayout::LineOf(size_t position) const
{
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), position,
                                        [](size_t value, const Line& line) { return value < line.start; });
    return after == m_lines.begin() ? 0 : static_cast<size_t>(after - m_lines.begin()) - 1;
}

int EditLayout::Advance(size_t position) const
{
    const char16_t unit = m_mask ? m_mask : (*m_text)[position];
    return m_advances.empty() || m_advances[unit] < 0 ? 0 : m_advances[unit];
}

int EditLayout::XOf(size_t position) const
{
    const Line& line = m_lines[LineOf(position)];
    int x = 0;
    // A position inside a line break counts as the line's end.
    for (size_t index = line.start; index < std::min(position, line.end); ++index)
        x += Advance(index);
    return x;
}

size_t EditLayout::PositionAt(size_t line, int x) const
{
    const Line& found = m_lines[std::min(line, m_lines.size() - 1)];
    int left = 0;
    for (size_t index = found.start; index < found.end; ++index)
    {
        const int advance = Advance(index);
        // Left of a character's middle picks the position before it: with an advance of 10, x 4
        // stays before and x 5 goes past.
        if (x < left + (advance + 1) / 2)
            return index;
        left += advance;
    }
    // The end of a wrapped line is the next line's start: stay on this line, before its last space.
    const size_t index = std::min(line, m_lines.size() - 1);
    // After a real break the next line starts beyond this one's end, so the end itself can be
    // answered.
    const bool wrapped = index + 1 < m_lines.size() && m_lines[index + 1].start == found.end;
    return wrapped && found.end > found.start ? found.end - 1 : found.end;
}

} // namespace tovix::mfc
