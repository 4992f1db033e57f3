#pragma once

#include "localpages/kit/MLocalPage.h"

#include "contracts/FieldTextRecords.h"

#include <vector>

class ExtUrlParts;

// The recent copies and the marked phrases on one page, one row each (recent first, numbered on over both
// lists), to edit, delete, mark, unmark, add and clear them, or put one on the system clipboard. Opened for
// an edit field, a tapped row goes back to the field as its text; opened without one, a tap edits the entry.
// The lists are read at every build and every change is written at once.
class MClipboardPage : public MLocalPage
{
public:
    // The field that asked, or null.
    explicit MClipboardPage(const ClipboardFieldRecord* field);

    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    // The context menu of the focused row (a PageMenuRequest); -1 without one and for other commands.
    int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

private:
    // The list holding the row and the row's place in it; null when the row is outside both lists.
    std::vector<CString>* ListOf(int row, size_t& place);
    void SaveList(const std::vector<CString>* list) const;
    int FocusedRow();
    CString EntryAt(int row);
    bool MarkedFull() const;

    void Kick(int row);
    void ReturnText(const WCHAR* text);
    void Delete();
    void Mark();
    void Unmark();
    void ClearAll();
    void NewWord(const ExtUrlParts& parts, bool hasArgument);
    void Edit(const ExtUrlParts& parts, bool hasArgument);
    void CopyToSystem();
    void RequestText(const WCHAR* extcmd, const WCHAR* title, const WCHAR* text);
    void Reload();

    std::vector<CString> m_recent;
    std::vector<CString> m_marked;
    ClipboardFieldRecord m_field;
};
