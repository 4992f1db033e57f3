/*
 * Tells a first key-down, which goes out as a command, from the repeat of a held arrow, which a
 * thread then serves. Filter remembers the arrow and starts the thread at its second key-down;
 * Stop forgets the key and only sets the thread aside, and a later Filter frees it once it has
 * ended.
 */
#include "shell/MKeyRepeat.h"

#include "base/store/UserSettings.h"
#include "base/thread/MUIBridge.h"
#include "contracts/ShellCommands.h"
#include "platform/kernel/Kernel.h"
#include "platform/window/Messages.h"

#include <algorithm>

namespace
{

bool IsArrowKey(UINT key)
{
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

void SendTick(UINT key)
{
    MUIBridge::GetInstance().SendCommand(ShellCommand::kKeyRepeatTick, key);
}

} // namespace

MKeyRepeat::MKeyRepeat(std::function<void(UINT virtualKey)> tick)
    : m_tick(tick ? std::move(tick) : std::function<void(UINT)>(SendTick))
{
}

MKeyRepeat::~MKeyRepeat()
{
    StopAndWait();
}

void MKeyRepeat::StopAndWait()
{
    Stop();
    for (auto& thread : m_stopped)
        while (thread->RunState() == 1)
        {
            // The peek removes nothing, but it lets messages sent by other threads be delivered.
            // Without it a thread blocked in its synchronous tick and this loop would wait for
            // each other.
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            Sleep(1);
        }
    m_stopped.clear();
}

bool MKeyRepeat::Filter(UINT virtualKey)
{
    Reap();
    if (!IsArrowKey(virtualKey))
        return false;
    const int sensitivity = UserSettings::GetInstance()->cursorSensitivity;
    // With a sensitivity of 1 or less no thread starts, and each repeated key-down goes out as a
    // command of its own.
    if (static_cast<int>(virtualKey) == m_lastKey && sensitivity > 1)
    {
        if (!m_running)
        {
            m_running = std::make_unique<MKeyThread>(virtualKey, sensitivity, m_tick);
            m_running->Start();
        }
        return true;
    }
    // Stop resets the last key to -1, so the new arrow is recorded after it.
    Stop();
    m_lastKey = static_cast<int>(virtualKey);
    return false;
}

void MKeyRepeat::Stop()
{
    m_lastKey = -1;
    if (!m_running)
        return;
    m_running->Stop();
    m_stopped.push_back(std::move(m_running));
}

void MKeyRepeat::Reap()
{
    std::erase_if(m_stopped,
                  [](const std::unique_ptr<MKeyThread>& thread) { return thread->RunState() == 2; });
}
