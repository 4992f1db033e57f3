#pragma once

// The properties the typesetter understands, read from a rule (a parsed or a composite one) into the records
// of the CSS box (render/typeset/MCSSBoxStyle.h) and the text record below. A property that is absent or not
// recognised leaves its record unchanged; each reader answers whether it found anything. Property names are
// matched ignoring case.

#include "platform/mfc/CString.h"

class MCSSBaseStyle;
class MCSSBKStyle;
class MCSSBorderStyle;
class MCSSListStyle;
class MCSSMarginPaddingStyle;
class MCSSUnit;

// The text properties of an element; the caller sets the initial values.
struct MCSSTextStyle
{
    static constexpr int kUnitPixels = 0;
    static constexpr int kUnitPercent = 1;

    int align = 0; // an MTypeSetInfo alignment, 0 for none
    int colour = -1;
    int weight = -1;
    int size = -1;
    bool italic = false;
    int sizeUnit = kUnitPixels;
};

// "color" (always written), "font", "font-size", "font-weight", "font-style", "text-align"; answers true.
bool ReadTextStyle(const MCSSUnit& rule, MCSSTextStyle& style);
// A "display" of none clears visible; answers whether the property exists.
bool ReadDisplay(const MCSSUnit& rule, bool& visible);
// "list-style-type" and "list-style" into the record's style text, then parsed; answers whether either
// exists.
bool ReadListStyle(const MCSSUnit& rule, MCSSListStyle& list);
// The colour, image address and repeat mode from "background-color", "background-image",
// "background-repeat" and "background"; false when neither an image nor a colour was found.
bool ReadBackground(const MCSSUnit& rule, MCSSBKStyle& background);
// The four sides (in the order left, top, right, bottom) from the side properties, then the first count of
// them from "border-color", "border-width", "border-style" and "border"; answers whether any side is set.
bool ReadBorders(const MCSSUnit& rule, MCSSBorderStyle* const sides[4], int count);
// "margin" and "padding" with their side properties; false when all eight values stay unset.
bool ReadMarginPadding(const MCSSUnit& rule, MCSSMarginPaddingStyle& record);

// Helpers of the readers.

// A keyword ("xx-small" to "xx-large", "smaller", "larger"; case-sensitive; small is none) as a percentage,
// or "N%" or "Npx"; false (nothing changed) for anything else.
bool ParseFontSize(const CString& value, MCSSTextStyle& style);
// "bold" and "bolder" (any case) give 600, digits their number; false for anything else.
bool ParseFontWeight(const CString& value, MCSSTextStyle& style);
// The side's colour, width and style from their own properties where it has none yet, then its shorthand;
// false when colour, width and style text all stay unset.
bool ReadBorderSide(const MCSSUnit& rule, MCSSBorderStyle& side, const WCHAR* colourName,
                    const WCHAR* widthName, const WCHAR* styleName, const WCHAR* shorthandName);
// Each word of the shorthand: a colour (no bare numbers) or a number sets what the side has not yet, any
// other word joins the style text.
void ReadBorderShorthandValue(const MCSSUnit& rule, MCSSBorderStyle& side, const WCHAR* shorthandName);
// The numbers among the words, as the box shorthands take one to four of them (top, right, bottom, left);
// none or more than four change nothing.
void ReadBoxShorthand(const CString& value, int& left, int& top, int& right, int& bottom);
bool PaddingsUnset(const MCSSMarginPaddingStyle& record);
bool MarginsUnset(const MCSSMarginPaddingStyle& record);
// The record's style text gets ";" and the text.
void AppendStyleText(MCSSBaseStyle& record, const CString& text);
