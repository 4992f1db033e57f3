#pragma once

#include "localpages/firstrun/MInitLink.h"

#include "base/thread/MThread.h"

#include <memory>

class MQZDispatcher;

// The system information page's assignment test: drops the assignment, asks the dispatch servers again,
// has its page rebuilt, and pauses between passes. It reaches its own page only, through the link; the page
// going (Detach) closes the assignment's exchange in flight and ends the pause and the thread, which the page
// then waits for.
class MTestDispatcherThread : public zentlib::MThread
{
public:
    static constexpr DWORD kPassPause = 1000;

    // The dispatcher and the link outlive the thread.
    MTestDispatcherThread(std::shared_ptr<MInitLink> link, MQZDispatcher& dispatcher);
    // Waits for the body.
    ~MTestDispatcherThread() override;
    void Run() override;

private:
    std::shared_ptr<MInitLink> m_link;
    MQZDispatcher& m_dispatcher;
};
