#pragma once

#include "render/page/MRegion.h"

// A typeset command carried in the region list, so that a relayout replays it: breaks, gaps, indents,
// alignment codes, visibility and alignment blocks (the kinds of MTypeSet).
class MTypesetRegion : public MRegion
{
public:
    MTypesetRegion(int command, int value);

    // "\r\n" for line breaks and paragraphs.
    CString GetText() const override;
    int GetKind() const override { return kTypesetCommand; }
    void Layout(MTypeSetInfo& info) override;

    const char16_t* GetClassName() const override { return u"MTypesetRegion"; }
    void DumpDetails(CString& out) const override;

    int GetCommand() const { return m_command; }
    int GetValue() const { return m_value; }
    // The start marker an alignment block's end marker closes (null for a start marker).
    MTypesetRegion* GetBlockStart() const { return m_blockStart; }
    void SetBlockStart(MTypesetRegion* start) { m_blockStart = start; }

protected:
    // What the command does to the line state.
    virtual void Apply(MTypeSetInfo& info);

private:
    void ApplyAlignCode(MTypeSetInfo& info) const;
    // The end marker of an alignment block moves the block's regions by the free space of the line.
    void AlignBlock(MTypeSetInfo& info);

    int m_value;
    int m_command;
    MTypesetRegion* m_blockStart = nullptr;
};
