// The window listener over dialogs that answer as the test says: where the chosen value goes, and what a
// cancel sends.

#include "contracts/ChoiceListRequest.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/ShellCommands.h"
#include "render/gfx/MFont.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MSelectControl.h"
#include "shell/IShellDialogs.h"
#include "shell/MWinCmdLintener.h"
#include "tests/shell/RouterFixture.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

// Runs the window listener between scripted dialogs and a recording window. Each test sets cancel,
// text or choice on the dialogs, sends a command through OnCommand, then checks what reached the
// window or the control and what the dialogs were asked. The scripted answers stay in force from
// one command to the next until a test changes them, so the order of the steps within a test
// matters.
class AnsweringDialogs : public IShellDialogs
{
public:
    bool EnterAddress(CString& out) override { return Answer("address", out); }
    bool EnterText(const CString& initial, CString& out) override
    {
        return Answer("text " + Utf8(initial), out);
    }
    bool ChooseFromList(const ChoiceListRequest& request, std::vector<BYTE>& flags) override
    {
        asked.push_back("list " + std::to_string(request.optionCount));
        // Hands over the flags on a cancel too, so a listener that ignored the false return would
        // change the select and be caught.
        flags = choice;
        return !cancel;
    }
    bool ChooseUploadFile(int maxBytes, CString& out) override
    {
        return Answer("upload " + std::to_string(maxBytes), out);
    }
    bool ChooseSavePath(const CString& folder, const CString& name, CString& out) override
    {
        return Answer("save " + Utf8(folder) + " | " + Utf8(name), out);
    }
    bool PickFromClipboardList(CString&) override { return false; }
    void ManageClipboardList() override {}

    bool cancel = false;
    CString text;
    std::vector<BYTE> choice;
    std::vector<std::string> asked;

private:
    // Logs the question before deciding, so cancelled dialogs show up in asked as well; out stays
    // untouched on a cancel.
    bool Answer(const std::string& line, CString& out)
    {
        asked.push_back(line);
        if (!cancel)
            out = text;
        return !cancel;
    }
};

// Records the file chooser's answers as "0x170C command cancelled path".
class AnswerWindow : public RouterWindow
{
public:
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        if (command == kFileChooserAnswerCommand)
        {
            const auto* answer = reinterpret_cast<const FileChooserAnswer*>(argument);
            // Numbers are written in decimal, so command 0x62B appears as 1579. The path is copied
            // into the line during the call, so the record need not outlive it.
            answers.push_back(std::to_string(answer->command) + " " + std::to_string(answer->cancelled) +
                              " " + Utf8(CString(answer->path)));
        }
        return 1;
    }
    std::vector<std::string> answers;
};

class WinCmdLintenerTest : public ::testing::Test
{
protected:
    // Passes the record's address as the command argument; a null record arrives as argument 0.
    LRESULT Run(UINT command, const void* record)
    {
        return listener.OnCommand(command, reinterpret_cast<UINT_PTR>(record), &window);
    }

    // Declared before the listener, which is built from it; later changes to its answers must
    // still reach the listener.
    AnsweringDialogs dialogs;
    MWinCmdLintener listener{dialogs};
    AnswerWindow window;
};

// An address that already starts with ext: runs unchanged, while a bare host gets the
// ext:go:guess: prefix.
TEST_F(WinCmdLintenerTest, TheAddressRunsAsItIsOrAsAGuess)
{
    const struct
    {
        const char16_t* typed;
        const char* run;
    } cases[] = {{u"ext:page:fav2:", "ExecuteUrl ext:page:fav2:"},
                 {u"example.com", "ExecuteUrl ext:go:guess:example.com"}};
    for (const auto& c : cases)
    {
        dialogs.text = c.typed;
        EXPECT_EQ(listener.OnCommand(ShellCommand::kAddressEntry, 0, &window), 1);
        EXPECT_EQ(window.Take(), std::vector<std::string>{c.run});
    }
    dialogs.cancel = true;
    // A cancel still counts as handled and returns 1; the missing ExecuteUrl is the sole sign of
    // it.
    EXPECT_EQ(listener.OnCommand(ShellCommand::kAddressEntry, 0, &window), 1);
    EXPECT_TRUE(window.Take().empty());
}

TEST_F(WinCmdLintenerTest, TheChoiceGoesIntoTheSelectAndACancelLeavesIt)
{
    MSelectControl control(MFont::Get(14, 0));
    auto select = std::make_unique<MHtmlSelect>(u"day", u"", true);
    // The second letter is н in Пн alone, so option 0 starts out selected and the other two do
    // not.
    for (const char16_t* day : {u"Пн", u"Вт", u"Ср"})
        select->AddOption(day, day, u"", day[1] == u'н');
    control.SetField(std::move(select));
    ChoiceListRequest request;
    request.control = &control;
    request.optionCount = 3;

    // One flag per option: 0, 1, 1 drops option 0 and selects 1 and 2. The cancelled first run
    // must leave option 0 selected.
    dialogs.choice = {0, 1, 1};
    dialogs.cancel = true;
    EXPECT_EQ(Run(kChoiceListCommand, &request), 1);
    EXPECT_TRUE(control.GetSelect()->IsOptionSelected(0));
    dialogs.cancel = false;
    EXPECT_EQ(Run(kChoiceListCommand, &request), 1);
    EXPECT_FALSE(control.GetSelect()->IsOptionSelected(0));
    EXPECT_TRUE(control.GetSelect()->IsOptionSelected(1));
    EXPECT_TRUE(control.GetSelect()->IsOptionSelected(2));
    // A null record is refused with -1, unlike the 1 given for a cancel.
    EXPECT_EQ(Run(kChoiceListCommand, nullptr), -1);
}

// A request with a control puts the path into that field and sends the window nothing. One without
// a control answers through the window, carrying the request's own command.
TEST_F(WinCmdLintenerTest, FileChoosersAnswerTheFieldOrTheRequestAndOnlyOpenModeTellsACancel)
{
    MFileEditControl field(MFont::Get(14, 0), 307200);
    field.SetField(std::make_unique<MHtmlControl>(u"upload", u"", u"", false));
    FileChooserRequest forField;
    forField.control = &field;
    forField.option = 307200;
    dialogs.text = u"\\My Documents\\a.txt";
    EXPECT_EQ(Run(kFileChooserCommand, &forField), 1);
    EXPECT_EQ(Utf8(field.GetValueText()), "\\My Documents\\a.txt");

    FileChooserRequest open;
    open.command = 0x62B;
    open.path = u"\\start";
    EXPECT_EQ(Run(kFileChooserCommand, &open), 1);
    // Stays set through the first save below. The cancelled open is reported as "1579 1 " with an
    // empty path, the cancelled save not at all, which leaves three answers from five requests.
    dialogs.cancel = true;
    EXPECT_EQ(Run(kFileChooserCommand, &open), 1);

    FileChooserRequest save;
    save.save = 1;
    save.command = 0x62B;
    save.path = u"\\My Documents\\Заголовок.qzd";
    EXPECT_EQ(Run(kFileChooserCommand, &save), 1);
    dialogs.cancel = false;
    dialogs.text = u"\\saved.qzd";
    EXPECT_EQ(Run(kFileChooserCommand, &save), 1);

    EXPECT_EQ(window.answers,
              (std::vector<std::string>{"1579 0 \\My Documents\\a.txt", "1579 1 ", "1579 0 \\saved.qzd"}));
    // The suggested path is split after its last backslash: the folder keeps the backslash and the
    // rest becomes the name.
    EXPECT_EQ(dialogs.asked.back(), "save \\My Documents\\ | Заголовок.qzd");
    EXPECT_EQ(Run(kFileChooserCommand, nullptr), -1);
}

} // namespace
} // namespace tovix::test
