/*
 * Typesets a section title in a coloured box; the bold font is closed before the box, in reverse
 * order of opening, so that neither carries over into what the page adds next.
 */
#include "localpages/kit/MSectionHeader.h"

#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"

void AddSectionHeader(MTypeSet* typesetter, const CString& title)
{
    const MSkinLocalPage& look = MSkin::GetCurrent()->localPage;
    typesetter->BeginStyledBox(static_cast<int>(look.sectionHeader),
                               static_cast<int>(look.sectionHeaderBorder), false, -2, -2, -1, -1);
    typesetter->AddVerticalSpace(4);
    typesetter->BeginBold();
    typesetter->AddText(title);
    typesetter->PopFont();
    typesetter->AddVerticalSpace(2);
    typesetter->AddLineBreak();
    typesetter->EndBackground();
    typesetter->AddVerticalSpace(3);
}
