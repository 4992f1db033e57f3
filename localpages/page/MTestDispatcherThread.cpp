/*
 * Repeats the assignment request until the link is detached, a call to the page returns -1 or a
 * pause is cut short, then ends the link.
 */
#include "localpages/page/MTestDispatcherThread.h"

#include "localpages/kit/MLocalPage.h"

#include "net/services/MQZDispatcher.h"

MTestDispatcherThread::MTestDispatcherThread(std::shared_ptr<MInitLink> link, MQZDispatcher& dispatcher)
    : m_link(std::move(link)), m_dispatcher(dispatcher)
{
}

MTestDispatcherThread::~MTestDispatcherThread()
{
    // The wait must come here, since Run uses m_link, which is destroyed right after this body.
    WaitForExit();
}

void MTestDispatcherThread::Run()
{
    const auto rebuild = [](MLocalPage& page) { return page.ReloadPage(-1, true); };
    while (!m_link->IsDetached())
    {
        m_dispatcher.DropAssignment();
        m_dispatcher.GetProxyServer(nullptr, m_link.get());
        if (m_link->Call(rebuild) == -1 || !m_link->Pause(kPassPause))
            break;
    }
    m_link->End();
}
