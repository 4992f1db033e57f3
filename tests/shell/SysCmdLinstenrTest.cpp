// The system listener: the rotations in turn on the phone's display settings, and the connection code's
// questions as yes/no dialog pages of the window.

#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "platform/shell/DisplaySettings.h"
#include "shell/MSysCmdLinstenr.h"
#include "tests/shell/RouterFixture.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

// The display settings call is used as a query here: with CDS_TEST nothing is rotated, and
// dmFields names the orientation as the value to be filled in.
DWORD Orientation()
{
    DEVMODEW mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr);
    return mode.dmDisplayOrientation;
}

// The upright start is asserted because the expected list depends on it. Three turns lead back to
// it, so the display is left as it was found.
TEST(SysCmdLinstenr, ThreeRotationsFromUprightComeBackAndSkipUpsideDown)
{
    MSysCmdLinstenr listener(nullptr);
    ASSERT_EQ(Orientation(), DMDO_0);
    std::vector<DWORD> seen;
    for (int i = 0; i < 3; i++)
    {
        EXPECT_EQ(listener.OnCommand(ShellCommand::kRotateScreen, 0, nullptr), 1);
        seen.push_back(Orientation());
    }
    EXPECT_EQ(seen, (std::vector<DWORD>{DMDO_90, DMDO_270, DMDO_0}));
    // The walk does not pass through DMDO_180, so its successor is asked of the function directly.
    EXPECT_EQ(MSysCmdLinstenr::NextOrientation(DMDO_180), DMDO_0);
}

TEST(SysCmdLinstenr, NetworkQuestionsAskTheWindowAndAnswerOneForYes)
{
    MSysCmdLinstenr listener(nullptr);
    RouterWindow window;
    // The argument 0 stands for no network here, and the answer 0 comes without a dialog page.
    EXPECT_EQ(listener.OnCommand(WindowCommand::kAskUseWlan, 0, &window), 0);
    EXPECT_TRUE(window.Take().empty()) << "no question without a network";

    window.dialogAnswer = DialogAnswer::kYes;
    EXPECT_EQ(listener.OnCommand(WindowCommand::kAskUseWlan, 1, &window), 1);
    window.dialogAnswer = DialogAnswer::kNo;
    // This command asks even with the argument 0, so its 0 is the window's No.
    EXPECT_EQ(listener.OnCommand(WindowCommand::kAskOtherNetwork, 0, &window), 0);
    EXPECT_EQ(window.Take(),
              (std::vector<std::string>{
                  "ExecuteUrl ext:dlg:yesno:?title=Подключиться по WiFi?",
                  "ExecuteUrl ext:dlg:yesno:?title=Подключение к сети&msg=Подключиться к другой сети?",
              }));
    // A command the listener doesn't know gets -1, which keeps it apart from the 0 of a refused
    // question.
    EXPECT_EQ(listener.OnCommand(0x1723, 0, &window), -1);
}

} // namespace
} // namespace tovix::test
