#pragma once

#include "shell/MKeyThread.h"

#include "platform/win/WinTypes.h"

#include <functional>
#include <memory>
#include <vector>

// The process's key-repeat state: the arrow key pressed last and the repeat thread serving it. The phone
// repeats a held key as further key-downs without key-ups; from the second key-down of the same arrow key
// on, the repeat thread sends the ticks instead. UI thread.
class MKeyRepeat
{
public:
    // tick: what the repeat thread does with each repeat (the UI thread's command 0xA11 when empty).
    explicit MKeyRepeat(std::function<void(UINT virtualKey)> tick = {});
    // StopAndWait.
    ~MKeyRepeat();
    MKeyRepeat(const MKeyRepeat&) = delete;
    MKeyRepeat& operator=(const MKeyRepeat&) = delete;

    // True when the key-down is an auto-repeat that the repeat thread now serves; false for any other key
    // (which goes out as a key command). The sensitivity is the settings' cursor sensitivity.
    bool Filter(UINT virtualKey);
    // Forgets the last key and stops the repeat thread.
    void Stop();
    bool IsRepeating() const { return m_running != nullptr; }
    // Stops the repeat and waits for every repeat thread to end, running what they send meanwhile.
    void StopAndWait();

private:
    // Stopped threads that have ended go.
    void Reap();

    std::function<void(UINT virtualKey)> m_tick;
    int m_lastKey = -1;
    std::unique_ptr<MKeyThread> m_running;
    // NOTE: a stopped thread may be waiting for the UI thread to take its last tick, so the UI thread does
    // not wait for it there; it goes once it has ended.
    std::vector<std::unique_ptr<MKeyThread>> m_stopped;
};
