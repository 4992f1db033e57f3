/*
 * Checks finding and raising top-level windows, first inside one process and then between two. For
 * the second part the test program starts itself again, limited to the OtherProcessHalf test, and
 * tells it the device folder and the mode through environment variables. The child looks up the
 * published window, talks to it and reports through its exit status, while the parent keeps
 * pumping messages so that its window can answer. Publishing creates a socket file in the device
 * folder, so both processes must open the same folder.
 */
#include "platform/window/Window.h"

#include "platform/kernel/Kernel.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/window/detail/RemoteWindows.h"
#include "tests/platform/window/Recorder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using tovix::test::Recorder;
using Strings = std::vector<std::string>;

TEST(FindWindow, FindsTopLevelWindowsByClassAndTextAndRaisesThem)
{
    Recorder recorder;
    HWND below = recorder.Make("below");
    HWND above = recorder.Make("above");
    SetWindowTextW(below, u"Название");
    // Both windows have the same class; the one made and shown last is on top and is found first.
    EXPECT_EQ(FindWindowW(u"testrecorder", nullptr), above); // the topmost, the name without case
    EXPECT_EQ(FindWindowW(u"TestRecorder", u"Название"), below);
    EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);

    WCHAR name[32];
    // The result counts the characters without the terminator. A buffer of 5 therefore holds 4
    // characters and the terminating null, giving "Test" below.
    EXPECT_EQ(GetClassNameW(above, name, 32), 12);
    EXPECT_EQ(std::u16string(name), u"TestRecorder"); // as registered
    EXPECT_EQ(GetClassNameW(above, name, 5), 4);
    EXPECT_EQ(std::u16string(name), u"Test");

    recorder.Take();
    // SetForegroundWindow also takes a handle with its lowest bit set and raises the window of the
    // unmarked handle.
    const HWND marked = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(below) | 1);
    EXPECT_EQ(SetForegroundWindow(marked), TRUE);
    EXPECT_EQ(GetForegroundWindow(), below);
    EXPECT_EQ(recorder.Take({WM_ACTIVATE}), (Strings{"above WM_ACTIVATE", "below WM_ACTIVATE"}));
    EXPECT_EQ(SetForegroundWindow(below), TRUE);
    EXPECT_EQ(recorder.Take({WM_ACTIVATE}), Strings{}); // already in front
    // Raising the window also moved it to the top of the order that FindWindowW searches.
    EXPECT_EQ(FindWindowW(u"TestRecorder", nullptr), below);
}

// The other process's half, run when the test program is started again by the tests below: it finds the
// published window and answers a bit per check that passed.
int OtherProcess(const char* mode)
{
    // 100 lies above 15, the highest sum of the bits below, so it cannot be mistaken for a result
    // of the checks.
    if (!tovix::profile::OpenDefaultDevice())
        return 100;
    const HWND frame = FindWindowW(u"AFXTOVIX", nullptr);
    // In this mode success means that the lookup finds nothing, and the status is then 1.
    if (std::string(mode) == "refused")
        return frame == nullptr ? 1 : 0;
    // Bit 1: found. Bit 2: the forwarding message came back with the handler's answer 7. Bit 4:
    // another message was denied, with 0 as the answer. Bit 8: the window was raised. All four
    // together give 15.
    int passed = frame ? 1 : 0;
    passed |= SendMessageW(frame, WM_USER + 114, u'я', 0x2711) == 7 ? 2 : 0;
    // GetLastError is read straight after the send, since && evaluates from left to right and no
    // other call comes between them.
    passed |= SendMessageW(frame, WM_USER + 1, 0, 0) == 0 && GetLastError() == ERROR_ACCESS_DENIED ? 4 : 0;
    const HWND marked = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(frame) | 1);
    passed |= SetForegroundWindow(marked) ? 8 : 0;
    return passed;
}

TEST(RemoteWindow, OtherProcessHalf)
{
    // In an ordinary run of the test program the variable is not set, and the test skips itself.
    const char* mode = std::getenv("TOVIX_REMOTE_WINDOW_TEST");
    if (!mode)
        GTEST_SKIP() << "run by the tests of another process";
    // Leaves at once, so that the exit status is the sum of bits and not the test framework's own
    // result.
    std::exit(OtherProcess(mode));
}

// Gives a test its own device folder and the means to run the other process against it.
class RemoteWindows : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path())); }
    // The replaced user id would otherwise carry over into later tests of this program.
    void TearDown() override { tovix::window::SetPeerUserIdForTests(std::nullopt); }

    // Starts this program again as the other process and runs this thread's messages until it ends; answers
    // its exit status.
    int RunOtherProcess(const std::string& mode)
    {
        const pid_t child = tovix::test::StartThisProgram(
            "RemoteWindow.OtherProcessHalf",
            {"TOVIX_DEVICE=" + m_device.Path(), "TOVIX_REMOTE_WINDOW_TEST=" + mode});
        // A child that could not be started gives -1, which none of the expected statuses equals.
        if (child < 0)
            return -1;
        return tovix::test::AwaitChild(child,
                                       []
                                       {
                                           MSG message;
                                           // The child's sends are answered on this thread, which
                                           // owns the window. Without pumping here the child would
                                           // wait for an answer while this thread waits for the
                                           // child.
                                           while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                                               DispatchMessageW(&message);
                                       });
    }

    tovix::test::TempDir m_device;
};

TEST_F(RemoteWindows, AnotherProcessOfTheUserSendsTheForwardingMessageAndRaisesTheWindow)
{
    Recorder recorder;
    std::u16string received;
    HWND other = recorder.Make("other");
    HWND frame = recorder.Make("frame", WS_VISIBLE, nullptr, {0, 0, 240, 320},
                               [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer)
                               {
                                   // Anything but the exact message and lParam that the child
                                   // sends is left to DefWindowProcW, so the answer 7 shows that
                                   // both arrived intact.
                                   if (message != WM_USER + 114 || lParam != 0x2711)
                                       return false;
                                   received += static_cast<char16_t>(wParam);
                                   answer = 7;
                                   return true;
                               });
    ASSERT_TRUE(tovix::window::PublishWindow(frame, u"afxTovix"));
    // The names differ only in case, and still count as the same one.
    EXPECT_FALSE(tovix::window::PublishWindow(other, u"AFXTOVIX")); // the socket is taken
    // Puts the other window in front, so that the child's raise is a real change and leaves
    // WM_ACTIVATE lines to check.
    SetForegroundWindow(other);
    recorder.Take();

    EXPECT_EQ(RunOtherProcess("talk"), 1 | 2 | 4 | 8);
    EXPECT_EQ(received, u"я");
    EXPECT_EQ(GetForegroundWindow(), frame);
    EXPECT_EQ(recorder.Take({WM_ACTIVATE}), (Strings{"other WM_ACTIVATE", "frame WM_ACTIVATE"}));

    struct stat socket = {};
    ASSERT_EQ(::stat(m_device.File("windows/afxtovix.sock").c_str(), &socket), 0);
    // Only the owning user may open the socket, and below, only that user may enter its folder.
    EXPECT_EQ(socket.st_mode & 0777, 0600u);
    struct stat folder = {};
    ASSERT_EQ(::stat(m_device.File("windows").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    DestroyWindow(frame);
    tovix::window::UnpublishWindow(frame);
    // The child opens the same device folder but finds no window, which it reports as 1.
    EXPECT_EQ(RunOtherProcess("refused"), 1); // nobody listens now
}

TEST_F(RemoteWindows, APeerOfAnotherUserIsRefused)
{
    Recorder recorder;
    HWND frame = recorder.Make("frame");
    ASSERT_TRUE(tovix::window::PublishWindow(frame, u"afxTovix"));
    // Stands in for a peer of another account: the id differs from this process's own, so the
    // child, although started by the same user, is turned away.
    tovix::window::SetPeerUserIdForTests(::getuid() + 1);
    // The refusal already shows at the lookup: FindWindowW in the child gives null.
    EXPECT_EQ(RunOtherProcess("refused"), 1);
    DestroyWindow(frame);
    tovix::window::UnpublishWindow(frame);
}

TEST_F(RemoteWindows, AStaleSocketOfAnEndedProcessIsReplaced)
{
    Recorder recorder;
    HWND frame = recorder.Make("frame");
    ASSERT_TRUE(tovix::window::PublishWindow(frame, u"afxTovix"));
    DestroyWindow(frame);
    tovix::window::UnpublishWindow(frame); // its socket file stays, as after a crash
    HWND next = recorder.Make("next");
    // The leftover file must not count as a taken name. Compare the test above, where a second
    // window is refused while the first is still published.
    EXPECT_TRUE(tovix::window::PublishWindow(next, u"afxTovix"));
    tovix::window::UnpublishWindow(next);
}

} // namespace
