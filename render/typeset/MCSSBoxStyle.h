#pragma once

// The style records of a CSS box as the CSS engine hands them to the typesetter: its background, one border
// side, the list marker, and the whole box (background, margin/padding, four borders).

#include "render/page/MCSSBaseStyle.h"

// A background: a colour (with a second colour, a two-colour gradient), or an image with its repeat mode.
class MCSSBKStyle : public MCSSBaseStyle
{
public:
    static constexpr int kRepeatUnset = 0;
    static constexpr int kRepeat = 1;
    static constexpr int kNoRepeat = 2;
    static constexpr int kRepeatX = 3;
    static constexpr int kRepeatY = 4;

    // "repeat", "no-repeat", "repeat-x" and "repeat-y" (any case) among the ";"-separated pieces set the
    // repeat mode; the last one known wins.
    int Parse() override;

    int colour = -1;
    int secondColour = -1;
    BYTE vertical = 0;
    int repeat = kRepeatUnset;
    CString imageUrl;
};

// One border side.
class MCSSBorderStyle : public MCSSBaseStyle
{
public:
    static constexpr int kNone = 1;
    static constexpr int kHidden = 2;
    static constexpr int kSolid = 3;
    static constexpr int kDotted = 4;
    static constexpr int kDashed = 5;
    static constexpr int kDouble = 6;
    static constexpr int kGroove = 8;
    static constexpr int kRidge = 9;
    static constexpr int kInset = 10;
    static constexpr int kOutset = 11;

    // A side with neither width nor colour stays unset (answers 0). Otherwise it is set, an unset width
    // becomes 1, and the style keywords (any case, the last one known wins) set the style; answers 1.
    int Parse() override;
    // Drawn: set, a style other than none, hidden or 0, a colour, a width of 1 or more.
    bool IsDrawn() const;

    int width = -1;
    int colour = -1;
    int style = kNone;
    BYTE unset = 1;
};

// The list marker style (the typesetter's codes; roman numerals are shown as letters).
class MCSSListStyle : public MCSSBaseStyle
{
public:
    int Parse() override;

    int listStyle = 0;
};

// A whole CSS box.
class MCSSBoxStyle
{
public:
    // Each side 1 pixel wide, solid, set, in the given colour.
    void SetSolidBorders(int top, int bottom, int left, int right);

    MCSSBKStyle background;
    MCSSMarginPaddingStyle marginPadding;
    MCSSBorderStyle left;
    MCSSBorderStyle top;
    MCSSBorderStyle right;
    MCSSBorderStyle bottom;
};
