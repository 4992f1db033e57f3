/*
 * Keeps a text and its selection as two offsets, with 0 <= start <= end <= length after every
 * change, which GetSelText and ReplaceSel rely on when they cut the text.
 */
#include "ui/CCEdit.h"

#include <algorithm>

CCEdit::CCEdit(const RECT& rect, int fontHeight, const CString& text, bool password)
    : m_rect(rect), m_fontHeight(fontHeight), m_password(password)
{
    SetText(text);
}

void CCEdit::SetText(const CString& text)
{
    m_text = text;
    m_selStart = m_selEnd = m_text.GetLength();
}

void CCEdit::SetSel(int start, int end)
{
    const int first = Clamp(start);
    const int last = Clamp(end);
    m_selStart = std::min(first, last);
    m_selEnd = std::max(first, last);
}

void CCEdit::GetSel(int& start, int& end) const
{
    start = m_selStart;
    end = m_selEnd;
}

CString CCEdit::GetSelText() const
{
    return m_text.Mid(m_selStart, m_selEnd - m_selStart);
}

void CCEdit::ReplaceSel(const CString& text)
{
    m_text = m_text.Left(m_selStart) + text + m_text.Mid(m_selEnd);
    m_selStart = m_selEnd = m_selStart + text.GetLength();
}

// A position past the end also means the end: on "abc", SetSel(5, 1) selects from 1 to 3.
int CCEdit::Clamp(int position) const
{
    const int length = m_text.GetLength();
    return position < 0 || position > length ? length : position;
}
