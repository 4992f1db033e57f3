// The overlay edit box as a real child of the view on the headless screen: what it reports to its field,
// its limit, its guarded text, its moves and its colours.

#include "ui/edit/CCEdit.h"

#include "render/gfx/ColorRef.h"
#include "render/skin/MSkin.h"
#include "contracts/MEditBoxRequest.h"
#include "platform/screen/Screen.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Input.h"
#include "platform/window/SystemMetrics.h"
#include "tests/render/gfx/ViewFixture.h"
#include "tests/support/Utf8Text.h"

#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// Opens the edit box over a rectangle of the view and works it with real keystrokes, clipboard
// text and window messages. The box reports text changes as a command; the fixture's handler turns
// each into a string, and tests take those strings in batches to check both the text and the
// number of reports. A report needs a field, which is set right after opening, and typing needs
// the focus, which opening gives to the box.
constexpr RECT kField = {10, 50, 200, 70};

class OverlayEdit : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        onCommand = [this](MCommandRecord& record, LPARAM)
        {
            if (record.command != EditBoxCommand::kTextChanged)
                return LRESULT{-1};
            const auto* notice = reinterpret_cast<const MEditTextNotice*>(record.argument);
            // The prefix shows whether the report names the field that was set; any other field
            // would appear as "? ".
            reports.push_back((notice->control == control ? "control " : "? ") + Utf8(CString(notice->text)));
            return LRESULT{1};
        };
    }

    // A limit of -1 stands for the box's default limit. A failed assertion here leaves only this
    // helper, not the test that called it.
    void Open(const CString& text, bool password = false, int limit = -1, bool oneLine = false)
    {
        ASSERT_TRUE(box.Open(kField, nullptr, text, m_view, password, limit, oneLine));
        box.SetField(control, nullptr);
        Pump();
    }

    static void Type(const std::u16string& text)
    {
        ASSERT_TRUE(tovix::screen::TypeText(text));
        Pump();
    }

    // A pixel of the screen (the view fills it from its top left).
    static std::uint32_t ScreenAt(int x, int y)
    {
        // Handles waiting paint messages first, otherwise the pixel read could be from before the
        // last change.
        Pump();
        return tovix::screen::Pixels()[static_cast<size_t>(y * GetSystemMetrics(SM_CXSCREEN) + x)];
    }

    std::vector<std::string> TakeReports()
    {
        std::vector<std::string> taken;
        // Swapping empties the collected list, so the next check sees only reports made after this
        // one.
        taken.swap(reports);
        return taken;
    }

    int fieldId = 0;
    // A made-up field: the address of an int, good for comparing and passing around. Nothing may
    // read through it as a real control.
    const MEditControl* control = reinterpret_cast<const MEditControl*>(&fieldId);
    std::vector<std::string> reports;
    CCEdit box;
};

TEST_F(OverlayEdit, OpensOverItsFieldWithEverythingSelectedAndTheFocus)
{
    Open(u"hello");
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetParent(box), m_view);
    EXPECT_EQ(GetFocus(), box.GetSafeHwnd());
    const RECT place = box.GetRect();
    EXPECT_TRUE(EqualRect(&place, &kField));
    EXPECT_EQ(GetWindowLongPtrW(box, GWL_STYLE), 0x50001444);
    int start = -1;
    int end = -1;
    box.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    EXPECT_TRUE(TakeReports().empty()) << "opening is no change";
}

TEST_F(OverlayEdit, EachKeystrokeReportsTheTextOnce)
{
    Open(u"");
    Type(u"hi");
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"control h", "control hi"}));
    Type(u"\b");
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"control h"}));

    box.SetText(u"h");
    EXPECT_TRUE(TakeReports().empty()) << "the same text";
    box.SetText(u"new");
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"control new"}));

    // Without a field the box still takes typing and SetText, but tells nobody.
    box.SetField(nullptr, nullptr);
    Type(u"x");
    box.SetText(u"quiet");
    EXPECT_TRUE(TakeReports().empty()) << "a box standing for no field edits silently";
    EXPECT_EQ(Utf8(box.GetText()), "quiet");
}

TEST_F(OverlayEdit, KeystrokesOverTheLimitAreCutWithOneReportEach)
{
    Open(u"", false, 3);
    Type(u"abcd");
    EXPECT_EQ(Utf8(box.GetText()), "abc");
    // The fourth key changes nothing in the end, yet it is reported once with the text after the
    // cut.
    EXPECT_EQ(TakeReports(),
              (std::vector<std::string>{"control a", "control ab", "control abc", "control abc"}));
    int start = -1;
    int end = -1;
    box.GetSel(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
}

TEST_F(OverlayEdit, APasteOverTheLimitKeepsTheFirstCharactersWithTheCaretAtTheEnd)
{
    Open(u"12", false, 6);
    box.SetSel(1, 1);
    box.ReplaceSel(u"abcdefgh");
    // The insertion makes "1abcdefgh2", and the cut to 6 characters is made at the end of the
    // whole text, so the old "2" is lost as well. The later paste works the same way: "XYZ1abcde"
    // becomes "XYZ1ab".
    EXPECT_EQ(Utf8(box.GetText()), "1abcde");
    int start = -1;
    int end = -1;
    box.GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 6);
    EXPECT_EQ(TakeReports(), (std::vector<std::string>{"control 1abcde"}));

    ASSERT_TRUE(tovix::window::WriteClipboardText(nullptr, u"XYZ"));
    box.SetSel(0, 0);
    box.Paste();
    EXPECT_EQ(Utf8(box.GetText()), "XYZ1ab");
}

TEST_F(OverlayEdit, AOneLineBoxTakesNoLineBreakFromReturnOrAPaste)
{
    for (const bool oneLine : {true, false})
    {
        SCOPED_TRACE(oneLine ? "one line" : "several lines");
        CCEdit edit;
        ASSERT_TRUE(edit.Open(kField, nullptr, u"ab", m_view, false, -1, oneLine));
        edit.SetField(control, nullptr);
        edit.SetSel(2, 2);
        Type(u"\rc"); // Return's character, as the loop makes it of the key
        EXPECT_EQ(Utf8(edit.GetText()), oneLine ? "abc" : "ab\r\nc");
        EXPECT_EQ(TakeReports().back(), oneLine ? "control abc" : "control ab\r\nc");

        ASSERT_TRUE(tovix::window::WriteClipboardText(nullptr, u"x\r\ny\nz"));
        edit.SetSel(1, 1);
        edit.Paste();
        Pump();
        // The one-line box drops both kinds of line break and joins the pieces. The other box
        // keeps the lone line feed as it came, without turning it into a pair.
        EXPECT_EQ(Utf8(edit.GetText()), oneLine ? "axyzbc" : "ax\r\ny\nzb\r\nc");
        int start = -1;
        int end = -1;
        edit.GetSel(start, end);
        // The paste starts at 1 and adds 3 characters on one line, giving 4, or 6 with its breaks,
        // giving 7.
        EXPECT_EQ(start, oneLine ? 4 : 7) << "the caret after what was pasted";
        EXPECT_EQ(TakeReports().back(), "control " + Utf8(edit.GetText()));

        edit.SetSel(0, 0);
        edit.ReplaceSel(u"1\r\n2");
        EXPECT_EQ(Utf8(edit.GetText()).substr(0, oneLine ? 2 : 4), oneLine ? "12" : "1\r\n2");
        // Drops the reports of this round so that the next one starts empty.
        TakeReports();
    }
}

TEST_F(OverlayEdit, WithoutALimitItTakesAHundredThousandCharacters)
{
    Open(u"");
    // Ten characters more than the default limit, so the test shows both that the limit is reached
    // and that it cuts.
    const std::u16string many(CCEdit::kDefaultLimit + 10, u'x');
    box.ReplaceSel(many.c_str());
    EXPECT_EQ(box.GetText().GetLength(), CCEdit::kDefaultLimit);
}

TEST_F(OverlayEdit, AnotherWindowReadingTheTextGetsNothing)
{
    Open(u"secret line", true);
    EXPECT_TRUE(box.IsPassword());
    EXPECT_EQ(box.GetPasswordChar(), u'*');
    WCHAR text[32] = {u'?'};
    EXPECT_EQ(GetWindowTextW(box, text, 32), 0);
    // EM_GETLINE expects the buffer's size in its first character, so without this the message
    // could return nothing for the wrong reason.
    text[0] = 32;
    EXPECT_EQ(SendMessageW(box, EM_GETLINE, 0, reinterpret_cast<LPARAM>(text)), 0);
    EXPECT_EQ(Utf8(box.GetText()), "secret line");
    box.SetSel(0, 6);
    EXPECT_EQ(Utf8(box.GetSelText()), "secret");
    EXPECT_EQ(GetWindowTextW(box, text, 32), 0) << "its own read leaves the guard up";
}

TEST_F(OverlayEdit, HidesWhenMovedByOthersAndShowsWhereItIsMovedTo)
{
    Open(u"text");
    box.MoveTo(kField);
    EXPECT_TRUE(IsWindowVisible(box)) << "the place it has";
    // The same size 40 pixels lower, moved past the box's own MoveTo, which is what makes it hide.
    MoveWindow(box, 10, 90, 190, 20, TRUE);
    EXPECT_FALSE(IsWindowVisible(box));
    const RECT lower = {10, 120, 150, 140};
    box.MoveTo(lower);
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetFocus(), box.GetSafeHwnd());
    const RECT place = box.GetRect();
    EXPECT_TRUE(EqualRect(&place, &lower));
}

TEST_F(OverlayEdit, PaintsInTheSkinsEditingColoursAndKeepsItsBrush)
{
    MSkin::Select(0);
    const DWORD editing = MSkin::GetCurrent()->edit.inputEditing.GetColor();
    Open(u"");
    // Two pixels inside the lower right corner of an empty box there is background and no text.
    EXPECT_EQ(ScreenAt(kField.right - 2, kField.bottom - 2), editing);
    MSkin::Select(1);
    // If both skins had the same colour, the check after the switch could not tell a kept brush
    // from a new one.
    ASSERT_NE(MSkin::GetCurrent()->edit.inputEditing.GetColor(), editing);
    // Forces a fresh paint; without it the old pixels would still be there and the comparison
    // would pass for nothing.
    box.Invalidate();
    EXPECT_EQ(ScreenAt(kField.right - 2, kField.bottom - 2), editing);
    MSkin::Select(0);
}

} // namespace
} // namespace tovix::test
