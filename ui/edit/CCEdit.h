#pragma once

#include "platform/mfc/CEdit.h"
#include "platform/mfc/CFont.h"

#include <memory>

class MEditBarBtn;
class MEditControl;

// The one edit box laid over a page field or a bar field while it is edited: a native edit box, a child of
// the view, in the skin's colours, with a length limit. Each change of its text is reported to the field it
// stands for (command 0x1712 with an MEditTextNotice) while it stands for one. Only the box itself reads its
// text: another window's WM_GETTEXT or EM_GETLINE gets nothing. UI thread.
class CCEdit : public CEdit
{
public:
    // The most characters a box takes when it is given no limit.
    static constexpr int kDefaultLimit = 100000;

    // The box's font of an input's pixel size (as the page makes its fonts: the cell height); null, the
    // system font, without a size.
    static std::unique_ptr<CFont> FontOf(int pixels);

    CCEdit() = default;
    ~CCEdit() override;

    // Makes the box over `rect` (in the parent's client coordinates) with the font (null: the system font),
    // the text, all of it selected, and the focus; a negative limit is kDefaultLimit. A password box shows
    // "*". A one-line box (for a field of one row) takes no line break: Return types nothing and pasted line
    // breaks are dropped. FALSE when the window cannot be made.
    BOOL Open(const RECT& rect, std::unique_ptr<CFont> font, const CString& text, HWND parent, bool password,
              int limit, bool oneLine = false);
    // Moves the box over the rectangle, shows it and gives it the focus.
    void MoveTo(const RECT& rect);
    // The field the box stands for (both null: none, and no report is made).
    void SetField(const MEditControl* control, const MEditBarBtn* field);

    CString GetText();
    // Sets the text when it differs, and then reports it.
    void SetText(const CString& text);
    // The selection becomes the text, held to the limit, with the caret after what was put in.
    void ReplaceSel(const CString& text);
    // The selected text; empty for an empty selection.
    CString GetSelText();
    bool IsPassword() const { return GetPasswordChar() != 0; }
    // Where the box is, in its parent's client coordinates.
    RECT GetRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnChange();
    void OnMove(int x, int y);
    HBRUSH CtlColor(HDC dc);
    // Cuts the text to the limit; true when it was longer.
    bool Limit(CString& text) const;
    // Drops the line breaks of a one-line box's text; true when there were any.
    bool DropLineBreaks(CString& text) const;
    void Report(const CString& text);

    std::unique_ptr<CFont> m_font;
    HBRUSH m_brush = nullptr;
    const MEditControl* m_control = nullptr;
    const MEditBarBtn* m_field = nullptr;
    POINT m_lastPosition = {0, 0};
    bool m_moved = true;
    int m_limit = kDefaultLimit;
    bool m_oneLine = false;
    // Set only while the box reads its own text.
    bool m_ownRead = false;
};
