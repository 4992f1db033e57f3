#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

// One option of a select field: its label, its value, whether it is selected (now and by default), and a
// command text run when it is chosen.
class MHtmlOption
{
public:
    MHtmlOption(const CString& text, const CString& value, bool selected);
    // An option with empty texts, filled in later.
    explicit MHtmlOption(bool selected);
    MHtmlOption(const MHtmlOption& other) = default;
    MHtmlOption& operator=(const MHtmlOption& other) = default;

    void SetSelected(bool selected) { this->selected = selected ? 1 : 0; }
    // selected := the default.
    void Reset() { selected = defaultSelected; }
    // The default := selected.
    void Store() { defaultSelected = selected; }
    bool IsChanged() const { return selected != defaultSelected; }

    BYTE defaultSelected = 0;
    BYTE selected = 0;
    CString actionUrl;
    CString text;
    CString value;
};
