#include "render/page/MActionAreaControl.h"

#include "render/page/MHtmlControl.h"

void MActionAreaControl::Activate(IUINotify*)
{
    MHtmlControl* field = GetField();
    if (!field)
        return;
    field->MarkActivated();
    field->SetChecked(true);
    // The program makes this text for the page's own area, so it is not judged as a text of the page.
    CString text;
    text.Format(u"ext:script:area:%d", field->GetNumericId());
    SendControlCommand(text);
    field->SetChecked(false);
    field->ClearActivation();
}
