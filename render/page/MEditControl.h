#pragma once

#include "render/page/MControl.h"

class MFont;
struct MEditBoxRequest;

// A text input (one row or several). It never edits inside the page picture: while it is being edited the
// window layer lays a native edit box over it (EditBoxCommand), which the input keeps in place while it is
// painted and whose typed text comes back as the field's value.
class MEditControl : public MControl
{
public:
    // Field flag bits of text inputs (set by the page builders): the client action also runs when the text
    // was changed; the text cannot be changed.
    static constexpr DWORD kChangeAction = 0x2;
    static constexpr DWORD kReadOnly = 0x4;

    // Not editing, one row. The font is the typesetter's and not owned; size is the width in characters from
    // the page (negative: none given); the maximum length is kept for the edit box.
    MEditControl(int maxLength, MFont* font, bool password, int size);
    // Closes the edit box first when it is open.
    ~MEditControl() override;

    int GetKind() const override { return kTextInput; }
    // Nothing for a read-only field. Editing: closes the box, then the change action. Otherwise opens the
    // box, then the client action.
    void Activate(IUINotify* notify) override;
    void ClosePopup() override;
    void Paint(MDrawContext* surface, const RECT& rect, bool focused) override;
    int IsEditing() const override { return m_editing; }
    // Opens (non-zero) or closes the edit box. NOTE: the input counts as editing only once a box was asked
    // for: opening it while the input is not the focused control of the current window's page asks for none
    // and leaves the input idle, so that keys are not swallowed and no later paint asks for an empty box over
    // the value.
    void Reopen(int open) override;
    // Height: rows x font height + 6, at most the page's view height - 20 for more than 5 rows. Width: the
    // line width (-1) for one row of more than 10 characters or of no size given, else size x font height.
    // NOTE: the page is the input's own (the one being laid out, maybe on a loading thread), not the current
    // window's, which belongs to the UI thread.
    void GetPreferredSize(SIZE& out) const override;
    // Keys while editing: the left soft key is left to the window (-1), the right soft key closes the box
    // (0), every other key is the box's (0). Command 0x1712 while editing, for this input and with a text:
    // the text becomes the value (1). Everything else -1.
    int OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    void DumpDetails(CString& out) const override;

    // The focused region of the current window's page in view coordinates, inset: left and top + 2, right and
    // bottom - 1. False without a window, a page or a focused region.
    bool GetEditRect(RECT& out) const;
    // The value := text; while editing, the open box takes the text and stays where it is.
    void SetTextAndEdit(const CString& text);
    // Kind 1: the client action of a field that has it. Kind 2: the change action, when the field has it and
    // its value differs from its default. Other kinds do nothing.
    void RunClientAction(int kind);

    int GetRows() const { return m_rows; }
    // 2 or more makes a multi-line input.
    void SetRows(int rows) { m_rows = rows; }
    int GetSize() const { return m_size; }
    int GetMaxLength() const { return m_maxLength; }
    bool IsPassword() const { return m_password != 0; }
    MFont* GetFont() const { return m_font; }

private:
    bool IsReadOnly() const;
    // Sends command 0x170D for this input with the text and, when withRect, the edit rectangle; false when a
    // rectangle was wanted and there is none.
    bool SendBoxRequest(const WCHAR* text, bool withRect);
    // The text shown in place of the value: stars for a password, one line for one row.
    CString GetShownText() const;

    BYTE m_editing = 0;
    BYTE m_password;
    MFont* m_font;
    int m_size;
    int m_maxLength;
    int m_rows = 1;
};
