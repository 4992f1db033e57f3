#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

// The one edit box laid over a page field or a bar field while it is edited: its text, selection, place on
// the view, font size and password style.
// FIXME: the box has no window of its own yet, so it is neither drawn nor typed into; the edit listener
// fills it and reads it back.
class CCEdit
{
public:
    // The selection at the end of the text.
    CCEdit(const RECT& rect, int fontHeight, const CString& text, bool password);

    const CString& GetText() const { return m_text; }
    // The selection goes to the end of the new text.
    void SetText(const CString& text);
    const RECT& GetRect() const { return m_rect; }
    void Move(const RECT& rect) { m_rect = rect; }
    int GetFontHeight() const { return m_fontHeight; }
    bool IsPassword() const { return m_password; }

    // Both ends clamped to the text and put in order; an end of -1 is the text's end.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    CString GetSelText() const;
    // The selection becomes the text, with the caret after it.
    void ReplaceSel(const CString& text);

private:
    int Clamp(int position) const;

    RECT m_rect;
    int m_fontHeight;
    bool m_password;
    CString m_text;
    int m_selStart = 0;
    int m_selEnd = 0;
};
