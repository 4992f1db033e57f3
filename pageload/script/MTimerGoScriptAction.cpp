#include "pageload/script/MTimerGoScriptAction.h"

#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "render/page/PageCommandRule.h"

#include <algorithm>
#include <cstdint>

namespace
{

// NOTE: the jump goes by the page's own road, marked as no user action's, so that an answer that is no page
// is offered as a question and not fetched by itself.
void PostAutomaticLoad(const CString& url, IUINotify* notify)
{
    MPageRequest request;
    request.url = url;
    request.mode = MPageRequest::kModeOfCurrentPage;
    request.automatic = 1;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.flags[MPageRequest::kFlagExpiry] = 1;
    request.flags[MPageRequest::kFlagRecordInHistory] = 1;
    notify->PostToWindow(&request);
}

} // namespace

MTimerGoScriptAction::MTimerGoScriptAction(const CString& target, int seconds, MQZPage* page)
    : m_remaining(static_cast<int>(std::clamp<std::int64_t>(std::int64_t{seconds} * 1000, 0, kFired))),
      m_target(target), m_page(page)
{
}

int MTimerGoScriptAction::DoEvent(int elapsed, IUINotify* notify)
{
    if (m_fired)
        return 1;
    m_remaining -= std::clamp(elapsed, 0, kFired);
    if (m_remaining >= 0)
        return 1;
    m_remaining = kFired;
    m_fired = true;
    if (!notify)
        notify = MUIApp::GetInstance().GetCurrentNotify();
    if (!notify)
        return 1;
    const PageOrigin origin = m_page ? GetPageOrigin(*m_page) : PageOrigin::Program;
    if (!MayRunPageCommand(origin, m_target))
        notify->SetText(kRefusedCommandStatus);
    else if (IsWebAddress(m_target))
        PostAutomaticLoad(m_target, notify);
    else
        notify->ExecuteUrl(m_target);
    return 1;
}
