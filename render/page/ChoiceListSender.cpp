/*
 * Packs a select field's options into a ChoiceListRequest of parallel arrays and hands it to the
 * view. The arrays are locals, which works because the call returns after the window is done.
 */
#include "render/page/ChoiceListSender.h"

#include "contracts/BridgeCommand.h"
#include "render/page/MHtmlSelect.h"

#include "contracts/ChoiceListRequest.h"

#include <vector>

void SendChoiceList(const CString& headText, MControl* control, const MHtmlSelect& select)
{
    const int count = select.GetOptionCount();
    std::vector<CString> texts;
    std::vector<const WCHAR*> textPointers;
    std::vector<BYTE> flags;
    for (int i = 0; i < count; i++)
    {
        texts.push_back(select.GetOptionText(i));
        flags.push_back(select.IsOptionSelected(i) ? 1 : 0);
    }
    // A second pass, because growing texts could relocate its strings while pointers to them are
    // held.
    for (const CString& text : texts)
        textPointers.push_back(text);
    ChoiceListRequest request;
    request.displayText = headText;
    request.control = control;
    request.multiple = 1;
    request.optionCount = count;
    request.optionTexts = textPointers.data();
    request.selected = flags.data();
    SendToView<kChoiceListCommand>(&request);
}
