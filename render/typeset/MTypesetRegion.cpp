/*
 * Replays typeset commands during layout by changing the shared line state, so that the regions
 * after them fall into place. Layout first settles whether the command is hidden, then records the
 * position, lets Apply do the work and derives the height from the result. Alignment blocks work
 * backwards instead: their end marker shifts regions that have already been laid out.
 */
#include "render/typeset/MTypesetRegion.h"

#include "render/typeset/MTypeSet.h"

#include <iterator>

MTypesetRegion::MTypesetRegion(int command, int value) : m_value(value), m_command(command) {}

CString MTypesetRegion::GetText() const
{
    return m_command == MTypeSet::kLineBreak || m_command == MTypeSet::kParagraph ? CString(u"\r\n")
                                                                                  : CString();
}

void MTypesetRegion::Layout(MTypeSetInfo& info)
{
    // Hidden content is skipped only from a line start or on a line already hidden. Visibility
    // commands must still take effect, or nothing could end the hidden stretch.
    if (info.hidden && (info.hiddenLine || info.IsAtLineStart()))
    {
        LayOutAsMark(info);
        if (m_command == MTypeSet::kVisibility)
            Apply(info);
        return;
    }
    SetHidden(false);
    SetBounds(info.cursorX, info.cursorY, 0, 0);
    Apply(info);
    // Measured after Apply, so a vertical gap of 10 on an empty line gets a height of 10.
    SetSize(0, info.lineBottom - GetY());
}

void MTypesetRegion::ApplyAlignCode(MTypeSetInfo& info) const
{
    const int group = m_value & 0xF0000000;
    const int bits = m_value & 0x0FFFFFFF;
    // Within a group: nothing, 1, 2, right (4) or centre (8); other values change nothing.
    if (bits != 0 && bits != 1 && bits != 2 && bits != 4 && bits != 8)
        return;
    // The text group has no 0x10000000; 0 stands for none.
    if (m_value == 0 || (group == 0x10000000 && bits != 0))
        info.textAlign = m_value;
    else if (group == 0x20000000)
        info.controlAlign = m_value;
    else if (group == 0x40000000)
        info.thirdAlign = m_value;
}

void MTypesetRegion::AlignBlock(MTypeSetInfo& info)
{
    SetPosition(info.cursorX, info.lineTop);
    if (!m_blockStart || !info.pageRegions)
        return;
    std::vector<MRegion*>& regions = *info.pageRegions;
    // The index must really be this region's, as the search below walks back from it to the start
    // marker.
    const int self = info.currentRegionIndex;
    if (self <= 0 || self >= static_cast<int>(regions.size()) || regions[static_cast<size_t>(self)] != this)
        return;
    int start = self - 1;
    while (start >= 0 && regions[static_cast<size_t>(start)] != m_blockStart)
        start--;
    // Gives up when the start is not found, the block is empty, or its first region lies on
    // another line than the current one.
    if (start < 0 || start + 1 >= self || regions[static_cast<size_t>(start + 1)]->GetY() != info.lineTop)
        return;
    if (m_command == MTypeSet::kAlignBlockOther)
        return;
    // GetX is where the block's content ended. With a right limit of 600 and content ending at
    // 400, the space is 200: a right block moves by 200, a centred one by 100.
    int space = info.GetRightLimit() - GetX();
    if (m_command == MTypeSet::kAlignBlockCentre)
        space /= 2;
    // Uses up the line, as the shifted regions may now reach its right edge.
    info.cursorX = info.GetRightLimit();
    if (space > 0)
        for (int i = start + 1; i < self; i++)
            regions[static_cast<size_t>(i)]->MoveBy(space, 0);
}

void MTypesetRegion::Apply(MTypeSetInfo& info)
{
    switch (m_command)
    {
    case MTypeSet::kMark:
        SetPosition(info.cursorX, info.lineTop);
        break;
    case MTypeSet::kLineBreak:
        // At a line start a break does nothing, so breaks in a row do not add empty lines.
        if (!info.IsAtLineStart())
            info.NewLine();
        break;
    case MTypeSet::kLineEnd:
        if (!info.IsAtLineStart())
        {
            info.EndLine();
            info.cursorX = info.GetRightLimit();
        }
        break;
    case MTypeSet::kParagraph:
        if (!info.IsAtLineStart())
            info.NewLine();
        // Set again because NewLine may have moved the cursor since Layout placed the region.
        SetPosition(info.cursorX, info.cursorY);
        break;
    case MTypeSet::kIndent:
        info.cursorX += 2 * info.fontHeight;
        break;
    case MTypeSet::kVerticalGap:
        info.cursorY += m_value;
        // The line's bottom moves along with the cursor, and Layout takes the region's height from
        // it.
        info.lineBottom += m_value;
        break;
    case MTypeSet::kHorizontalGap:
        info.cursorX += m_value;
        break;
    case MTypeSet::kAlignCode:
        ApplyAlignCode(info);
        break;
    case MTypeSet::kLineAlign:
        info.lineAlign = m_value;
        break;
    case MTypeSet::kVisibility:
        // A value of 0 hides and any other shows. Both flags change together, so the rest of the
        // current line follows at once.
        info.hidden = info.hiddenLine = m_value == 0 ? 1 : 0;
        break;
    case MTypeSet::kAlignBlockRight:
    case MTypeSet::kAlignBlockCentre:
    case MTypeSet::kAlignBlockOther:
        if (m_blockStart)
            AlignBlock(info);
        break;
    default:
        break;
    }
}

void MTypesetRegion::DumpDetails(CString& out) const
{
    // Indexed by command number, so the order must match the kinds of MTypeSet; numbers past the
    // end are printed as they are.
    static const char16_t* const kNames[] = {
        u"mark",        u"break",        u"line-end",    u"paragraph",     u"indent", u"vgap",
        u"hgap",        u"align",        u"line-align",  u"kind9",         u"kind10", u"visibility",
        u"block-right", u"block-centre", u"block-other", u"margin-padding"};
    if (m_command >= 0 && m_command < static_cast<int>(std::size(kNames)))
        out.AppendFormat(u" %s", kNames[m_command]);
    else
        out.AppendFormat(u" command %d", m_command);
    switch (m_command)
    {
    case MTypeSet::kVerticalGap:
    case MTypeSet::kHorizontalGap:
    case MTypeSet::kVisibility:
        out.AppendFormat(u" %d", m_value);
        break;
    case MTypeSet::kAlignCode:
    case MTypeSet::kLineAlign:
        out.AppendFormat(u" 0x%08X", m_value);
        break;
    case MTypeSet::kAlignBlockRight:
    case MTypeSet::kAlignBlockCentre:
    case MTypeSet::kAlignBlockOther:
        // Only an end marker has a block start set.
        out += m_blockStart ? u" end" : u" start";
        break;
    default:
        break;
    }
}
