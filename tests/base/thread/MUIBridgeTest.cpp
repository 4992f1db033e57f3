/*
 * Checks how commands, texts and page requests get from a thread to the handlers of the bridge's
 * view. A sending call returns the handler's answer: on the view's thread the handler is called
 * straight, from another thread a window message carries the call. A posting call returns at once,
 * and the handler runs when the view's thread next takes its messages. Posted commands wait in ten
 * records, each free again once the view has handled it. The bridge is one shared instance, and a
 * test that sends from a worker has to keep the view's thread serving messages, or the worker gets
 * no answer.
 */
#include "base/thread/MUIBridge.h"

#include "tests/base/thread/BridgeFixture.h"
#include "tests/support/MessageWaits.h"
#include "tests/support/TestWaits.h"

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tovix::test
{
namespace
{

// Ends RunModalLoop, which takes it off the queue without dispatching it, so no window procedure
// sees it.
constexpr UINT kModalDone = WM_USER + 1;

// A text the view was handed, as plain bytes (the tests' texts are ASCII).
std::string Narrow(LPCWSTR text)
{
    // The text must not be null, since the view measures it up to its terminator.
    const std::u16string_view units(text);
    return std::string(units.begin(), units.end());
}

// A modal loop as a dialog runs it: takes and dispatches the thread's messages until kModalDone comes.
void RunModalLoop()
{
    bool ended = false;
    // The second function is one step of the loop, run between checks of the first.
    EXPECT_TRUE(tovix::test::WaitUntil([&] { return ended; },
                                       [&]
                                       {
                                           MSG message;
                                           // A send from another thread is served inside this
                                           // call, without being returned as a message. With
                                           // nothing queued, the step below sleeps for at most 10
                                           // ms, so the condition is checked again soon.
                                           if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                                               MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                                           else if (message.message == kModalDone ||
                                                    message.message == WM_QUIT)
                                               ended = true;
                                           else
                                               DispatchMessageW(&message);
                                       }));
}

class MUIBridgeTest : public BridgeFixture
{
};

// The tests that run threads against each other (the ThreadSanitizer run takes them).
class MUIBridgeThreads : public BridgeFixture
{
};

TEST_F(MUIBridgeTest, WithoutAViewTheSendingCallsAnswerOneAndThePostsFail)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    bridge.SetView(nullptr);
    EXPECT_EQ(bridge.SendCommand(0x1200, 1), 1);
    EXPECT_EQ(bridge.OpenUrl(u"ext:page:init"), 1);
    EXPECT_EQ(bridge.SendPosted(nullptr, 0), 1);
    // A post without a view answers 0, unlike the -1 of a post that finds no free record.
    EXPECT_EQ(bridge.PostUrl(u"ext:refresh"), 0);
    bridge.Redraw(true);
    EXPECT_EQ(view.paints, 0);
    // Failed posts give their records back: more than ten of them leave every record free.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bridge.PostCommand(0x1201, i), 0);
    bridge.SetView(m_view);
    std::vector<UINT_PTR> delivered;
    view.onCommand = [&](MCommandRecord& record, LPARAM)
    {
        delivered.push_back(record.argument);
        return LRESULT{1};
    };
    // Ten posts need all ten records at once, so a single record kept by the failed posts would
    // make one of these fail.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(bridge.PostCommand(0x1201, 100 + i), 1);
    Pump();
    EXPECT_EQ(delivered.size(), 10u);
}

TEST_F(MUIBridgeTest, TheEleventhPostWaitingIsRefusedUntilTheViewFreesARecord)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    std::vector<UINT> commands;
    view.onCommand = [&](MCommandRecord& record, LPARAM lParam)
    {
        commands.push_back(record.command);
        EXPECT_EQ(lParam, 0);
        return LRESULT{1};
    };
    for (UINT i = 0; i < 10; ++i)
        EXPECT_EQ(bridge.PostCommand(0x1000 + i, i), 1);
    // Nothing has been pumped yet, so the ten commands 0x1000 to 0x1009 still hold their records.
    EXPECT_EQ(bridge.PostCommand(0x100A, 10), -1);
    Pump();
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands.front(), 0x1000u);
    EXPECT_EQ(commands.back(), 0x1009u);
    // The pump let the view handle all ten, so the same command now finds a record.
    EXPECT_EQ(bridge.PostCommand(0x100A, 10), 1);
    Pump();
    EXPECT_EQ(commands.back(), 0x100Au);
}

TEST_F(MUIBridgeTest, TextsAreHandedOverSentOrAsPostedCopies)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    std::vector<std::string> texts;
    view.onUrl = [&](LPCWSTR text, LPARAM lParam)
    {
        texts.push_back(Narrow(text) + " " + std::to_string(lParam));
        return LRESULT{7};
    };
    // The send returns the handler's 7; the posts below return 1 for being queued, since their
    // handler has not run yet.
    EXPECT_EQ(bridge.OpenUrl(u"ext:page:fav2:", 3), 7);
    std::u16string posted = u"ext:refresh";
    EXPECT_EQ(bridge.PostUrl(posted.c_str(), 5), 1);
    // Overwrites the caller's text while the post still waits. The view gets "ext:refresh" all the
    // same, so the bridge must have copied it.
    posted = u"changed after posting";
    // A null text reaches the view as an empty one, here with the default parameter 0, hence the
    // last entry " 0".
    EXPECT_EQ(bridge.PostUrl(nullptr), 1);
    Pump();
    EXPECT_EQ(texts, (std::vector<std::string>{"ext:page:fav2: 3", "ext:refresh 5", " 0"}));
}

// A destroyed view answers the sends as a message to it would; its handler is not called.
TEST_F(MUIBridgeTest, ASendToAViewWindowDestroyedAnswers0WithoutItsHandler)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    BridgeView gone;
    ASSERT_TRUE(gone.Open());
    // Kept from before the close, so that the bridge can be given the handle of a window that no
    // longer exists.
    const HWND handle = gone.Handle();
    int handled = 0;
    gone.onCommand = [&](MCommandRecord&, LPARAM) { return LRESULT{++handled}; };
    gone.onUrl = [&](LPCWSTR, LPARAM) { return LRESULT{++handled}; };
    gone.onPosted = [&](MPageRequest*, LPARAM) { return LRESULT{++handled}; };
    gone.Close();
    bridge.SetView(handle, &gone);
    // The answer is 0 here and not the 1 of a bridge without a view: a view is set, but its window
    // is gone.
    EXPECT_EQ(bridge.SendCommand(0x1200, 1), 0);
    EXPECT_EQ(bridge.OpenUrl(u"ext:page:init"), 0);
    EXPECT_EQ(bridge.SendPosted(nullptr, 0), 0);
    EXPECT_EQ(handled, 0);
    // The bridge was handed the address of `gone`, which ends with this test.
    bridge.SetView(nullptr);
}

TEST_F(MUIBridgeTest, RedrawPaintsAtOnceOrLater)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    // Gets paints still due from opening the window out of the way, so that the count below starts
    // from a settled view.
    Pump();
    const int before = view.paints;
    bridge.Redraw(true);
    // Counted before any pump, so the paint happened inside the call.
    EXPECT_EQ(view.paints, before + 1);
    bridge.Redraw(false);
    bridge.Redraw(false);
    EXPECT_EQ(view.paints, before + 1);
    Pump();
    EXPECT_EQ(view.paints, before + 2); // invalidations coalesce
}

// The posted 0x1709 makes the handler start a worker and enter a modal loop. The worker's send is
// served by that loop, which enters the same handler a second time; only then does the worker post
// kModalDone, and the loop and the first handler call end.
TEST_F(MUIBridgeThreads, AWorkersSendIsAnsweredInsideANestedModalLoop)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    bool inModalLoop = false;
    bool servedInModalLoop = false;
    LRESULT answer = 0;
    std::thread worker;
    view.onCommand = [&](MCommandRecord& record, LPARAM lParam) -> LRESULT
    {
        if (record.command != 0x1709)
        {
            servedInModalLoop = inModalLoop;
            return static_cast<LRESULT>(record.command + record.argument + lParam);
        }
        // The UI thread opens a modal dialog; meanwhile a worker sends it a command and waits for the answer.
        worker = std::thread(
            [&]
            {
                answer = bridge.SendCommand(0x171F, 40, 2);
                // Posted once the answer is back, so the loop cannot end before it has served the
                // command.
                PostMessageW(m_view, kModalDone, 0, 0);
            });
        // Setting this after the worker has started is early enough: its command is handled on
        // this thread, which takes no message before RunModalLoop.
        inModalLoop = true;
        RunModalLoop();
        inModalLoop = false;
        return 0;
    };
    EXPECT_EQ(bridge.PostCommand(0x1709, 0), 1);
    Pump();
    // The worker writes `answer`, so it must have ended before the value is read.
    worker.join();
    EXPECT_EQ(answer, 0x171F + 40 + 2);
    EXPECT_TRUE(servedInModalLoop);
}

TEST_F(MUIBridgeThreads, TheViewsThreadCallsItsHandlerStraightAndAnotherThreadSendsMessages)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    // The bridge hands a page request on without opening it: any address stands for one.
    int requestToken = 0;
    // The pointer is compared and never followed.
    MPageRequest* const request = reinterpret_cast<MPageRequest*>(&requestToken);
    std::vector<std::string> handled;
    view.onCommand = [&](MCommandRecord& record, LPARAM lParam)
    {
        handled.push_back("command " + std::to_string(record.command) + " " +
                          std::to_string(record.argument) + " " + std::to_string(lParam));
        return LRESULT{21};
    };
    view.onUrl = [&](LPCWSTR text, LPARAM lParam)
    {
        handled.push_back(Narrow(text) + " " + std::to_string(lParam));
        return LRESULT{22};
    };
    view.onPosted = [&](MPageRequest* posted, LPARAM lParam)
    {
        handled.push_back(std::string(posted == request ? "the request " : "another request ") +
                          std::to_string(lParam));
        return LRESULT{23};
    };
    for (const bool viewsThread : {true, false})
    {
        SCOPED_TRACE(viewsThread ? "the view's thread" : "another thread");
        handled.clear();
        const int messages = view.bridgeMessages;
        std::vector<LRESULT> answers;
        const auto send = [&]
        {
            // A braced list is evaluated from left to right, so the handlers run in the order that
            // `handled` is compared with.
            answers = {bridge.SendCommand(4864, 4, 2), bridge.OpenUrl(u"ext:page:fav2:", 3),
                       bridge.SendPosted(request, 5)};
        };
        if (viewsThread)
            send();
        else
            EXPECT_TRUE(tovix::test::RunOnAnotherThreadServing(send));
        // Each handler has an answer of its own, so one delivered to the wrong call would show.
        EXPECT_EQ(answers, (std::vector<LRESULT>{21, 22, 23}));
        EXPECT_EQ(handled,
                  (std::vector<std::string>{"command 4864 4 2", "ext:page:fav2: 3", "the request 5"}));
        // The answers and arguments are the same on both threads; the count shows the way they
        // went: no message for the straight calls, one for each of the three sends.
        EXPECT_EQ(view.bridgeMessages - messages, viewsThread ? 0 : 3);
    }
}

TEST_F(MUIBridgeThreads, ConcurrentPostersNeverShareARecord)
{
    MUIBridge& bridge = MUIBridge::GetInstance();
    constexpr int kPosters = 4;
    constexpr int kEach = 100;
    // A set, so an argument delivered twice counts once, and reaching 400 entries takes every one
    // of the 4 * 100 arguments.
    std::set<UINT_PTR> received;
    bool consistent = true;
    view.onCommand = [&](MCommandRecord& record, LPARAM)
    {
        // a record written by two posters at once would pair one's command with the other's argument
        consistent = consistent && record.command == 0x2000 + record.argument / 1000;
        received.insert(record.argument);
        return LRESULT{1};
    };
    std::atomic<int> refused{0};
    std::vector<std::thread> posters;
    for (int poster = 0; poster < kPosters; ++poster)
    {
        posters.emplace_back(
            [&, poster]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    const bool posted = tovix::test::WaitUntil(
                        [&]
                        {
                            // An argument carries its poster in the thousands: poster 2 with i =
                            // 57 posts command 0x2002 with 2057, and 2057 / 1000 gives 2 again.
                            // This holds while kEach is at most 1000. An answer of -1 means that
                            // no record is free, so the post is tried again.
                            if (bridge.PostCommand(0x2000 + poster, poster * 1000 + i) != -1)
                                return true;
                            ++refused;
                            return false;
                        });
                    // A failed assertion leaves this lambda and so ends this poster alone; the
                    // test itself goes on.
                    ASSERT_TRUE(posted) << "the records never came free";
                }
            });
    }
    // Must run while the posters work: records come free only as this thread handles commands, so
    // joining first would leave the posters stuck after ten posts.
    EXPECT_TRUE(tovix::test::ServeMessagesUntil(
        [&] { return received.size() >= static_cast<size_t>(kPosters * kEach); }));
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_TRUE(consistent);
    EXPECT_EQ(received.size(), static_cast<size_t>(kPosters * kEach));
}

} // namespace
} // namespace tovix::test
