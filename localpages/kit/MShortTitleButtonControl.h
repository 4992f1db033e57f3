#pragma once

#include "localpages/kit/MExtButtonControl.h"

// A list row whose title, when it does not fit, is cut to the leading characters that fit with "..." after
// them; the cut title is made again only when the row's width changes.
class MShortTitleButtonControl : public MExtButtonControl
{
public:
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;

    // The title as last painted.
    const CString& GetShortTitle() const { return m_shortTitle; }

private:
    // For the width the title has in the row.
    void MakeShortTitle(int width);

    int m_shortWidth = 0;
    CString m_shortTitle;
};
