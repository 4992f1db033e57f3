#pragma once

#include "render/page/MCSSBaseStyle.h"

#include <vector>

class MRegion;

// The typesetting line state: the box being filled, the current line and the cursor. Every region lays itself
// out against it, once when the typesetter adds it and again on every relayout. The base's twelve values are
// the current box's padding, the margins nested CSS blocks have accumulated and the box's border widths; in
// the line state they start at 0.
class MTypeSetInfo : public MCSSMarginPaddingStyle
{
public:
    // Text alignments, as the style sheets give them too.
    static constexpr int kAlignLeft = 0x10000001;
    static constexpr int kAlignJustify = 0x10000002;
    static constexpr int kAlignRight = 0x10000004;
    static constexpr int kAlignCentre = 0x10000008;
    static constexpr int kControlAlignRight = 0x20000004;
    static constexpr int kControlAlignCentre = 0x20000008;
    // The lowest a new line starts, so that a line top plus any region's height stays an int however many
    // lines a page has.
    static constexpr int kMaxLineTop = 1 << 30;

    MTypeSetInfo();
    ~MTypeSetInfo() override = default;

    // Finishes the current line and starts a box at (left, top) of the width: padding left and right = gap (3
    // when negative), line spacing = spacing (the gap when below 1), cursor at the first line's start.
    void StartBox(int left, int top, int width, int gap, int spacing);
    // Finishes the line and starts the next one below it (at most at kMaxLineTop); a line nothing raised
    // advances by a font height more (an empty line).
    void NewLine();
    // Runs once per line. While a page is laid out again (a current region index is set), a right or centre
    // line alignment moves the line's regions by the free space.
    void EndLine();
    // Moves the cursor up to the line start when it is left of it; answers whether it is at the line start.
    bool IsAtLineStart();

    int GetLineStartX() const { return boxLeft + borderLeft + paddingLeft; }
    int GetRightLimit() const { return boxLeft + boxWidth - borderRight - paddingRight; }
    int GetLineWidth() const { return GetRightLimit() - GetLineStartX(); }
    int GetSpaceLeft() const { return GetRightLimit() - cursorX; }

    // The record's set values replace the padding, or the border widths.
    void ApplyPadding(const MCSSMarginPaddingStyle& record);
    void ApplyBorderWidths(const MCSSMarginPaddingStyle& record);
    // Adds the record's set margins when it enters, subtracts them when it leaves.
    void AddMargins(const MCSSMarginPaddingStyle& record);
    // Entering narrows the box by the record's margin left and right; leaving widens it back.
    void EnterBlockMargins(const MCSSMarginPaddingStyle& record);

    // What every visible layout ends with: the line bottom reaches the region's bottom and the widest extent
    // its right edge (with the right margin, padding and border).
    void ExtendLine(const MRegion& region);

    int boxLeft = 0;
    int boxTop = 0;
    int boxWidth = 0;
    int widestExtent = 0;
    BYTE lineEnded = 0;
    // The page's regions, so that line operations reach the regions of the current line.
    std::vector<MRegion*>* pageRegions = nullptr;
    // The index of the region being laid out while a page is laid out again; 0 otherwise.
    int currentRegionIndex = 0;
    int lineAlign = 0;
    int textAlign = 0;
    int thirdAlign = 0x40000000;
    int controlAlign = 0x20000000;
    // The height of the current base font: the unit of the indent and of the empty-line advance.
    int fontHeight = 0;
    BYTE hidden = 0;
    BYTE hiddenLine = 0;
    // Images wider than the line are scaled down to it.
    BYTE fitImages = 0;
    int lineTop = 3;
    int lineBottom = 3;
    int cursorX = 3;
    int cursorY = 3;
    // The horizontal gap left after an image or a control.
    int objectGap = 3;
    int lineSpacing = 0;

private:
    // Runs a change of the box and keeps the cursor inside it, at the new line start when it was at the old.
    template <class Change> void ChangeBox(Change change);
    // The line alignment of EndLine over the regions before the current region index.
    void AlignLine();
};
