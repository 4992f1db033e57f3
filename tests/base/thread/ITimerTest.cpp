/*
 * Checks which receiver a timer's expiry reaches and with which values. No test waits for time to
 * pass: each calls OnTimer itself in place of an expiry. The default callback and the listener
 * both append to g_calls, so a test can compare the whole sequence of deliveries. The answer tells
 * them apart too: 7 comes from the callback, 3 from the listener and 0 from an id with no timer.
 */
#include "base/thread/ITimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_calls;

int RecordCall(INT_PTR id, UINT interval, INT_PTR parameter)
{
    g_calls.push_back("default " + std::to_string(id) + " " + std::to_string(interval) + " " +
                      std::to_string(parameter));
    return 7;
}

class Listener : public ITimerListener
{
public:
    int OnTimer(UINT interval, INT_PTR parameter) override
    {
        g_calls.push_back("listener " + std::to_string(interval) + " " + std::to_string(parameter));
        return 3;
    }
};

class TimerTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is global and outlives each fixture, so calls of an earlier test would still be
        // in it.
        g_calls.clear();
        table.SetDefaultCallback(RecordCall);
    }

    ITimer table;
};

TEST_F(TimerTable, DeliversPlainTimersToTheCallbackAndListenerTimersToTheirListener)
{
    Listener listener;
    ASSERT_TRUE(table.SetTimer(0x68, 1000, 5));
    ASSERT_TRUE(table.SetListenerTimer(&listener, 0, 9)); // interval 0 is stored as 1
    EXPECT_EQ(table.OnTimer(0x68), 7);
    EXPECT_EQ(table.OnTimer(reinterpret_cast<INT_PTR>(&listener)), 3);
    EXPECT_EQ(table.OnTimer(0x69), 0); // never armed
    table.KillTimer(0x68);
    EXPECT_EQ(table.OnTimer(0x68), 0); // an expiry after the kill is ignored
    // Id 0x68 is 104 in decimal. The two expiries answered with 0 leave no entry.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"default 104 1000 5", "listener 1 9"}));
}

TEST_F(TimerTable, ArmingAnIdAgainReplacesItsValuesInTheSameSlot)
{
    ASSERT_TRUE(table.SetTimer(1, 100, 1));
    ASSERT_TRUE(table.SetTimer(1, 250, 2));
    table.KillTimer(1);
    EXPECT_EQ(table.OnTimer(1), 0); // one kill frees it: there was one slot
    // Armed once more, because the kill above left nothing to deliver.
    ASSERT_TRUE(table.SetTimer(1, 250, 2));
    table.OnTimer(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"default 1 250 2"}));
}

TEST_F(TimerTable, AnEleventhTimerIsRefusedUntilASlotIsFree)
{
    for (INT_PTR id = 1; id <= ITimer::kSlotCount; ++id)
        ASSERT_TRUE(table.SetTimer(id, 10, 0));
    // The loop filled the table with ids 1 to kSlotCount, so 11 is a new id only while kSlotCount
    // is 10.
    EXPECT_FALSE(table.SetTimer(11, 10, 0));
    EXPECT_EQ(table.OnTimer(11), 0);
    EXPECT_TRUE(table.SetTimer(3, 20, 0)); // an id already armed still changes
    table.Stop(4);
    EXPECT_TRUE(table.SetTimer(11, 10, 0));
    EXPECT_EQ(table.OnTimer(11), 7);
}

TEST_F(TimerTable, APlainTimerInASlotThatHeldAListenerGoesToTheCallback)
{
    Listener listener;
    const INT_PTR listenerId = reinterpret_cast<INT_PTR>(&listener);
    ASSERT_TRUE(table.SetListenerTimer(&listener, 50, 1));
    StopListenerTimer(&listener);
    // The new timer's id is the listener's address, so a listener left behind in the slot would
    // get this expiry.
    ASSERT_TRUE(table.SetTimer(listenerId, 50, 1));
    table.OnTimer(listenerId);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"default " + std::to_string(listenerId) + " 50 1"}));
}

TEST_F(TimerTable, TheLastTableMadeIsTheManagerWhileItLives)
{
    Listener listener;
    EXPECT_EQ(ITimer::GetManager(), &table);
    {
        ITimer newer;
        EXPECT_EQ(ITimer::GetManager(), &newer);
    }
    // The older table does not become manager again when the newer one goes, though it still
    // lives.
    EXPECT_EQ(ITimer::GetManager(), nullptr);
    EXPECT_FALSE(StartListenerTimer(&listener, 10, 0));
    StopListenerTimer(&listener); // no manager, no listener timer: nothing happens
}

TEST_F(TimerTable, ListenerHelpersGoThroughTheManager)
{
    Listener listener;
    Listener other;
    ASSERT_TRUE(StartListenerTimer(&listener, 30, 4));
    StopListenerTimer(&other); // a listener without a timer: nothing happens
    EXPECT_EQ(table.OnTimer(reinterpret_cast<INT_PTR>(&listener)), 3);
    StopListenerTimer(&listener);
    EXPECT_EQ(table.OnTimer(reinterpret_cast<INT_PTR>(&listener)), 0);
}

} // namespace
