#pragma once

// How an edit box's text falls into lines: the lines' ranges (without their line breaks), wrapped at word
// ends to a width or not at all, and the advance of each character in the box's font, kept per character so
// that a keystroke in a long text measures nothing again.

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovix::mfc
{

class EditLayout
{
public:
    struct Line
    {
        size_t start;
        size_t end; // before the line break, if any
    };

    // Forgets the advances (a new font).
    void SetFont(HFONT font);
    // Lays `text` out: with `multiLine` at its line breaks ("\r\n", "\r" or "\n"), and with `wrapWidth` > 0
    // also where a line grows wider than that; `mask` (when not 0) stands for every character.
    void Lay(HDC dc, const std::u16string& text, bool multiLine, int wrapWidth, char16_t mask);

    const std::vector<Line>& Lines() const { return m_lines; }
    // The line a position is on: a position where a wrapped line ends belongs to the next one.
    size_t LineOf(size_t position) const;
    // The distance from its line's start to a position.
    int XOf(size_t position) const;
    // The position on a line nearest to a distance from its start.
    size_t PositionAt(size_t line, int x) const;
    // The advance of the character at a position as drawn.
    int Advance(size_t position) const;

private:
    int Measure(HDC dc, char16_t unit);
    void LayParagraph(HDC dc, size_t start, size_t end, int wrapWidth);

    HFONT m_font = nullptr;
    // Advances by UTF-16 unit; -1 until measured.
    std::vector<std::int16_t> m_advances;
    std::vector<Line> m_lines;
    const std::u16string* m_text = nullptr;
    char16_t m_mask = 0;
};

} // namespace tovix::mfc
