/*
 * Builds coloured blocks and CSS boxes as background records, each covering a range of the page's
 * regions. Opening one notes the region count and the cursor; EndBackground restores the colour
 * around it, and FinishBackground measures the height and gives the record to the page. A CSS box
 * also opens a margin and padding record on a second stack, so boxes have to be closed in the
 * reverse order of opening.
 */
#include "render/typeset/MTypeSet.h"

#include "render/typeset/MBackground.h"
#include "render/typeset/MCSSBoxStyle.h"
#include "render/typeset/MTypesetMarginPaddingRegion.h"

#include "render/page/MQZPage.h"

void MTypeSet::BeginBackground(int colour, bool closeOpen)
{
    // 0 and the unset value -1 both become white.
    if (colour < 1)
        colour = 0xFFFFFF;
    // With closeOpen, a new block follows the innermost open one instead of nesting in it.
    if (closeOpen && !m_backgroundStack.empty())
        EndBackground();
    m_backgroundColour = colour;
    auto block = std::make_unique<MBackground>(colour);
    const int count = m_page->GetRegionCount();
    // Start and end are equal until the block is closed; if they still are then, nothing was
    // added. The height of 0 is provisional too.
    block->SetStart(count);
    block->SetEnd(count);
    block->SetBounds(boxLeft, cursorY, boxWidth, 0);
    m_backgroundStack.push_back(std::move(block));
}

void MTypeSet::BeginCSSBox(const MCSSBoxStyle& boxStyle)
{
    auto block = std::make_unique<MCSSBackground>(boxStyle);
    block->SetBounds(boxLeft, cursorY, boxWidth, 0);
    MCSSBoxStyle& style = block->GetStyle();
    // Takes the margins and padding in force now, before BeginCSSMarginPadding below changes them
    // for the content.
    style.marginPadding = *this;
    if (!style.background.imageUrl.IsEmpty())
    {
        // "#0,0" makes this the key of the image at its natural size, so "a.png" is looked up as
        // "a.png#0,0". An image has no single colour, so the background colour becomes unset even
        // if the style names one.
        style.background.imageUrl += u"#0,0";
        m_backgroundColour = -1;
    }
    else if (style.background.colour >= 0)
    {
        m_backgroundColour = style.background.colour;
    }
    const int count = m_page->GetRegionCount();
    block->SetStart(count);
    block->SetEnd(count);
    m_backgroundStack.push_back(std::move(block));
    // The gap is the border plus 2: a width of 3 gives 5, and an unset border gives none. It is
    // added after the start was noted, so it lies inside the block.
    if (!boxStyle.top.unset)
        AddVerticalSpace(boxStyle.top.width + 2);
    MCSSMarginPaddingStyle borders;
    borders.borderTop = boxStyle.top.width;
    borders.borderRight = boxStyle.right.width;
    borders.borderBottom = boxStyle.bottom.width;
    borders.borderLeft = boxStyle.left.width;
    // Opens the record that EndBackground closes through EndCSSMarginPadding.
    BeginCSSMarginPadding(borders);
}

void MTypeSet::BeginStyledBox(int colour, int secondColour, bool vertical, int top, int bottom, int left,
                              int right)
{
    MCSSBoxStyle style;
    style.background.colour = colour;
    style.background.secondColour = secondColour;
    style.background.vertical = vertical ? 1 : 0;
    style.SetSolidBorders(top, bottom, left, right);
    BeginCSSBox(style);
}

void MTypeSet::EndBackground()
{
    if (m_backgroundStack.empty())
    {
        m_backgroundColour = m_pageBackgroundColour;
        return;
    }
    std::unique_ptr<MBackground> block = std::move(m_backgroundStack.back());
    m_backgroundStack.pop_back();
    // The closed block is off the stack by now, so this is the colour of the block around it, or
    // the page's.
    m_backgroundColour =
        m_backgroundStack.empty() ? m_pageBackgroundColour : m_backgroundStack.back()->GetColor();
    block->SetEnd(m_page->GetRegionCount());
    if (block->GetKind() == MRegion::kBackground)
    {
        // An empty block, or one of the colour around it, shows nothing.
        if (block->GetStart() == block->GetEnd() || block->GetColor() == m_backgroundColour)
            return;
    }
    else
    {
        // Undoes BeginCSSBox in reverse: first the inset, then the gap at the border. Both can add
        // regions, which is why FinishBackground reads the end of the range again.
        EndCSSMarginPadding();
        const MCSSBorderStyle& bottom = static_cast<MCSSBackground&>(*block).GetStyle().bottom;
        if (!bottom.unset)
            AddVerticalSpace(bottom.width + 2);
    }
    FinishBackground(std::move(block));
}

void MTypeSet::FinishBackground(std::unique_ptr<MBackground> block)
{
    AddTypesetCommand(kMark, 0);
    block->SetEnd(m_page->GetRegionCount());
    // The height runs from the block's top to the bottom of the current line: 100 to 180 gives 80.
    // A hidden block takes no height.
    block->SetSize(block->GetWidth(), hidden ? 0 : lineBottom - block->GetY());
    m_page->AddBackground(std::move(block));
}

void MTypeSet::BeginCSSMarginPadding(const MCSSMarginPaddingStyle& record)
{
    // Saves the state before the change. The two records are pushed as a pair, saved first, and
    // EndCSSMarginPadding takes them off the other way round.
    auto saved = std::make_unique<MCSSMarginPaddingStyle>();
    saved->Overlay(*this);
    auto change = std::make_unique<MCSSMarginPaddingStyle>();
    change->Overlay(record);
    change->enter = 1;
    auto region = std::make_unique<MTypesetMarginPaddingRegion>(*saved, *change);
    m_marginPaddingStack.push_back(std::move(saved));
    m_marginPaddingStack.push_back(std::move(change));
    AddRegion(std::move(region));
    if (record.marginTop > 0)
        AddVerticalSpace(record.marginTop);
    if (record.paddingTop > 0)
        AddVerticalSpace(record.paddingTop);
}

void MTypeSet::EndCSSMarginPadding()
{
    // Without a full pair there is nothing to restore, so no region is added.
    if (m_marginPaddingStack.size() < 2)
    {
        m_marginPaddingStack.clear();
        return;
    }
    std::unique_ptr<MCSSMarginPaddingStyle> change = std::move(m_marginPaddingStack.back());
    m_marginPaddingStack.pop_back();
    std::unique_ptr<MCSSMarginPaddingStyle> saved = std::move(m_marginPaddingStack.back());
    m_marginPaddingStack.pop_back();
    // An enter of 0 marks the region as the leaving end of the pair; the opening one carried 1 in
    // its change.
    change->enter = 0;
    saved->enter = 0;
    AddRegion(std::make_unique<MTypesetMarginPaddingRegion>(*saved, *change));
}
