/*
 * Offers commands, command texts and page requests to the registered listeners, all through one
 * dispatch loop. OnCommand compares threads first: from a foreign thread it sends the command on
 * to the UI thread and returns that answer, without touching the list here. Register has to run on
 * the UI thread, because it records the calling thread for this comparison; until then commands
 * are dispatched on whatever thread they come from.
 */
#include "shell/MCmdEngine.h"

#include "base/thread/MUIBridge.h"
#include "contracts/IUINotify.h"
#include "platform/kernel/Kernel.h"

#include <algorithm>

MCmdEngine& MCmdEngine::GetInstance()
{
    static MCmdEngine engine;
    return engine;
}

MCmdEngine::~MCmdEngine()
{
    Unregister();
}

template <class Call> LRESULT MCmdEngine::Dispatch(Call call)
{
    // An index, not an iterator: a listener may add others while it answers, and the vector may
    // then move its storage.
    for (std::size_t index = 0; index < m_listeners.size(); ++index)
    {
        LRESULT answer = call(m_listeners[index]);
        if (answer != -1)
            return answer;
    }
    return -1;
}

LRESULT MCmdEngine::OnUrl(LPCWSTR text, IUINotify* notify)
{
    return Dispatch([&](ICmdListener* listener) { return listener->OnUrl(text, notify); });
}

LRESULT MCmdEngine::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    if (m_uiThread != 0 && GetCurrentThreadId() != m_uiThread)
        return HandOver(command, argument, notify);
    return Dispatch([&](ICmdListener* listener) { return listener->OnCommand(command, argument, notify); });
}

LRESULT MCmdEngine::OnPosted(MPageRequest* request, IUINotify* notify)
{
    return Dispatch([&](ICmdListener* listener) { return listener->OnPosted(request, notify); });
}

LRESULT MCmdEngine::HandOver(UINT command, UINT_PTR argument, IUINotify* notify)
{
    if (notify)
        return notify->SendCommand(command, argument);
    return MUIBridge::GetInstance().SendCommand(command, argument);
}

void MCmdEngine::AddListener(ICmdListener* listener, bool atFront)
{
    m_listeners.insert(atFront ? m_listeners.begin() : m_listeners.end(), listener);
}

bool MCmdEngine::RemoveListener(ICmdListener* listener)
{
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end())
        return false;
    m_listeners.erase(found);
    return true;
}

void MCmdEngine::Register()
{
    m_uiThread = GetCurrentThreadId();
    ServiceSlot<ICmdEngine>::Set(this);
}

void MCmdEngine::Unregister()
{
    // The slot is cleared only while it holds this chain, so another engine set meanwhile stays in
    // place.
    if (ServiceSlot<ICmdEngine>::Get() == this)
        ServiceSlot<ICmdEngine>::Set(nullptr);
    m_uiThread = 0;
}
