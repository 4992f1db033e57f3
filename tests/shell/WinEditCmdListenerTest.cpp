// The edit listener's one box: opened, moved and closed by the fields asking for it, with each close
// reporting the box's text to its field before anything else opens, and the dialog for requests without a
// place.

#include "contracts/FieldTextRecords.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/ShellCommands.h"
#include "shell/IShellDialogs.h"
#include "shell/MWinEditCmdListener.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/support/UIAppView.h"
#include "tests/support/Utf8Text.h"
#include "ui/edit/CCEdit.h"

#include <gtest/gtest.h>

#include <map>

namespace tovix::test
{
namespace
{

// Checks the edit listener through the box it opens, the values it returns and the commands it
// sends. Requests go in through OnCommand, the scripted dialog supplies typed or picked text, and
// the recording window turns each command it receives into a line, so comparing sent checks order
// as well as content. For text picked for a field, the window can also hand the command back to
// the listener, which then runs nested inside its own first call. Tests clear sent after opening a
// box when the opening notice is not of interest.
class TextDialog : public IShellDialogs
{
public:
    bool EnterAddress(CString&) override { return false; }
    bool EnterText(const CString& initial, CString& out) override
    {
        asked.push_back(Utf8(initial));
        out = typed;
        // Empty text stands for a cancel, so a test has no separate flag to set; the same holds
        // for picked.
        return !typed.IsEmpty();
    }
    bool ChooseFromList(const ChoiceListRequest&, std::vector<BYTE>&) override { return false; }
    bool ChooseUploadFile(int, CString&) override { return false; }
    bool ChooseSavePath(const CString&, const CString&, CString&) override { return false; }
    bool PickFromClipboardList(CString& out) override
    {
        asked.push_back("pick");
        out = picked;
        return !picked.IsEmpty();
    }
    void ManageClipboardList() override { asked.push_back("manage"); }

    CString typed;
    CString picked;
    std::vector<std::string> asked;
};

// Writes each command as its hex code followed by its argument, read according to the command: a
// record, a string or a plain number. Arguments that are records are read during the call, as they
// may be gone afterwards.
class EditWindow : public RecordingUINotify
{
public:
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        char line[32];
        std::snprintf(line, sizeof line, "0x%X", command);
        std::string text = line;
        if (command == EditBoxCommand::kFinished)
        {
            const auto* notice = reinterpret_cast<const MEditTextNotice*>(argument);
            // Names the control when there is one and otherwise the field; an address missing from
            // names, null included, comes out as "?".
            text += " " + Name(notice->control ? static_cast<const void*>(notice->control) : notice->field) +
                    " " + Utf8(CString(notice->text)) + (notice->findText ? " find" : "");
        }
        else if (command == ShellCommand::kSetFieldText)
        {
            const auto* set = reinterpret_cast<const SetFieldTextRequest*>(argument);
            text += " " + std::to_string(set->field.activate) + " " +
                    (set->text ? Utf8(CString(set->text)) : std::string("<none>"));
        }
        else if (command == EditBoxCommand::kStartEditing)
            text += argument == fieldText ? " the record" : " ?";
        else if (command == ShellCommand::kCopyToClipboard || command == EditBoxCommand::kReplaceSelection)
            text += " " + Utf8(CString(reinterpret_cast<const WCHAR*>(argument)));
        else
            text += " " + std::to_string(argument);
        // Recorded before the chain runs, so whatever the listener sends from inside that nested
        // call lands after this line.
        sent.push_back(text);
        if (command == ShellCommand::kSetFieldText && chain)
        {
            // Must be stored before the nested call, because the listener may send kStartEditing
            // with this record before that call returns.
            fieldText = argument;
            return chain->OnCommand(command, argument, this);
        }
        return 1;
    }
    std::string Name(const void* field) const
    {
        const auto found = names.find(field);
        return found == names.end() ? "?" : found->second;
    }

    std::map<const void*, std::string> names;
    std::vector<std::string> sent;
    // When set, the picked text comes back to it as it would through the chain.
    ICmdListener* chain = nullptr;
    // Address of the last chained kSetFieldText record. It is compared and not read through, since
    // the record may be gone once the call ends.
    UINT_PTR fieldText = 0;
};

class WinEditCmdListenerTest : public ::testing::Test
{
protected:
    WinEditCmdListenerTest() { window.names = {{first, "first"}, {second, "second"}}; }
    // Opens or moves a box at the given place. The request lives on the stack, so the listener can
    // use it only until this call returns.
    LRESULT Open(MEditControl* control, const char16_t* text, int x, int y, int width, int height,
                 int style = 0)
    {
        MEditBoxRequest request;
        request.control = control;
        request.text = text;
        request.x = x;
        request.y = y;
        request.width = width;
        request.height = height;
        request.style = style;
        request.fontHeight = 14;
        return listener.OnCommand(EditBoxCommand::kOpen, ArgumentFor<EditBoxCommand::kOpen>(&request),
                                  &window);
    }
    LRESULT Run(UINT command, UINT_PTR argument = 0)
    {
        return listener.OnCommand(command, argument, &window);
    }

    // Field ids only: the listener never reads through them.
    int fieldA = 0, fieldB = 0;
    MEditControl* first = reinterpret_cast<MEditControl*>(&fieldA);
    MEditControl* second = reinterpret_cast<MEditControl*>(&fieldB);
    // The boxes open over it.
    UIAppView view;
    TextDialog dialog;
    MWinEditCmdListener listener{dialog};
    EditWindow window;
};

// Opening sends 0x171C 1. Moving the same field's box sends nothing, and switching to the second
// field sends the first one's text, then 0x171C 0, then 0x171C 1 for the new box.
TEST_F(WinEditCmdListenerTest, ASecondFieldsBoxClosesTheFirstWhichReportsItsTextFirst)
{
    // With no box open the current field is -1, not 0.
    EXPECT_EQ(Run(EditBoxCommand::kCurrentField), -1);
    EXPECT_EQ(Open(first, u"один", 5, 20, 100, 16, 2), 1);
    ASSERT_NE(listener.GetEditBox(), nullptr);
    EXPECT_TRUE(listener.GetEditBox()->IsPassword());
    EXPECT_EQ(Run(EditBoxCommand::kCurrentField), reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(Run(EditBoxCommand::kLastMode), 2);

    // The null text keeps what the box already holds, so a move does not lose typing: top goes
    // from 20 to 40 and the text stays один.
    EXPECT_EQ(Open(first, nullptr, 5, 40, 100, 16), 1) << "the same field's box moves";
    EXPECT_EQ(listener.GetEditBox()->GetRect().top, 40);
    EXPECT_EQ(Utf8(listener.GetEditBox()->GetText()), "один");

    EXPECT_EQ(Open(second, u"два", 5, 60, 100, 16), 1);
    EXPECT_EQ(window.sent,
              (std::vector<std::string>{"0x171C 1", "0x170E first один", "0x171C 0", "0x171C 1"}));
    EXPECT_EQ(Run(EditBoxCommand::kCurrentField), reinterpret_cast<LRESULT>(second));
}

// Without a box these commands return -1. With one open, closing on behalf of another field
// returns 1 yet leaves the box alone.
TEST_F(WinEditCmdListenerTest, PasteCopyAndCloseWorkOnTheOpenBoxOnly)
{
    EXPECT_EQ(Run(EditBoxCommand::kReplaceSelection, ArgumentFor<EditBoxCommand::kReplaceSelection>(u"x")),
              -1);
    EXPECT_EQ(Run(EditBoxCommand::kSendSelection), -1);
    EXPECT_EQ(Run(EditBoxCommand::kClose, ArgumentFor<EditBoxCommand::kClose>(first)), -1);

    Open(first, u"привет", 0, 0, 80, 16);
    window.sent.clear();
    // Puts the caret after the six letters of привет, so the paste appends and gives "привет мир"
    // instead of replacing everything.
    listener.GetEditBox()->SetSel(6, 6); // it opens with everything selected
    EXPECT_EQ(Run(EditBoxCommand::kReplaceSelection, ArgumentFor<EditBoxCommand::kReplaceSelection>(u" мир")),
              1);
    // An end of -1 means the end of the text: from 7 this selects мир, which is then sent as
    // 0x1706.
    listener.GetEditBox()->SetSel(7, -1);
    EXPECT_EQ(Run(EditBoxCommand::kSendSelection), 1);
    EXPECT_EQ(Run(EditBoxCommand::kClose, ArgumentFor<EditBoxCommand::kClose>(second)), 1)
        << "another field's";
    EXPECT_NE(listener.GetEditBox(), nullptr);
    EXPECT_EQ(Run(EditBoxCommand::kClose, ArgumentFor<EditBoxCommand::kClose>(first)), 1);
    EXPECT_EQ(listener.GetEditBox(), nullptr);
    EXPECT_EQ(window.sent, (std::vector<std::string>{"0x1706 мир", "0x170E first привет мир", "0x171C 0"}));
}

TEST_F(WinEditCmdListenerTest, ARequestWithoutAPlaceAsksInTheTextDialog)
{
    dialog.typed = u"найти";
    MEditBoxRequest request;
    request.text = u"было";
    request.findText = 1;
    // No size, and x and y left at 0, is the form that goes to the dialog. The typed text comes
    // back as a finished notice marked find, with no 0x171C since no box opens.
    request.width = request.height = -1;
    EXPECT_EQ(Run(EditBoxCommand::kOpen, ArgumentFor<EditBoxCommand::kOpen>(&request)), 1);
    EXPECT_EQ(listener.GetEditBox(), nullptr);
    EXPECT_EQ(dialog.asked, std::vector<std::string>{"было"});
    EXPECT_EQ(window.sent, std::vector<std::string>{"0x170E ? найти find"});

    // Only the dialog form (x and y 0) asks; a place without a size is no place.
    request.x = 3;
    EXPECT_EQ(Run(EditBoxCommand::kOpen, ArgumentFor<EditBoxCommand::kOpen>(&request)), -1);
    request.x = 0;
    request.y = 3;
    EXPECT_EQ(Run(EditBoxCommand::kOpen, ArgumentFor<EditBoxCommand::kOpen>(&request)), -1);
    // Still one question: both misplaced requests were turned down before reaching the dialog.
    EXPECT_EQ(dialog.asked.size(), 1u);
    // A null request gives 0, unlike the -1 for a misplaced one.
    EXPECT_EQ(Run(EditBoxCommand::kOpen, 0), 0);
}

TEST_F(WinEditCmdListenerTest, TheClipboardListRunsAsTheDialogForAFieldForThePasteAndToBrowse)
{
    EXPECT_EQ(Run(ShellCommand::kClipboardList), 1);
    EXPECT_EQ(dialog.asked, std::vector<std::string>{"manage"});
    EXPECT_TRUE(window.sent.empty());

    // The first value, 7, is the one the window prints back; the other two are the selection's
    // start and end.
    ClipboardFieldRecord field{7, 2, 5};
    dialog.picked = u"выбор";
    EXPECT_EQ(Run(ShellCommand::kFieldClipboardList, ArgumentFor<ShellCommand::kFieldClipboardList>(&field)),
              1);
    dialog.picked = u"";
    EXPECT_EQ(Run(ShellCommand::kFieldClipboardList, ArgumentFor<ShellCommand::kFieldClipboardList>(&field)),
              1);
    EXPECT_EQ(window.sent, (std::vector<std::string>{"0x1714 7 выбор", "0x1714 7 <none>"}))
        << "the field hears of a cancel too";
    EXPECT_EQ(Run(ShellCommand::kFieldClipboardList, 0), -1) << "without a field the clipboard page answers";

    window.sent.clear();
    dialog.asked.clear();
    // The picked text is still empty here, so the list is shown, cancelled and counted as handled.
    EXPECT_EQ(Run(BaseCommand::kPasteFromList), 1) << "cancelled: nothing to paste";
    dialog.picked = u"фраза";
    // The list is asked before the listener finds nowhere to paste, which is why this run also
    // adds a "pick" below.
    EXPECT_EQ(Run(BaseCommand::kPasteFromList), -1) << "no box open and no text field focused";
    ASSERT_EQ(Open(first, u"", 5, 20, 100, 16), 1);
    window.sent.clear();
    EXPECT_EQ(Run(BaseCommand::kPasteFromList), 1);
    // The paste leaves as a 0x1717 command through the window, which only records it, as no chain
    // is set in this test.
    EXPECT_EQ(window.sent, std::vector<std::string>{"0x1717 фраза"});
    EXPECT_EQ(dialog.asked, (std::vector<std::string>{"pick", "pick", "pick"}));
}

// Follows a pick all the way round: the listener asks the dialog, sends 0x1714 to the window, gets
// it back through the chain and edits the box. Each row starts again from "привет мир", ten
// characters long.
TEST_F(WinEditCmdListenerTest, TheTextPickedForAFieldReplacesTheSelectionItsRecordNames)
{
    ASSERT_EQ(Open(first, u"", 5, 20, 100, 16), 1);
    window.chain = &listener;
    struct Row
    {
        const char* name;
        ClipboardFieldRecord field;
        const char16_t* picked;
        std::string text;
        std::vector<std::string> sent;
    };
    const Row rows[] = {
        {"into the selection", {0, 0, 6}, u"пока", "пока мир", {"0x1714 0 пока"}},
        {"to the end", {1, 7, -1}, u"всем", "привет всем", {"0x1714 1 всем", "0x1715 the record"}},
        {"cancelled", {1, 0, 6}, u"", "привет мир", {"0x1714 1 <none>"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        listener.GetEditBox()->SetText(u"привет мир");
        window.sent.clear();
        dialog.picked = row.picked;
        EXPECT_EQ(Run(ShellCommand::kFieldClipboardList,
                      ArgumentFor<ShellCommand::kFieldClipboardList>(&row.field)),
                  1);
        EXPECT_EQ(Utf8(listener.GetEditBox()->GetText()), row.text);
        EXPECT_EQ(window.sent, row.sent);
    }

    // End 99 lies past the ten characters, so everything from 4 on is replaced, leaving прив and
    // the new mark. The listener writes the real end, 10, back into the record, so it must be
    // writable.
    SetFieldTextRequest beyond{{0, 4, 99}, u"!"};
    EXPECT_EQ(Run(ShellCommand::kSetFieldText, ArgumentFor<ShellCommand::kSetFieldText>(&beyond)), 1);
    EXPECT_EQ(Utf8(listener.GetEditBox()->GetText()), "прив!");
    EXPECT_EQ(beyond.field.selectionEnd, 10) << "the selection the box really had";
    EXPECT_EQ(Run(ShellCommand::kSetFieldText, 0), -1);
    // An open box is not enough here: the command needs a page with a focused text field and
    // otherwise returns -1.
    EXPECT_EQ(Run(EditBoxCommand::kStartEditing, ArgumentFor<EditBoxCommand::kStartEditing>(&beyond)), -1)
        << "no page with a focused text field";
}

} // namespace
} // namespace tovix::test
