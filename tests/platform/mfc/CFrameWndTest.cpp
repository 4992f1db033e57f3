/*
 * Tests frame windows and the application start-up by letting handlers write their names into a
 * journal, then comparing it with the expected order of calls. A device folder is opened before
 * each test, and a frame's window class shows up in it as a socket file. AfxWinMain is run with an
 * application that makes its frame in InitInstance and queues the messages that will end its own
 * loop. Frames and applications hold the journal by reference, so it has to outlive them.
 */
#include "platform/mfc/CFrameWnd.h"

#include "platform/mfc/CWinApp.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace tovix::test
{
namespace
{

using Journal = std::vector<std::string>;

// A frame of its own class (a copy of the library's) that writes its handlers' calls into a journal.
class TestFrame : public CFrameWnd
{
public:
    // The answer is what OnCreate returns: 0 lets the window come up, -1 makes its creation fail.
    explicit TestFrame(Journal& journal, int createAnswer = 0)
        : m_journal(journal), m_createAnswer(createAnswer)
    {
    }

    // Lets the base choose a class, registers a copy under another name and puts that name into
    // the creation data. Several frames do this in one process, so a class that already exists
    // counts as success.
    BOOL PreCreateWindow(CREATESTRUCTW& create) override
    {
        WNDCLASSW copy = {};
        if (!CFrameWnd::PreCreateWindow(create) || !GetClassInfoW(nullptr, create.lpszClass, &copy))
            return FALSE;
        copy.lpszClassName = u"afxTest";
        if (!RegisterClassW(&copy) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return FALSE;
        create.lpszClass = u"afxTest";
        return TRUE;
    }
    // Takes WM_USER posted to any of its windows.
    BOOL PreTranslateMessage(MSG* message) override
    {
        if (message->message != WM_USER)
            return FALSE;
        // Returning TRUE after this marks the message as handled, so it is not dispatched to a
        // window.
        m_journal.push_back("PreTranslate");
        return TRUE;
    }

protected:
    int OnCreate(CREATESTRUCTW*) override
    {
        m_journal.push_back("OnCreate");
        return m_createAnswer;
    }
    void OnActivate(UINT state, HWND, BOOL) override
    {
        m_journal.push_back("OnActivate " + std::to_string(state));
    }
    void OnSetFocus(CWnd*) override { m_journal.push_back("OnSetFocus"); }

private:
    Journal& m_journal;
    int m_createAnswer;
};

class Frames : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tovix::profile::OpenDevice(m_device.Path())); }

    TempDir m_device;
    Journal m_journal;
};

TEST_F(Frames, AFrameIsMadeOfTheClassItsPreCreateWindowChoseAndIsPublishedUnderIt)
{
    TestFrame frame(m_journal);
    ASSERT_TRUE(frame.LoadFrame(104, WS_OVERLAPPED | FWS_ADDTOTITLE));
    EXPECT_EQ(m_journal, Journal{"OnCreate"});
    WCHAR name[32];
    GetClassNameW(frame, name, 32);
    EXPECT_EQ(std::u16string(name), u"afxTest");
    // Class names are found whatever their case; the socket's file name below is the lower-case
    // form.
    EXPECT_EQ(FindWindowW(u"AFXTEST", nullptr), frame.GetSafeHwnd());
    RECT rect;
    frame.GetWindowRect(&rect);
    EXPECT_EQ(rect.right - rect.left, 240); // the screen's size
    struct stat socket = {};
    EXPECT_EQ(::stat(m_device.File("windows/afxtest.sock").c_str(), &socket), 0);

    m_journal.clear();
    SetFocus(frame);
    EXPECT_EQ(m_journal, Journal{"OnSetFocus"});
}

TEST_F(Frames, OnCreateAnsweringMinusOneFailsTheFrame)
{
    TestFrame frame(m_journal, -1);
    EXPECT_FALSE(frame.LoadFrame(104));
    EXPECT_EQ(frame.GetSafeHwnd(), nullptr);
    // A failed creation must leave no window to be found under the class.
    EXPECT_EQ(FindWindowW(u"afxTest", nullptr), nullptr);
}

TEST_F(Frames, ActivationChangesReachTheFrame)
{
    TestFrame frame(m_journal), other(m_journal);
    ASSERT_TRUE(frame.LoadFrame(104, WS_OVERLAPPED | WS_VISIBLE));
    ASSERT_TRUE(other.LoadFrame(104, WS_OVERLAPPED | WS_VISIBLE));
    m_journal.clear();
    SetForegroundWindow(frame);
    SetForegroundWindow(other);
    // The frame made last is active at first. Each switch tells the losing frame 0 (WA_INACTIVE)
    // and then the winner 1 (WA_ACTIVE), and both write into the same journal.
    EXPECT_EQ(m_journal, (Journal{"OnActivate 0", "OnActivate 1", "OnActivate 0", "OnActivate 1"}));
}

// An application whose InitInstance makes the frame, and which records the steps AfxWinMain takes.
class TestApp : public CWinApp
{
public:
    TestApp(Journal& journal, BOOL initApplication, BOOL initInstance)
        : m_journal(journal), m_initApplication(initApplication), m_initInstance(initInstance),
          m_frame(journal)
    {
    }

    BOOL InitApplication() override
    {
        // Shows that the command line is already in place when this first step runs.
        m_journal.push_back("InitApplication " + std::string(m_lpCmdLine[0] == u'w' ? "word" : "?"));
        return m_initApplication;
    }
    BOOL InitInstance() override
    {
        m_journal.push_back("InitInstance");
        if (!m_frame.LoadFrame(104, WS_OVERLAPPED | WS_VISIBLE))
            return FALSE;
        m_pMainWnd = &m_frame;
        // Taken by the frame's PreTranslateMessage; then the exit command closes it and ends the loop.
        m_frame.PostMessage(WM_USER);
        m_frame.PostMessage(WM_COMMAND, ID_APP_EXIT);
        return m_initInstance;
    }
    int ExitInstance() override
    {
        m_journal.push_back("ExitInstance " + std::string(m_frame.GetSafeHwnd() ? "shown" : "gone"));
        // The added 5 makes it visible that AfxWinMain returns this method's answer.
        return CWinApp::ExitInstance() + 5;
    }

private:
    Journal& m_journal;
    BOOL m_initApplication;
    BOOL m_initInstance;
    TestFrame m_frame;
};

TEST_F(Frames, AfxWinMainRunsTheApplicationsStepsUntilTheMainWindowGoes)
{
    struct Row
    {
        const char* name;
        BOOL initApplication;
        BOOL initInstance;
        int answer;
        Journal steps;
    };
    // A false InitApplication ends the run at once with -1 and without ExitInstance. A false
    // InitInstance skips the message loop, so "PreTranslate" is absent, but ExitInstance still
    // runs and finds the window gone.
    const Row rows[] = {
        {"runs",
         TRUE,
         TRUE,
         5,
         {"InitApplication word", "InitInstance", "OnCreate", "PreTranslate", "ExitInstance gone"}},
        {"a second instance", FALSE, TRUE, -1, {"InitApplication word"}},
        {"no main window",
         TRUE,
         FALSE,
         5,
         {"InitApplication word", "InitInstance", "OnCreate", "ExitInstance gone"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Journal journal;
        {
            // The application registers itself when constructed; the inner block destroys it, so
            // that AfxGetApp can be seen to return null afterwards.
            TestApp app(journal, row.initApplication, row.initInstance);
            EXPECT_EQ(AfxGetApp(), &app);
            std::u16string commandLine = u"word";
            EXPECT_EQ(AfxWinMain(nullptr, nullptr, commandLine.data(), 5), row.answer);
        }
        EXPECT_EQ(AfxGetApp(), nullptr);
        EXPECT_EQ(journal, row.steps);
        MSG message;
        // Emptied so that nothing left over reaches the next row's message loop.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) // what the failed runs left queued
            ;
    }
}

} // namespace
} // namespace tovix::test
