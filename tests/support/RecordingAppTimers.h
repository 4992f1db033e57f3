#pragma once

// The application's default timer callback as the browser windows would install it, for tests of code that
// arms numbered timers: it records every tick and routes it to the handler the test gave for the id (no
// handler: the answer 1), and, as the real router does, kills the timer on the process-wide timer table when
// the handler answers 0. Header only: the test programs that use it link the timer table through the
// libraries they test.

#include "base/thread/ITimer.h"

#include <functional>
#include <map>
#include <vector>

namespace tovix::test
{

class RecordingAppTimers
{
public:
    struct Tick
    {
        INT_PTR id;
        UINT interval;
        INT_PTR parameter;
    };

    // Installs the callback on the table; the table's previous callback is not restored (tests install
    // their own each time).
    explicit RecordingAppTimers(ITimer& table)
    {
        Current() = this;
        table.SetDefaultCallback(&RecordingAppTimers::Callback);
    }
    ~RecordingAppTimers() { Current() = nullptr; }
    RecordingAppTimers(const RecordingAppTimers&) = delete;
    RecordingAppTimers& operator=(const RecordingAppTimers&) = delete;

    void Route(INT_PTR id, std::function<int()> handler) { m_handlers[id] = std::move(handler); }
    const std::vector<Tick>& Ticks() const { return m_ticks; }
    int CountTicks(INT_PTR id) const
    {
        int count = 0;
        for (const Tick& tick : m_ticks)
            count += tick.id == id;
        return count;
    }

private:
    static RecordingAppTimers*& Current()
    {
        static RecordingAppTimers* current = nullptr;
        return current;
    }

    static int Callback(INT_PTR id, UINT interval, INT_PTR parameter)
    {
        RecordingAppTimers* self = Current();
        if (!self)
            return 1;
        self->m_ticks.push_back({id, interval, parameter});
        const auto handler = self->m_handlers.find(id);
        const int answer = handler == self->m_handlers.end() ? 1 : handler->second();
        if (answer == 0 && ITimer::GetManager())
            ITimer::GetManager()->KillTimer(id);
        return answer;
    }

    std::map<INT_PTR, std::function<int()>> m_handlers;
    std::vector<Tick> m_ticks;
};

} // namespace tovix::test
