#pragma once

#include "localpages/kit/MLocalPage.h"

class MEditControl;
struct TextEditRequest;

// The full-page text editor that a field or another page asks for (ShellCommand::kTextEdit). OK goes back
// and hands the text to the requester: as a command text made from the request's pattern, or to the page
// input that asked. Its pattern, title and text live in its session ("extcmd", "title", "txt").
class MEditBoxPage : public MLocalPage
{
public:
    explicit MEditBoxPage(const TextEditRequest& request);

    // Only the whole text "ext:script:ok" (1); -1 for the rest.
    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    // The right soft key runs OK (1); -1 for the rest.
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    void Confirm(IUINotify* notify);

    // NOTE: the page input is kept as itself, not as a number in the session: the page below checks that it
    // still holds it before writing to it.
    const MEditControl* m_control;
};
