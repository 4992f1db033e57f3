/*
 * Drives an edit box through simulated keys, characters and pen, then reads back its text,
 * selection, notifications and screen pixels. Each test first calls Make, which creates the box
 * inside the kit's parent window, gives it the focus and throws away the notices so far. Input and
 * repainting take effect when Pump runs, so checks come after it. TakeNotices hands over the
 * notices gathered since the last call and empties the list, so each expectation covers only the
 * steps just before it. The clipboard is shared state that several tests fill first, to tell a
 * refused copy from a successful one.
 */
#include "platform/mfc/CEdit.h"

#include "platform/gdi/Gdi.h"
#include "platform/screen/Screen.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"
#include "tests/platform/mfc/WindowKit.h"

#include <functional>
#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

constexpr UINT kId = 5;
// Written as control id, colon and notification code in decimal: id 5 with EN_CHANGE, which is
// 0x300 or 768.
const std::string kChange = "5:768";
const std::string kMaxText = "5:1281";
const std::string kSetFocus = "5:256";

// The box is 200 wide and 30 high in the parent; the pen and pixel helpers use the same numbers as
// screen coordinates.
constexpr RECT kPlace = {20, 40, 220, 70};

// Type and Press are static so that the captureless lambdas in the key table can call them.
class Edit : public WindowKit
{
protected:
    // A shown box at kPlace with the focus, its notifications so far forgotten.
    void Make(CEdit& edit, DWORD style, const std::u16string& text = u"")
    {
        // A failed assertion here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(edit.Create(style | WS_VISIBLE, kPlace, parent, kId));
        edit.SetWindowText(text.c_str());
        edit.SetFocus();
        Pump();
        // Taking the focus sends a notice too, so the list is emptied last.
        TakeNotices();
    }

    static std::u16string Text(CEdit& edit)
    {
        const int length = GetWindowTextLengthW(edit);
        // One unit more than the length, because GetWindowTextW also writes a terminating null;
        // the resize below cuts the text to the count really copied.
        std::u16string text(static_cast<size_t>(length) + 1, u'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), length + 1)));
        return text;
    }

    static std::pair<int, int> Selection(const CEdit& edit)
    {
        int start = 0;
        int end = 0;
        edit.GetSel(start, end);
        return {start, end};
    }

    // Types the text as the screen does, each character its own WM_CHAR.
    static void Type(const std::u16string& text)
    {
        ASSERT_TRUE(tovix::screen::TypeText(text));
        Pump();
    }

    static void Press(std::initializer_list<UINT> keys, bool shift = false)
    {
        // Shift goes down before the first key and up after the last, so every key in the list is
        // pressed with it held.
        if (shift)
            tovix::screen::KeyDown(VK_SHIFT);
        for (UINT key : keys)
            tovix::screen::PressKey(key);
        if (shift)
            tovix::screen::KeyUp(VK_SHIFT);
        Pump();
    }

    // How many lines of a font (NULL: the system font) the box at kPlace shows: its height less the margins.
    int ShownLines(HFONT font)
    {
        const HDC dc = GetDC(parent);
        // GetTextMetricsW measures the font selected in the device context, so the font goes in
        // first, and the old one is put back before the context is released.
        const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(parent, dc);
        // Whole lines only: 30 - 4 leaves 26 pixels, so a 16-pixel line height gives 1 and an
        // 8-pixel one gives 3.
        return (kPlace.bottom - kPlace.top - 4) / metrics.tmHeight;
    }

    // The screen's pixels of the box's inside.
    static std::vector<std::uint32_t> BoxPixels()
    {
        const std::vector<std::uint32_t> screen = tovix::screen::Pixels();
        const int width = GetSystemMetrics(SM_CXSCREEN);
        std::vector<std::uint32_t> box;
        // Leaves out a one-pixel edge on each side, giving 28 rows of 198 pixels. The order is row
        // by row, so the last element is the bottom right inner pixel.
        for (int y = kPlace.top + 1; y < kPlace.bottom - 1; ++y)
            for (int x = kPlace.left + 1; x < kPlace.right - 1; ++x)
                box.push_back(screen[static_cast<size_t>(y * width + x)]);
        return box;
    }

    CEdit edit;
};

TEST_F(Edit, TypingInsertsAtTheCaretWithOneChangeEachAndBackspaceDeletes)
{
    Make(edit, ES_AUTOHSCROLL, u"ac");
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0)) << "set text puts the caret first";
    // Moves the caret from 0 to 1, so the two letters land between "a" and "c".
    Press({VK_RIGHT});
    Type(u"bЖ");
    EXPECT_EQ(Text(edit), u"abЖc");
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{kChange, kChange}));
    Type(u"\b");
    EXPECT_EQ(Text(edit), u"abc");
    EXPECT_EQ(Selection(edit), std::make_pair(2, 2));
    // Return, tab and escape arrive as characters and must neither alter the text nor notify; the
    // one change expected below comes from the backspace.
    Type(u"\r\t\x1b");
    EXPECT_EQ(Text(edit), u"abc") << "a single-line box takes no control characters";
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{kChange}));
}

TEST_F(Edit, KeysMoveTheCaretAndWithShiftSelect)
{
    struct Row
    {
        const char* name;
        std::function<void()> keys;
        // Start and end in ascending order whichever way the selection grew: shift+left twice from
        // 5 gives 3 and 5, not 5 and 3.
        std::pair<int, int> selection;
        std::u16string text;
    };
    const Row rows[] = {
        {"shift+left twice",
         [] {
             Press({VK_LEFT, VK_LEFT}, true);
         },
         {3, 5},
         u"hello"},
        {"shift+home", [] { Press({VK_HOME}, true); }, {0, 5}, u"hello"},
        {"home, shift+right", [] { Press({VK_HOME}), Press({VK_RIGHT}, true); }, {0, 1}, u"hello"},
        {"left collapses a selection", [] { Press({VK_HOME}, true), Press({VK_LEFT}); }, {0, 0}, u"hello"},
        {"home, delete",
         [] {
             Press({VK_HOME, VK_DELETE});
         },
         {0, 0},
         u"ello"},
        {"shift+left, typed over", [] { Press({VK_LEFT}, true), Type(u"p!"); }, {6, 6}, u"hellp!"},
        {"select all, backspace", [] { Press({VK_HOME}, true), Type(u"\b"); }, {0, 0}, u""},
    };
    Make(edit, ES_AUTOHSCROLL);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        edit.SetWindowText(u"hello");
        // Setting the text puts the caret at 0, so it is moved behind "hello" for each row. Typing
        // "p!" after one shift+left therefore replaces the "o" and ends at 6.
        edit.SetSel(5, 5);
        row.keys();
        EXPECT_EQ(Selection(edit), row.selection);
        EXPECT_EQ(Text(edit), row.text);
    }
}

TEST_F(Edit, SelectionMessagesClampAndOrder)
{
    Make(edit, ES_AUTOHSCROLL, u"abcdef");
    struct Row
    {
        int start;
        int end;
        std::pair<int, int> selection;
    };
    // Reversed ends are swapped, an end of -1 or 99 becomes the length 6, and a start of -1 only
    // drops the selection. The last row expects 6 because the row before left the caret there, so
    // the order of the rows matters.
    const Row rows[] = {{4, 1, {1, 4}}, {0, -1, {0, 6}}, {2, 99, {2, 6}}, {-1, 0, {6, 6}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.start);
        edit.SetSel(row.start, row.end);
        EXPECT_EQ(Selection(edit), row.selection);
    }
    // Replaces "bc" by three characters, so the caret ends at 1 + 3 = 4.
    edit.SetSel(1, 3);
    edit.ReplaceSel(u"XYZ");
    EXPECT_EQ(Text(edit), u"aXYZdef");
    EXPECT_EQ(Selection(edit), std::make_pair(4, 4));
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{kChange})) << "a replacement is a change";
    edit.SetWindowText(u"new\r\ntext");
    EXPECT_EQ(Text(edit), u"new") << "a single-line box keeps its first line";
    EXPECT_TRUE(TakeNotices().empty()) << "setting the text is no change of the user's";
}

TEST_F(Edit, TheLimitHoldsTypingAndPastingButNotSettingTheText)
{
    Make(edit, ES_AUTOHSCROLL, u"ab");
    edit.SetLimitText(4);
    edit.SetSel(2, 2);
    // "c" and "d" fill the box to its limit of 4 and each notify a change; "e" is refused and
    // yields the limit notice instead.
    Type(u"cde");
    EXPECT_EQ(Text(edit), u"abcd");
    EXPECT_EQ(TakeNotices(), (std::vector<std::string>{kChange, kChange, kMaxText}));
    ASSERT_TRUE(tovix::window::WriteClipboardText(nullptr, u"12345"));
    // The selected "b" makes way first: 4 characters less 1 leave room for one, so only "1" of
    // "12345" goes in and the caret stands at 2.
    edit.SetSel(1, 2);
    edit.Paste();
    EXPECT_EQ(Text(edit), u"a1cd") << "as much of the paste as the limit lets";
    EXPECT_EQ(Selection(edit), std::make_pair(2, 2));
    edit.SetWindowText(u"longer than four");
    EXPECT_EQ(Text(edit), u"longer than four");
    edit.SetLimitText(0);
    // With nothing selected this leaves the caret at 0, where setting the text put it, so the "!"
    // comes first.
    edit.SetSel(-1, -1);
    Type(u"!");
    EXPECT_EQ(Text(edit), u"!longer than four") << "no limit once taken away";
}

TEST_F(Edit, CutCopyPasteAndClearGoThroughTheClipboard)
{
    Make(edit, ES_AUTOHSCROLL, u"one two");
    edit.SetSel(0, 4);
    edit.Cut();
    EXPECT_EQ(Text(edit), u"two");
    std::u16string clipboard;
    ASSERT_TRUE(tovix::window::ReadClipboardText(clipboard));
    EXPECT_EQ(clipboard, u"one ");
    edit.SetSel(3, 3);
    edit.Paste();
    EXPECT_EQ(Text(edit), u"twoone ");
    edit.SetSel(0, 3);
    edit.Copy();
    // Removes the selected "two" without touching the clipboard, which still holds what Copy put
    // there.
    edit.Clear();
    EXPECT_EQ(Text(edit), u"one ");
    ASSERT_TRUE(tovix::window::ReadClipboardText(clipboard));
    EXPECT_EQ(clipboard, u"two");
    ASSERT_TRUE(tovix::window::WriteClipboardText(nullptr, u"line\r\nnext"));
    edit.Paste();
    EXPECT_EQ(Text(edit), u"lineone ") << "a single-line box pastes up to the line break";
    // Cut, the two pastes and Clear each notify once; Copy changes nothing and sends none.
    EXPECT_EQ(TakeNotices().size(), 4u);
}

TEST_F(Edit, APasswordBoxShowsItsCharacterAndKeepsItsTextOffTheClipboard)
{
    Make(edit, ES_PASSWORD | ES_AUTOHSCROLL, u"abc");
    EXPECT_EQ(edit.GetPasswordChar(), u'*');
    // Everything is selected so that Copy and Cut below have something they could take.
    edit.SetSel(0, -1);
    // Without the focus the box draws no caret or selection. The later pictures are taken with a
    // different selection, so they could not match this one otherwise.
    SetFocus(parent);
    Pump();
    const std::vector<std::uint32_t> masked = BoxPixels();
    ASSERT_TRUE(tovix::window::WriteClipboardText(nullptr, u"before"));
    edit.Copy();
    edit.Cut();
    std::u16string clipboard;
    ASSERT_TRUE(tovix::window::ReadClipboardText(clipboard));
    EXPECT_EQ(clipboard, u"before");
    EXPECT_EQ(Text(edit), u"abc");

    // Once masking is off, real asterisks must look exactly like the masked "abc", and "abc"
    // itself must look different.
    edit.SetPasswordChar(0);
    edit.SetWindowText(u"***");
    Pump();
    EXPECT_EQ(BoxPixels(), masked);
    edit.SetWindowText(u"abc");
    Pump();
    EXPECT_NE(BoxPixels(), masked);
}

TEST_F(Edit, AReadOnlyBoxRefusesTheUsersChangesButCopies)
{
    Make(edit, ES_AUTOHSCROLL, u"fixed");
    edit.SetReadOnly();
    EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
    // With all the text selected, any edit that got through would visibly replace or delete it.
    edit.SetSel(0, -1);
    Type(u"x\b");
    Press({VK_DELETE});
    edit.Cut();
    edit.Clear();
    edit.Paste();
    EXPECT_EQ(Text(edit), u"fixed");
    edit.Copy();
    std::u16string clipboard;
    ASSERT_TRUE(tovix::window::ReadClipboardText(clipboard));
    EXPECT_EQ(clipboard, u"fixed");
    EXPECT_TRUE(TakeNotices().empty());
}

TEST_F(Edit, AMultiLineBoxWrapsBreaksAndScrollsToTheCaret)
{
    // Without ES_AUTOHSCROLL the lines wrap at the box's width, and ES_WANTRETURN lets the return
    // key break a line.
    Make(edit, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, u"");
    Type(u"one\rtwo");
    EXPECT_EQ(Text(edit), u"one\r\ntwo");
    EXPECT_EQ(edit.GetLineCount(), 2);
    // The caret goes from 8, column 3 of the second line, to column 3 of the first, which is
    // position 3.
    Press({VK_UP});
    EXPECT_EQ(Selection(edit), std::make_pair(3, 3)) << "up keeps the caret's column as near as it can";
    Press({VK_RIGHT});
    EXPECT_EQ(Selection(edit), std::make_pair(5, 5)) << "a line break is one step";
    // Deletes both characters of the line break at once, as the step to the right passed both.
    Type(u"\b");
    EXPECT_EQ(Text(edit), u"onetwo");

    std::u16string words;
    for (int index = 0; index < 40; ++index)
        words += u"word ";
    edit.SetWindowText(words.c_str());
    const int lines = edit.GetLineCount();
    EXPECT_GT(lines, 4) << "wrapped to the box's width";
    // The character before a line's first one ends the previous line, so it has to be a space if
    // words stay whole.
    for (int line = 1; line < lines; ++line)
        EXPECT_EQ(words[static_cast<size_t>(edit.LineIndex(line)) - 1], u' ') << "broken after a word";
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
    edit.SetSel(-1, -1);
    edit.SetSel(static_cast<int>(words.size()), static_cast<int>(words.size()));
    EXPECT_EQ(edit.GetFirstVisibleLine(), lines - ShownLines(nullptr)) << "the last line at the bottom";
    edit.LineScroll(-100);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
    edit.LineScroll(1);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 1);
}

TEST_F(Edit, ThePenPlacesTheCaretAndADragSelects)
{
    Make(edit, ES_AUTOHSCROLL, u"pen text");
    // A tap to the right of the text puts the caret behind its last character, position 8.
    ASSERT_TRUE(tovix::screen::Tap(kPlace.right - 5, kPlace.top + 10));
    Pump();
    EXPECT_EQ(Selection(edit), std::make_pair(8, 8));
    // Pen down and a move on the same spot come first, so the drag starts at position 0 before it
    // leaves the box.
    for (const auto& step : {tovix::screen::PenDown, tovix::screen::PenMove})
    {
        step(kPlace.left + 1, kPlace.top + 10);
        Pump();
    }
    tovix::screen::PenMove(kPlace.right + 30, kPlace.top + 10);
    Pump();
    tovix::screen::PenUp(kPlace.right + 30, kPlace.top + 10);
    Pump();
    EXPECT_EQ(Selection(edit), std::make_pair(0, 8)) << "the drag kept the pen outside the box";
    EXPECT_EQ(GetCapture(), nullptr);

    // The focus is taken away so that the next tap has to bring it back as well as place the
    // caret.
    SetFocus(parent);
    Pump();
    ASSERT_TRUE(tovix::screen::Tap(kPlace.left + 1, kPlace.top + 10));
    Pump();
    EXPECT_EQ(GetFocus(), edit.GetSafeHwnd());
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
}

// Takes its own change notice and colour question, as a reflected handler does.
class ColouredEdit : public CEdit
{
public:
    // Filled by the object itself, so Make's emptying of the parent's notices does not touch it.
    std::vector<UINT> codes;
    HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0, 0));
    ~ColouredEdit() override { DeleteObject(brush); }

protected:
    // Answering TRUE ends the matter here, so the parent never gets the notice. For the colour
    // question, wParam is the device context to set the text colour in, and the result carries the
    // background brush.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM, LRESULT* result) override
    {
        if (message == WM_COMMAND)
        {
            codes.push_back(HIWORD(wParam));
            return TRUE;
        }
        if (message != WM_CTLCOLOREDIT)
            return FALSE;
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0xFF, 0xFF, 0));
        *result = reinterpret_cast<LRESULT>(brush);
        return TRUE;
    }
};

TEST_F(Edit, ItsObjectTakesItsNotificationsAndPaintsInTheColoursItAnswers)
{
    ColouredEdit own;
    Make(own, ES_AUTOHSCROLL, u"");
    Type(u"W");
    EXPECT_EQ(own.codes, (std::vector<UINT>{EN_SETFOCUS, EN_CHANGE}));
    EXPECT_TRUE(TakeNotices().empty());
    const std::vector<std::uint32_t> pixels = BoxPixels();
    // Screen pixels are 0xRRGGBB, the reverse of a COLORREF's byte order. The last one lies in the
    // bottom right corner, clear of the text.
    EXPECT_EQ(pixels.back(), 0xFF0000u);
    EXPECT_NE(std::find(pixels.begin(), pixels.end(), 0xFFFF00u), pixels.end()) << "the text in its colour";
}

TEST_F(Edit, AFontChangesTheLineHeight)
{
    Make(edit, ES_MULTILINE, u"1\r\n2\r\n3\r\n4\r\n5");
    LOGFONTW small = {};
    small.lfHeight = -8;
    const HFONT font = CreateFontIndirectW(&small);
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(edit.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(font));
    edit.SetSel(-1, -1);
    // Five digits and four two-character line breaks make 13, so this is the end of the text.
    edit.SetSel(13, 13);
    // If both fonts showed equally many lines, the scroll position below would prove nothing.
    ASSERT_GT(ShownLines(font), ShownLines(nullptr));
    EXPECT_EQ(edit.GetFirstVisibleLine(), 5 - ShownLines(font));
    // The box keeps only the handle, so it goes back to the system font before the font is
    // deleted.
    edit.SendMessage(WM_SETFONT, 0, TRUE);
    DeleteObject(font);
}

} // namespace
} // namespace tovix::test
