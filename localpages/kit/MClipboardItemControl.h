#pragma once

#include "localpages/kit/MExtButtonControl.h"

// A row of the clipboard page: the list's icon and the entry wrapped at word boundaries, tall enough for two
// text lines, filled when focused and underlined with the list brushes.
class MClipboardItemControl : public MExtButtonControl
{
public:
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    // As wide as the line allows; twice the font height and a margin, or the icon and a margin when taller.
    void GetPreferredSize(SIZE& out) const override;
};
