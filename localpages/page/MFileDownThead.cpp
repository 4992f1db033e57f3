/*
 * Carries one download on a thread and passes its outcome to the page through the link.
 */
#include "localpages/page/MFileDownThead.h"

#include "localpages/kit/MLocalPage.h"

MFileDownThead::MFileDownThead(std::shared_ptr<MInitLink> link) : m_link(std::move(link)) {}

MFileDownThead::~MFileDownThead()
{
    // Cancelling comes first: it ends a blocked read, which the wait would otherwise sit through.
    Stop();
    WaitForExit();
}

void MFileDownThead::Run()
{
    const auto done = [](MLocalPage& page) { return page.Execute(kDoneText, nullptr); };
    if (Download() && !IsCancelled() && !m_link->IsDetached() && m_link->Call(done) == -1)
        Stop();
    m_link->End();
}

int MFileDownThead::OnProgress(int percent)
{
    m_percent = percent;
    return m_link->IsDetached() ? 0 : 1;
}
