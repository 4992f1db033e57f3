/*
 * Walks the page's session by index and typesets each entry on its own line over the skin's
 * background.
 */
#include "localpages/page/MErrorMsgPage.h"

#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"

namespace
{

constexpr int kNameColour = 0xFF0000;

} // namespace

void MErrorMsgPage::BuildPage(MTypeSet* typesetter)
{
    typesetter->SetBackgroundColor(static_cast<int>(MSkin::GetCurrent()->GetPageBackgroundColor()));
    const MPageSession& session = *GetSession();
    for (int index = 0; index < session.GetCount(); ++index)
    {
        typesetter->PushColor(kNameColour);
        typesetter->AddText(session.GetAt(index).name);
        // Popped before the colon, so that the separator and the value keep the usual text colour.
        typesetter->PopColor(false);
        typesetter->AddTextChars(u": ");
        typesetter->AddText(session.GetAt(index).value);
        typesetter->AddLineBreak();
    }
}
