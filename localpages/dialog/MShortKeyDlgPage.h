#pragma once

#include "localpages/dialog/MDlgPage.h"

// The short-key help: every keypad key with its single-press and its combination action, over the whole
// dialog window. Its one button ends the dialog with "ext:dlg:close:n".
class MShortKeyDlgPage : public MDlgPage
{
public:
    bool FillsWindow() const override { return true; }
    int DoUrl(LPCWSTR text, IUINotify* notify) override { return -1; }
    void BuildPage(MTypeSet* typesetter) override;

    // The width the rows are aligned by: 6 pixels a narrow character, 12 a wide (CJK) one.
    static int MeasureTextWidth(const CString& text);

private:
    static void AddHeader(MTypeSet* typesetter);
    static void AddKeyRow(MTypeSet* typesetter, int key);
};
