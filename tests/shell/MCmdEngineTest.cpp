/*
 * Checks how the command engine passes commands, texts and page requests along an ordered chain of
 * listeners. Each listener writes into one shared journal before it answers, so the journal gives
 * the exact order of asking, while the engine's return value tells who took the call: -1 means
 * nobody did. Most tests build a fresh chain of three, change what one listener answers and
 * compare both results. The later ones change or re-enter the chain in the middle of a dispatch,
 * and the last one goes through the free function OfferCommand, which needs a registered engine.
 */
#include "shell/MCmdEngine.h"

#include "contracts/ShellCommands.h"
#include "tests/support/RecordingUINotify.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

using Journal = std::vector<std::string>;

// A listener that writes "name command" into the journal for each command it is offered and answers what it
// was given for that command (-1 otherwise).
class JournalListener : public ICmdListener
{
public:
    JournalListener(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}

    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override
    {
        m_journal.push_back(m_name + " " + std::to_string(command));
        // A function, when set, replaces the fixed answer altogether. It runs inside the dispatch,
        // which is how tests nest commands or add listeners midway.
        if (onCommand)
            return onCommand(command);
        // The default of 0 for takes matches none of the commands offered here, so an untouched
        // listener declines them all.
        return command == takes ? answer : -1;
    }
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override
    {
        m_journal.push_back(m_name + " url");
        return takesUrl ? 1 : -1;
    }
    LRESULT OnPosted(MPageRequest* request, IUINotify* notify) override
    {
        m_journal.push_back(m_name + " posted");
        return -1;
    }

    UINT takes = 0;
    LRESULT answer = 1;
    bool takesUrl = false;
    std::function<LRESULT(UINT)> onCommand;

private:
    std::string m_name;
    Journal& m_journal;
};

// The journal is declared first because the listeners hold a reference to it, and the engine last,
// so it is destroyed before the listeners whose pointers it keeps.
struct Chain
{
    Journal journal;
    JournalListener a{"a", journal}, b{"b", journal}, c{"c", journal};
    MCmdEngine engine;

    Chain()
    {
        engine.AddListener(&a);
        engine.AddListener(&b);
        engine.AddListener(&c);
    }
};

TEST(MCmdEngine, OffersInChainOrderUntilOneTakes)
{
    struct Row
    {
        const char* name;
        UINT command;
        LRESULT expected;
        Journal asked;
    };
    // In the first row b answers 0x14D, so c is never asked and that same value comes back. In the
    // others nobody takes the command, and all three names appear.
    const Row rows[] = {
        {"taken by the second", 7, 0x14D, {"a 7", "b 7"}},
        {"taken by none: -1 after the last", 8, -1, {"a 8", "b 8", "c 8"}},
        {"the start broadcast reaches all", ShellCommand::kStart, -1, {"a 2561", "b 2561", "c 2561"}},
        {"the stop broadcast reaches all", ShellCommand::kStop, -1, {"a 2562", "b 2562", "c 2562"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new chain for each row starts with an empty journal.
        Chain chain;
        chain.b.takes = 7;
        chain.b.answer = 0x14D;
        EXPECT_EQ(chain.engine.OnCommand(row.command, 0, nullptr), row.expected);
        EXPECT_EQ(chain.journal, row.asked);
    }
}

TEST(MCmdEngine, TextsAndPageRequestsFollowTheSameOrder)
{
    Chain chain;
    chain.b.takesUrl = true;
    EXPECT_EQ(chain.engine.OnUrl(u"ext:x:y:z", nullptr), 1);
    // The null request is harmless here because the listeners only record the call.
    EXPECT_EQ(chain.engine.OnPosted(nullptr, nullptr), -1);
    EXPECT_EQ(chain.journal, (Journal{"a url", "b url", "a posted", "b posted", "c posted"}));
}

TEST(MCmdEngine, AddAndRemoveKeepOrderAndDuplicates)
{
    Chain chain;
    chain.engine.AddListener(&chain.a, true);           // a b c -> a a b c
    chain.engine.AddListener(&chain.b);                 // a a b c b
    // Removes one entry, the first that matches; the b added later stays at the end.
    EXPECT_TRUE(chain.engine.RemoveListener(&chain.b)); // a a c b
    JournalListener absent{"x", chain.journal};
    // Removing a listener that is not in the chain reports false and leaves the four entries
    // alone.
    EXPECT_FALSE(chain.engine.RemoveListener(&absent));
    EXPECT_EQ(chain.engine.GetCount(), 4);
    chain.engine.OnCommand(9, 0, nullptr);
    // A listener entered twice is asked twice, once for each of its places.
    EXPECT_EQ(chain.journal, (Journal{"a 9", "a 9", "c 9", "b 9"}));
}

TEST(MCmdEngine, NestedCommandIsAnsweredBeforeTheOuterDispatchGoesOn)
{
    Chain chain;
    chain.c.takes = 2;
    chain.c.answer = 5;
    LRESULT nested = 0;
    chain.a.onCommand = [&](UINT command)
    {
        // Only command 1 nests. Command 2 comes back to this same function, and without the test
        // it would call itself without end.
        if (command == 1)
            nested = chain.engine.OnCommand(2, 0, nullptr);
        return LRESULT{-1};
    };
    EXPECT_EQ(chain.engine.OnCommand(1, 0, nullptr), -1);
    EXPECT_EQ(nested, 5);
    // The nested pass runs through the whole chain (a 2, b 2, c 2) before the outer one goes on
    // with b, so a dispatch must not keep its position where a nested one could overwrite it.
    EXPECT_EQ(chain.journal, (Journal{"a 1", "a 2", "b 2", "c 2", "b 1", "c 1"}));
}

TEST(MCmdEngine, ListenerAddedDuringDispatchIsAsked)
{
    Chain chain;
    JournalListener late{"late", chain.journal};
    chain.c.onCommand = [&](UINT)
    {
        // The listener is added while c, the last one, is being asked. It is still reached, so the
        // end of the chain has to be looked up as the dispatch goes on and not fixed at its start.
        chain.engine.AddListener(&late);
        return LRESULT{-1};
    };
    chain.engine.OnCommand(3, 0, nullptr);
    EXPECT_EQ(chain.journal, (Journal{"a 3", "b 3", "c 3", "late 3"}));
}

TEST(MCmdEngine, RegisteredChainTakesOfferedCommandsAndHandsOthersThreadsOver)
{
    Chain chain;
    chain.a.takes = 4;
    // From here OfferCommand finds this chain, and the test's own thread counts as the UI thread.
    chain.engine.Register();
    EXPECT_EQ(OfferCommand(4, 0, nullptr), 1);

    tovix::test::RecordingUINotify window;
    // Answers 6 where the chain would answer 1, so the result shows which way the command went.
    window.AnswerCommand(4, 6);
    LRESULT fromThread = 0;
    std::thread loader([&] { fromThread = OfferCommand(4, 9, &window); });
    // The join makes it safe to read fromThread afterwards.
    loader.join();
    EXPECT_EQ(fromThread, 6);
    EXPECT_EQ(window.Calls(), (std::vector<std::string>{"SendCommand 0x4 9"}));
    EXPECT_EQ(chain.journal, (Journal{"a 4"})); // only the UI thread's call reached the chain itself

    // The engine is a local of this test, so it must not stay registered beyond it. With no chain
    // registered an offer is answered with -1.
    chain.engine.Unregister();
    EXPECT_EQ(OfferCommand(4, 0, nullptr), -1);
}

} // namespace
