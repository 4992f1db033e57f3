#include "platform/gdi/detail/TextLayout.h"

#include "platform/gdi/detail/TextRun.h"

#include <numeric>

namespace tovix::gdi
{

namespace
{

const std::u16string_view kEllipsis = u"...";

bool IsBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

// Ideographs, kana, hangul and full-width forms, between any two of which a line may break.
bool IsCjk(char16_t unit)
{
    return (unit >= 0x2E80 && unit <= 0x9FFF) || (unit >= 0xAC00 && unit <= 0xD7AF) ||
           (unit >= 0xF900 && unit <= 0xFAFF) || (unit >= 0xFF00 && unit <= 0xFFEF);
}

bool IsLineEnd(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

int Sum(const std::vector<int>& advances, std::size_t begin, std::size_t end)
{
    return std::accumulate(advances.begin() + static_cast<std::ptrdiff_t>(begin),
                           advances.begin() + static_cast<std::ptrdiff_t>(end), 0);
}

// "&x" becomes x, marked; "&&" becomes "&".
std::u16string StripPrefixes(std::u16string_view text, int& marked)
{
    std::u16string plain;
    marked = -1;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'&' && i + 1 < text.size())
        {
            ++i;
            if (text[i] != u'&' && marked < 0)
                marked = static_cast<int>(plain.size());
        }
        plain.push_back(text[i]);
    }
    return plain;
}

struct Piece
{
    std::size_t begin;
    std::size_t end; // past the last visible unit
};

// Where a line may break before unit i: after blanks, and before or after an ideograph.
bool BreaksBefore(std::u16string_view text, std::size_t i)
{
    if (IsBlank(text[i]))
        return false;
    return IsBlank(text[i - 1]) || IsCjk(text[i]) || IsCjk(text[i - 1]);
}

// Greedy filling of [begin, end): each line takes whole words while they fit; a word wider than the width
// stands alone on its line. The blanks at a break are not part of either line.
void WrapParagraph(std::u16string_view text, const std::vector<int>& advances, std::size_t begin,
                   std::size_t end, int width, std::vector<Piece>& pieces)
{
    std::size_t lineStart = begin;
    std::size_t visibleEnd = begin; // end of the line's last word, without its blanks
    int lineFull = 0;               // the line's width with its trailing blanks
    std::size_t word = begin;
    while (word < end)
    {
        std::size_t wordEnd = word + 1;
        while (wordEnd < end && !IsBlank(text[wordEnd]) && !BreaksBefore(text, wordEnd))
            ++wordEnd;
        std::size_t blanksEnd = wordEnd;
        while (blanksEnd < end && IsBlank(text[blanksEnd]))
            ++blanksEnd;
        const bool leadingBlanks = IsBlank(text[word]); // a paragraph's own indentation
        const std::size_t visible = leadingBlanks ? word : wordEnd;
        const int wordWidth = Sum(advances, word, visible);
        if (visibleEnd > lineStart && lineFull + wordWidth > width)
        {
            pieces.push_back(Piece{lineStart, visibleEnd});
            lineStart = word;
            lineFull = 0;
        }
        lineFull += Sum(advances, word, blanksEnd);
        if (!leadingBlanks || visibleEnd > lineStart)
            visibleEnd = visible;
        word = blanksEnd;
    }
    pieces.push_back(Piece{lineStart, std::max(visibleEnd, lineStart)});
}

std::vector<Piece> BreakLines(std::u16string_view text, const std::vector<int>& advances, UINT format,
                              int width)
{
    std::vector<Piece> pieces;
    if (format & DT_SINGLELINE)
    {
        pieces.push_back(Piece{0, text.size()});
        return pieces;
    }
    std::size_t start = 0;
    while (true)
    {
        std::size_t stop = start;
        while (stop < text.size() && !IsLineEnd(text[stop]))
            ++stop;
        if (format & DT_WORDBREAK)
            WrapParagraph(text, advances, start, stop, width, pieces);
        else
            pieces.push_back(Piece{start, stop});
        if (stop >= text.size())
            break;
        start = stop + (text[stop] == u'\r' && stop + 1 < text.size() && text[stop + 1] == u'\n' ? 2 : 1);
        if (start >= text.size())
            break; // a line end at the very end adds no line
    }
    return pieces;
}

// Cuts the line so that it ends with "..." within the width.
void AddEllipsis(RealizedFont& font, LaidLine& line, int width)
{
    const std::vector<int> dots = UnitAdvances(font, kEllipsis);
    const int dotsWidth = Sum(dots, 0, dots.size());
    std::size_t keep = 0;
    int kept = 0;
    while (keep < line.text.size())
    {
        std::size_t next = keep + 1;
        while (next < line.text.size() && line.advances[next] == 0 && line.text[next] >= 0xDC00 &&
               line.text[next] <= 0xDFFF)
            ++next; // keep a surrogate pair whole
        const int grown = kept + Sum(line.advances, keep, next);
        if (grown + dotsWidth > width)
            break;
        kept = grown;
        keep = next;
    }
    line.text = line.text.substr(0, keep) + std::u16string(kEllipsis);
    line.advances.resize(keep);
    line.advances.insert(line.advances.end(), dots.begin(), dots.end());
    line.width = kept + dotsWidth;
    if (line.underlined >= static_cast<int>(keep))
        line.underlined = -1;
}

} // namespace

std::vector<LaidLine> LayOutText(RealizedFont& font, std::u16string_view text, UINT format, int width)
{
    int marked = -1;
    std::u16string plain = (format & DT_NOPREFIX) ? std::u16string(text) : StripPrefixes(text, marked);
    const std::vector<int> advances = UnitAdvances(font, plain);
    std::vector<LaidLine> lines;
    for (const Piece& piece : BreakLines(plain, advances, format, width))
    {
        LaidLine line;
        line.text = plain.substr(piece.begin, piece.end - piece.begin);
        line.advances.assign(advances.begin() + static_cast<std::ptrdiff_t>(piece.begin),
                             advances.begin() + static_cast<std::ptrdiff_t>(piece.end));
        line.width = Sum(line.advances, 0, line.advances.size());
        if (marked >= static_cast<int>(piece.begin) && marked < static_cast<int>(piece.end))
            line.underlined = marked - static_cast<int>(piece.begin);
        if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && line.width > width)
            AddEllipsis(font, line, width);
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace tovix::gdi
