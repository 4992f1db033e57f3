#pragma once

#include "localpages/dialog/MDlgPage.h"

struct MsgBoxParams;

// A question with any number of buttons, anchored at the bottom of its dialog window. Its buttons run
// "ext:script:close:<index>"; the index is kept for the asker and the dialog closes.
class MMsgBoxDlgPage : public MDlgPage
{
public:
    // The record stays the caller's and must outlive the page's build.
    void SetParams(const MsgBoxParams* params) { m_params = params; }
    // The chosen button's index, or -1 while none was chosen.
    int GetResult() const { return m_result; }

    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    void AddButton(MTypeSet* typesetter, const CString& label, int index, int gap);

    int m_result = -1;
    const MsgBoxParams* m_params = nullptr;
};
