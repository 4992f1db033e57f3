#pragma once

#include "render/page/MControl.h"

class MDivRegion;
class MFont;

// The show/hide button of a collapsible block: a box with a plus (collapsed) or a minus (open) followed by
// the block's summary and, collapsed, the number of lines it hides. Activating it asks for the block to be
// shown or hidden ("ext:div:<id>:show" or ":hide"); the page's command handling relays the page out.
class MDivControl : public MControl
{
public:
    // The start and end markers of the block (the end is set when the block ends); an empty summary, one
    // hidden line.
    MDivControl(MDivRegion* start, MDivRegion* end);

    int GetKind() const override { return kDivButton; }
    // The line width and the UI's normal font height and 4.
    void GetPreferredSize(SIZE& out) const override;
    // "ext:div:<block id>:show" for a collapsed block, ":hide" for an open one.
    void Activate(IUINotify* notify) override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    void DumpDetails(CString& out) const override;

    MDivRegion* GetStart() const { return m_start; }
    MDivRegion* GetEnd() const { return m_end; }
    void SetEnd(MDivRegion* end) { m_end = end; }
    const CString& GetSummary() const { return m_summary; }
    void SetSummary(const CString& summary) { m_summary = summary; }
    int GetLineCount() const { return m_lineCount; }
    void SetLineCount(int count) { m_lineCount = count; }
    // Collapsed: no start marker, or a collapsed one.
    bool IsCollapsed() const;

protected:
    MDivRegion* m_start;
    MDivRegion* m_end;
    CString m_summary;
    int m_lineCount = 1;
};

// The titled bar of a collapsible block: a full-width bar with an arrow (right collapsed, down open) and the
// title.
class MDivControlEx : public MDivControl
{
public:
    // The font is the typesetter's and not owned.
    MDivControlEx(MDivRegion* start, MDivRegion* end, const CString& title, MFont* font);

    // The whole box width (0) and the title font's height and 14.
    void GetPreferredSize(SIZE& out) const override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    void DumpDetails(CString& out) const override;

    const CString& GetTitle() const { return m_title; }

private:
    MFont* m_titleFont;
    CString m_title;
};
