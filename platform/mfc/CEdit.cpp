/*
 * Keeps an edit control's text, selection and scroll position itself and draws all of it, caret
 * included. The selection is the span between m_anchor and m_caret, and the text is measured into
 * m_layout, from which the line, caret and hit-test methods read. Typing, Delete, Backspace,
 * paste, cut and EM_REPLACESEL all run through Insert, which replaces the selection; when it
 * answers true, Changed measures again, scrolls and tells the parent. Whatever alters the text,
 * font, size or password character has to call Relayout before the layout is read again, since its
 * positions index m_text.
 */
#include "platform/mfc/CEdit.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/detail/ControlPaint.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Paint.h"

#include <algorithm>

namespace
{

constexpr int kMargin = 2;
constexpr COLORREF kHighlightColour = RGB(0x00, 0x00, 0x80);
constexpr COLORREF kHighlightTextColour = RGB(0xFF, 0xFF, 0xFF);
constexpr size_t kNoLimit = 0x7FFFFFFE;

bool IsLineBreak(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

// The key's state as its high bit says.
bool IsDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    return CreateEx(0, u"", style | WS_CHILD, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    // The cast to WPARAM widens a start of -1 with its sign, and EM_SETSEL narrows it back, so -1
    // arrives intact as the value that drops the selection.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    start = static_cast<int>(SelStart());
    end = static_cast<int>(SelEnd());
}

void CEdit::ReplaceSel(LPCWSTR text, BOOL canUndo)
{
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

void CEdit::SetLimitText(UINT count)
{
    SendMessage(EM_LIMITTEXT, count);
}

UINT CEdit::GetLimitText() const
{
    return static_cast<UINT>(m_limit ? m_limit : kNoLimit);
}

void CEdit::SetPasswordChar(WCHAR character)
{
    SendMessage(EM_SETPASSWORDCHAR, character);
}

WCHAR CEdit::GetPasswordChar() const
{
    return m_passwordChar;
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly)));
}

int CEdit::GetLineCount() const
{
    return static_cast<int>(m_layout.Lines().size());
}

void CEdit::LineScroll(int lines, int characters)
{
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(characters), lines);
}

int CEdit::GetFirstVisibleLine() const
{
    return static_cast<int>(m_topLine);
}

int CEdit::LineIndex(int line) const
{
    const auto& lines = m_layout.Lines();
    const size_t index = line < 0 ? m_layout.LineOf(m_caret) : static_cast<size_t>(line);
    return index < lines.size() ? static_cast<int>(lines[index].start) : -1;
}

int CEdit::LineFromChar(int position) const
{
    const size_t at = position < 0 ? SelStart() : std::min(static_cast<size_t>(position), m_text.size());
    return static_cast<int>(m_layout.LineOf(at));
}

// Takes a character position, not a line number; a negative one means the start of the selection,
// and one past the text counts as its end.
int CEdit::LineLength(int position) const
{
    const size_t at = position < 0 ? SelStart() : std::min(static_cast<size_t>(position), m_text.size());
    const auto& line = m_layout.Lines()[m_layout.LineOf(at)];
    return static_cast<int>(line.end - line.start);
}

void CEdit::Cut()
{
    SendMessage(WM_CUT);
}

void CEdit::Copy()
{
    SendMessage(WM_COPY);
}

void CEdit::Paste()
{
    SendMessage(WM_PASTE);
}

void CEdit::Clear()
{
    SendMessage(WM_CLEAR);
}

void CEdit::OnCreate(const CREATESTRUCTW& create)
{
    m_style = static_cast<DWORD>(create.style);
    if (m_style & ES_PASSWORD)
        m_passwordChar = u'*';
    m_text = create.lpszName ? create.lpszName : u"";
    // A single-line box keeps only what precedes the first line break: "ab\r\ncd" becomes "ab".
    if (!IsMultiLine())
        m_text.erase(std::find_if(m_text.begin(), m_text.end(), IsLineBreak), m_text.end());
}

// A window bound after its creation has already had WM_NCCREATE and WM_CREATE, so their work is
// repeated here from its present style and text. The name points into the local CString, which
// outlives the call that copies it into m_text.
void CEdit::PreSubclassWindow()
{
    CString text;
    GetWindowText(text);
    CREATESTRUCTW create = {};
    create.style = static_cast<LONG>(GetStyle());
    create.lpszName = text;
    OnCreate(create);
    Relayout();
}

RECT CEdit::TextRect() const
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const int inset = kMargin + ((GetStyle() & WS_BORDER) ? 1 : 0);
    // With a border the inset is 3, so a client of 100 by 20 gives 3, 3, 97, 17. In a window
    // narrower than its insets the right and bottom edges stop at the left and top, leaving an
    // empty rectangle instead of a reversed one.
    return RECT{client.left + inset, client.top + inset,
                std::max<LONG>(client.left + inset, client.right - inset),
                std::max<LONG>(client.top + inset, client.bottom - inset)};
}

int CEdit::VisibleLines() const
{
    const RECT area = TextRect();
    // Counts whole lines, and at least one, so that ScrollToCaret still makes the caret's line the
    // top line in a very low window.
    return std::max(1, static_cast<int>(area.bottom - area.top) / m_lineHeight);
}

void CEdit::Relayout()
{
    const HDC dc = GetDC(m_hWnd);
    const HGDIOBJ old = SelectObject(dc, m_font ? m_font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // Never 0, because VisibleLines and PositionAt divide by it.
    m_lineHeight = std::max<int>(1, metrics.tmHeight);
    const RECT area = TextRect();
    m_layout.Lay(dc, m_text, IsMultiLine(), Wraps() ? static_cast<int>(area.right - area.left) : 0,
                 IsMultiLine() ? 0 : m_passwordChar);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // Fewer lines may be left than before. The subtraction needs at least one line in the layout,
    // for empty text too; with none it would wrap round to a huge value and clamp nothing.
    m_topLine = std::min(m_topLine, m_layout.Lines().size() - 1);
}

void CEdit::ScrollToCaret()
{
    const size_t line = m_layout.LineOf(m_caret);
    const auto visible = static_cast<size_t>(VisibleLines());
    if (line < m_topLine)
        m_topLine = line;
    else if (line >= m_topLine + visible)
        m_topLine = line - visible + 1;
    if (!Wraps())
    {
        const RECT area = TextRect();
        const int width = std::max(1, static_cast<int>(area.right - area.left));
        // Sideways the view jumps so that a third of the width lies beyond the caret: width 90,
        // scroll 0 and x 100 give 100 - 90 + 30 = 40, which puts the caret at 60. Moving left from
        // scroll 40 to x 20 gives 20 - 30, held at 0.
        const int x = m_layout.XOf(m_caret);
        if (x < m_scrollX)
            m_scrollX = std::max(0, x - width / 3);
        else if (x >= m_scrollX + width)
            m_scrollX = x - width + width / 3;
    }
    Invalidate(FALSE);
}

void CEdit::Changed()
{
    m_modified = true;
    Relayout();
    ScrollToCaret();
    NotifyParent(EN_CHANGE); // last: the handler may delete the object
}

// Replaces the selection with the text, cut to the room left, and answers whether anything was
// replaced. The caller must then call Changed, as the layout is still that of the old text.
bool CEdit::Insert(std::u16string text)
{
    if (!IsMultiLine())
        text.erase(std::find_if(text.begin(), text.end(), IsLineBreak), text.end());
    const size_t start = SelStart();
    const size_t removed = SelEnd() - start;
    const size_t limit = m_limit ? m_limit : kNoLimit;
    // The selected units count as free: with a limit of 10, 8 units held and 3 selected, 5 remain
    // and 5 fit. The comparison comes first because text set by WM_SETTEXT is not limited, and the
    // unsigned subtraction would wrap.
    const size_t room = m_text.size() - removed >= limit ? 0 : limit - (m_text.size() - removed);
    const bool cut = text.size() > room;
    if (cut)
        text.resize(room);
    if (removed == 0 && text.empty())
    {
        // The handler may delete the object; after a false answer the callers touch no member.
        if (cut)
            NotifyParent(EN_MAXTEXT);
        return false;
    }
    m_text.replace(start, removed, text);
    m_anchor = m_caret = start + text.size();
    return true;
}

// Carriage return and line feed count as one step, so stepping does not leave the caret between
// them: in "a\r\nb", going forward from 1 gives 3 and back from 3 gives 1.
size_t CEdit::Step(size_t position, bool forward) const
{
    if (forward)
    {
        if (position >= m_text.size())
            return m_text.size();
        const bool pair =
            m_text[position] == u'\r' && position + 1 < m_text.size() && m_text[position + 1] == u'\n';
        return position + (pair ? 2 : 1);
    }
    if (position == 0)
        return 0;
    const bool pair = position >= 2 && m_text[position - 1] == u'\n' && m_text[position - 2] == u'\r';
    return position - (pair ? 2 : 1);
}

void CEdit::MoveCaret(size_t position, bool extend)
{
    m_caret = std::min(position, m_text.size());
    if (!extend)
        m_anchor = m_caret;
    ScrollToCaret();
}

void CEdit::OnKeyDown(UINT key)
{
    const bool shift = IsDown(VK_SHIFT);
    if (IsDown(VK_CONTROL))
    {
        switch (key)
        {
        case 'A':
            m_anchor = 0;
            MoveCaret(m_text.size(), true);
            return;
        case 'C':
            Copy();
            return;
        case 'V':
            Paste();
            return;
        case 'X':
            Cut();
            return;
        default:
            break;
        }
    }
    const size_t line = m_layout.LineOf(m_caret);
    const auto& lines = m_layout.Lines();
    switch (key)
    {
    case VK_LEFT:
    case VK_RIGHT:
    {
        const bool forward = key == VK_RIGHT;
        // With a selection and no Shift, the arrow only collapses it to the edge on its side; the
        // caret does not step further.
        if (!shift && m_anchor != m_caret)
            MoveCaret(forward ? SelEnd() : SelStart(), false);
        else
            MoveCaret(Step(m_caret, forward), shift);
        break;
    }
    case VK_UP:
    case VK_DOWN:
        if (IsMultiLine())
        {
            const bool down = key == VK_DOWN;
            // The caret's pixel x, not its character count, is carried to the neighbouring line,
            // which suits a proportional font. Up on the first line and Down on the last do
            // nothing.
            if ((down && line + 1 < lines.size()) || (!down && line > 0))
                MoveCaret(m_layout.PositionAt(down ? line + 1 : line - 1, m_layout.XOf(m_caret)), shift);
        }
        break;
    case VK_HOME:
        MoveCaret(lines[line].start, shift);
        break;
    case VK_END:
        MoveCaret(lines[line].end, shift);
        break;
    case VK_DELETE:
        if (IsReadOnly())
            break;
        // With nothing selected, the next unit or line break is selected first and then removed
        // like any selection. At the text's end the span stays empty and Insert answers false.
        if (m_anchor == m_caret)
            m_caret = Step(m_caret, true);
        if (Insert(u""))
            Changed();
        break;
    default:
        break;
    }
}

void CEdit::OnChar(char16_t character)
{
    if (IsReadOnly())
        return;
    if (character == u'\b')
    {
        // Backspace selects backwards by moving the anchor; Insert then sets both ends to the
        // start of the removed span.
        if (m_anchor == m_caret)
            m_anchor = Step(m_caret, false);
        if (Insert(u""))
            Changed();
        return;
    }
    if (character == u'\r' && !IsMultiLine())
        return;
    if (character < 0x20 && character != u'\r')
        return; // other control characters are commands, not text
    if (Insert(character == u'\r' ? std::u16string(u"\r\n") : std::u16string(1, character)))
        Changed();
}

size_t CEdit::PositionAt(int x, int y) const
{
    const RECT area = TextRect();
    // Division rounds towards zero, so a point above the text needs one row less: with the area's
    // top at 2 and lines of 16, y = -3 gives -5 / 16 = 0, then -1, the line above the top one.
    // Dragging there therefore scrolls, as MoveCaret brings that line into view.
    const int row = (y - static_cast<int>(area.top)) / m_lineHeight - (y < area.top ? 1 : 0);
    const auto last = static_cast<long>(m_layout.Lines().size()) - 1;
    const auto line = static_cast<size_t>(std::clamp<long>(static_cast<long>(m_topLine) + row, 0, last));
    return m_layout.PositionAt(line, x - static_cast<int>(area.left) + (Wraps() ? 0 : m_scrollX));
}

void CEdit::OnPen(UINT message, int x, int y)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
        SetFocus();
        SetCapture(m_hWnd);
        m_dragging = true;
        MoveCaret(PositionAt(x, y), IsDown(VK_SHIFT));
        break;
    case WM_MOUSEMOVE:
        if (m_dragging)
            MoveCaret(PositionAt(x, y), true);
        break;
    default:
        if (m_dragging)
        {
            // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED, which
            // comes back into this branch.
            m_dragging = false;
            if (GetCapture() == m_hWnd)
                ReleaseCapture();
        }
        break;
    }
}

std::u16string CEdit::SelectedText() const
{
    return m_text.substr(SelStart(), SelEnd() - SelStart());
}

HBRUSH CEdit::AskColours(HDC dc)
{
    // Set before asking, so a handler that answers only a brush leaves black text; Paint reads the
    // text colour back from the device context afterwards.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(0xFF, 0xFF, 0xFF));
    const UINT message = IsReadOnly() || !IsWindowEnabled(m_hWnd) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    const auto wParam = reinterpret_cast<WPARAM>(dc);
    const auto lParam = reinterpret_cast<LPARAM>(m_hWnd);
    LRESULT answer = 0;
    if (!OnChildNotify(message, wParam, lParam, &answer))
        answer = SendMessageW(::GetParent(m_hWnd), message, wParam, lParam);
    return answer ? reinterpret_cast<HBRUSH>(answer) : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

void CEdit::PaintLine(HDC dc, size_t line, int y, const RECT& area, COLORREF text)
{
    const auto& range = m_layout.Lines()[line];
    const bool showSelection = m_focused || (m_style & ES_NOHIDESEL);
    const auto isSelected = [&](size_t index)
    { return showSelection && index >= SelStart() && index < SelEnd(); };
    int x = static_cast<int>(area.left) - (Wraps() ? 0 : m_scrollX);
    size_t index = range.start;
    // Units wholly left of the area are passed over by their widths, so x stays the true left edge
    // of the first unit drawn.
    for (; index < range.end && x + m_layout.Advance(index) < area.left; ++index)
        x += m_layout.Advance(index);
    std::u16string units;
    std::vector<int> advances;
    // One run of units at a time, selected or not, up to the area's right edge.
    while (index < range.end && x < area.right)
    {
        const bool selected = isSelected(index);
        const int left = x;
        units.clear();
        advances.clear();
        for (; index < range.end && x < area.right && isSelected(index) == selected; ++index)
        {
            units.push_back(m_passwordChar && !IsMultiLine() ? m_passwordChar : m_text[index]);
            advances.push_back(m_layout.Advance(index));
            x += advances.back();
        }
        if (selected)
        {
            tovix::mfc::Fill(dc, RECT{left, y, x, y + m_lineHeight}, kHighlightColour);
        }
        SetTextColor(dc, selected ? kHighlightTextColour : text);
        // The layout's own widths space the units, so the drawn text matches the caret and the hit
        // test. An unselected run needs no fill, as Paint has already filled the client.
        ExtTextOutW(dc, left, y, ETO_CLIPPED, &area, units.c_str(), static_cast<UINT>(units.size()),
                    advances.data());
    }
}

void CEdit::Paint()
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_hWnd, &paint);
    const HGDIOBJ oldFont = SelectObject(dc, m_font ? m_font : GetStockObject(SYSTEM_FONT));
    const HBRUSH brush = AskColours(dc);
    const COLORREF text = GetTextColor(dc);
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, brush);
    if (GetStyle() & WS_BORDER)
        tovix::mfc::Frame(dc, client, text);
    SetBkMode(dc, TRANSPARENT);
    const RECT area = TextRect();
    const auto& lines = m_layout.Lines();
    // One line more than fits whole, for the one partly shown at the bottom; the clip rectangle
    // cuts it off at the area.
    const size_t last = std::min(lines.size(), m_topLine + static_cast<size_t>(VisibleLines()) + 1);
    for (size_t line = m_topLine; line < last; ++line)
        PaintLine(dc, line, static_cast<int>(area.top) + static_cast<int>(line - m_topLine) * m_lineHeight,
                  area, text);
    const size_t caretLine = m_layout.LineOf(m_caret);
    // The caret is a one-pixel bar painted with the text, so a move of it needs an invalidation,
    // which ScrollToCaret and EM_SETSEL supply.
    if (m_focused && caretLine >= m_topLine && caretLine < last)
    {
        const int x = static_cast<int>(area.left) + m_layout.XOf(m_caret) - (Wraps() ? 0 : m_scrollX);
        const int y = static_cast<int>(area.top) + static_cast<int>(caretLine - m_topLine) * m_lineHeight;
        tovix::mfc::Fill(dc, RECT{x, y, x + 1, std::min<int>(y + m_lineHeight, area.bottom)}, text);
    }
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &paint);
}

LRESULT CEdit::OnEditMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    switch (message)
    {
    case EM_GETSEL:
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart());
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd());
        return MAKELONG(std::min<size_t>(SelStart(), 0xFFFF), std::min<size_t>(SelEnd(), 0xFFFF));
    case EM_SETSEL:
    {
        const auto start = static_cast<int>(static_cast<INT_PTR>(wParam));
        const auto end = static_cast<int>(lParam);
        const size_t size = m_text.size();
        if (start == -1)
            m_anchor = m_caret;
        else
        {
            // With 8 units, 2 and 50 give 2 and 8, and 0 and -1 select everything. A start beyond
            // the end is kept, with the caret at the lower end.
            m_anchor = std::min(static_cast<size_t>(std::max(start, 0)), size);
            m_caret = end < 0 ? size : std::min(static_cast<size_t>(end), size);
        }
        Invalidate(FALSE);
        return 0;
    }
    case EM_SCROLLCARET:
        ScrollToCaret();
        return TRUE;
    case EM_REPLACESEL:
        if (Insert(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u""))
            Changed();
        return 0;
    case EM_LIMITTEXT:
        m_limit = wParam ? static_cast<size_t>(wParam) : 0;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(GetLimitText());
    case EM_SETPASSWORDCHAR:
        m_passwordChar = static_cast<WCHAR>(wParam);
        m_style = m_passwordChar ? m_style | ES_PASSWORD : m_style & ~ES_PASSWORD;
        Relayout();
        Invalidate(FALSE);
        return 0;
    case EM_GETPASSWORDCHAR:
        return m_passwordChar;
    case EM_SETREADONLY:
        m_style = wParam ? m_style | ES_READONLY : m_style & ~ES_READONLY;
        SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(m_style));
        Invalidate(FALSE);
        return TRUE;
    case EM_GETMODIFY:
        return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_modified = wParam != 0;
        return 0;
    case EM_GETLINECOUNT:
        return GetLineCount();
    case EM_GETFIRSTVISIBLELINE:
        return GetFirstVisibleLine();
    case EM_LINEINDEX:
        return LineIndex(static_cast<int>(static_cast<INT_PTR>(wParam)));
    case EM_LINEFROMCHAR:
        return LineFromChar(static_cast<int>(static_cast<INT_PTR>(wParam)));
    case EM_LINELENGTH:
        return LineLength(static_cast<int>(static_cast<INT_PTR>(wParam)));
    case EM_GETLINE:
    {
        // The buffer's first unit says how many it takes; the line is not NUL-terminated.
        if (wParam >= m_layout.Lines().size() || !lParam)
            return 0;
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        const std::u16string line = LineText(wParam);
        const size_t count = std::min<size_t>(line.size(), static_cast<size_t>(buffer[0]));
        std::copy(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(count), buffer);
        return static_cast<LRESULT>(count);
    }
    case EM_LINESCROLL:
        if (!IsMultiLine())
            return FALSE;
        m_topLine =
            static_cast<size_t>(std::clamp<long>(static_cast<long>(m_topLine) + static_cast<long>(lParam), 0,
                                                 static_cast<long>(m_layout.Lines().size()) - 1));
        // A character counts as half the line height: 3 characters with lines of 16 move the view
        // by 24 pixels.
        if (!Wraps())
            m_scrollX =
                std::max(0, m_scrollX + static_cast<int>(static_cast<INT_PTR>(wParam)) * m_lineHeight / 2);
        Invalidate(FALSE);
        return TRUE;
    default:
        handled = false;
        return 0;
    }
}

std::u16string CEdit::LineText(size_t line) const
{
    const auto& range = m_layout.Lines()[line];
    return m_text.substr(range.start, range.end - range.start);
}

LRESULT CEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    const LRESULT answer = OnEditMessage(message, wParam, lParam, handled);
    if (handled)
        return answer;
    switch (message)
    {
    case WM_NCCREATE:
        OnCreate(*reinterpret_cast<const CREATESTRUCTW*>(lParam));
        break;
    case WM_CREATE:
        Relayout();
        break;
    case WM_GETDLGCODE:
        return IsMultiLine() ? DLGC_WANTALLKEYS : 0;
    case WM_SIZE:
        // A new width can break wrapped lines elsewhere and leave the caret outside the view.
        Relayout();
        ScrollToCaret();
        break;
    case WM_SETTEXT:
        m_text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        if (!IsMultiLine())
            m_text.erase(std::find_if(m_text.begin(), m_text.end(), IsLineBreak), m_text.end());
        // The old positions may lie past the new text, so all of them go back to the start before
        // the layout is rebuilt. No EN_CHANGE is sent on this path.
        m_anchor = m_caret = 0;
        m_topLine = 0;
        m_scrollX = 0;
        m_modified = false;
        Relayout();
        Invalidate(FALSE);
        return TRUE;
    case WM_GETTEXT:
    {
        if (wParam == 0 || !lParam)
            return 0;
        // wParam includes the terminating NUL: a buffer of 5 takes 4 units of "abcdefg".
        const size_t count = std::min(m_text.size(), static_cast<size_t>(wParam) - 1);
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        std::copy(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(count), buffer);
        buffer[count] = u'\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_text.size());
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        m_layout.SetFont(m_font);
        Relayout();
        if (lParam)
            Invalidate(FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_COPY:
        if (!m_passwordChar && m_anchor != m_caret)
            tovix::window::WriteClipboardText(m_hWnd, SelectedText());
        return 0;
    case WM_CUT:
        if (m_passwordChar || IsReadOnly() || m_anchor == m_caret)
            return 0;
        // The selection is removed only once the clipboard has taken it, so a failed write loses
        // nothing.
        if (tovix::window::WriteClipboardText(m_hWnd, SelectedText()) && Insert(u""))
            Changed();
        return 0;
    case WM_CLEAR:
        if (!IsReadOnly() && Insert(u""))
            Changed();
        return 0;
    case WM_PASTE:
    {
        std::u16string text;
        if (!IsReadOnly() && tovix::window::ReadClipboardText(text) && Insert(std::move(text)))
            Changed();
        return 0;
    }
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        OnChar(static_cast<char16_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        OnPen(message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_SETFOCUS:
        m_focused = true;
        Invalidate(FALSE);
        NotifyParent(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        m_focused = false;
        Invalidate(FALSE);
        NotifyParent(EN_KILLFOCUS);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only flicker.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
