/*
 * Turns the keyword text of background, border and list styles into the numeric codes kept in
 * their records. The Parse methods share one splitter that looks each piece up in a table and
 * hands back the codes it knows, so a later keyword overwrites an earlier one. Border sides can
 * also be filled in directly, without text.
 */
#include "render/typeset/MCSSBoxStyle.h"

#include "base/text/TextSearch.h"

#include <utility>

namespace
{

// Looks every ";"-separated piece of the value up (ignoring case); each known one is handed to take.
template <class Take> void ForEachKeyword(const CString& value, const LookupEntry* table, Take take)
{
    int start = 0;
    // The bound includes the length, so an empty value or a trailing ";" gives one last empty
    // piece, which has code 0 and is skipped. For "repeat;no-repeat" the pieces start at 0 and 7,
    // then start becomes 17, past the length of 16, and the loop ends.
    while (start <= value.GetLength())
    {
        int end = value.Find(u';', start);
        if (end < 0)
            end = value.GetLength();
        CString piece = value.Mid(start, end - start);
        piece.Trim();
        const int code = LookupNoCase(table, piece);
        if (code != 0)
            take(code);
        start = end + 1;
    }
}

const LookupEntry kRepeatModes[] = {{u"", 0},         {u"repeat", 1},   {u"no-repeat", 2},
                                    {u"repeat-x", 3}, {u"repeat-y", 4}, {nullptr, 0}};

const LookupEntry kBorderStyles[] = {{u"", 0},       {u"none", 1},   {u"hidden", 2},  {u"dotted", 4},
                                     {u"dashed", 5}, {u"solid", 3},  {u"double", 6},  {u"groove", 8},
                                     {u"ridge", 9},  {u"inset", 10}, {u"outset", 11}, {nullptr, 0}};

const LookupEntry kListStyles[] = {{u"", 0},
                                   {u"disc", 4},
                                   {u"circle", 6},
                                   {u"square", 5},
                                   {u"decimal", 3},
                                   {u"lower-roman", 2},
                                   {u"upper-roman", 1},
                                   {u"lower-alpha", 2},
                                   {u"upper-alpha", 1},
                                   {u"none", 7},
                                   {nullptr, 0}};

} // namespace

int MCSSBKStyle::Parse()
{
    if (value.IsEmpty())
        return 0;
    // Unknown keywords leave repeat as it was, yet a value that isn't empty still answers 1.
    ForEachKeyword(value, kRepeatModes, [&](int code) { repeat = code; });
    return 1;
}

int MCSSBorderStyle::Parse()
{
    unset = 1;
    if (width < 0 && colour < 0)
        return 0;
    unset = 0;
    // Only a negative width counts as missing; an explicit 0 is kept, and IsDrawn then answers
    // false.
    if (width < 0)
        width = 1;
    ForEachKeyword(value, kBorderStyles, [&](int code) { style = code; });
    return 1;
}

bool MCSSBorderStyle::IsDrawn() const
{
    // A side given only a width and a colour keeps the default style kNone, so it is set but not
    // drawn.
    return !unset && style != kNone && style != kHidden && style != 0 && colour != -1 && width >= 1;
}

int MCSSListStyle::Parse()
{
    ForEachKeyword(value, kListStyles, [&](int code) { listStyle = code; });
    return listStyle != 0;
}

void MCSSBoxStyle::SetSolidBorders(int topColour, int bottomColour, int leftColour, int rightColour)
{
    // Pairs each side with its colour by pointer, so the loop writes to the members themselves.
    const std::pair<MCSSBorderStyle*, int> sides[] = {
        {&top, topColour}, {&bottom, bottomColour}, {&left, leftColour}, {&right, rightColour}};
    for (const auto& [side, sideColour] : sides)
    {
        side->width = 1;
        side->style = MCSSBorderStyle::kSolid;
        side->unset = 0;
        side->colour = sideColour;
    }
}
