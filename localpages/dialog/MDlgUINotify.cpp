/*
 * Routes a dialog's repaint requests to its window, the page's script texts to that page's action,
 * and other texts and commands to the UI bridge.
 */
#include "localpages/dialog/MDlgUINotify.h"

#include "base/thread/MUIBridge.h"
#include "localpages/dialog/MDlgWin.h"

#include "contracts/IScriptAction.h"
#include "render/page/MQZPage.h"

#include <string_view>

namespace
{

constexpr WCHAR kScriptPrefix[] = u"ext:script:";

bool IsScriptText(LPCWSTR text)
{
    const std::u16string_view view(text);
    return view.starts_with(kScriptPrefix);
}

} // namespace

void MDlgUINotify::Redraw(int now, int, int bumpRevision)
{
    if (bumpRevision && m_page)
        m_page->BumpRevision();
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    if (now)
        m_window->RepaintNow();
    else
        m_window->Invalidate(FALSE);
}

LRESULT MDlgUINotify::ExecuteUrl(LPCWSTR text)
{
    // A null text stops here because IsScriptText builds a string_view from it. Without a page or
    // an action, even an "ext:script:" text goes to the bridge.
    if (!text)
        return -1;
    IScriptAction* action = m_page ? m_page->GetScriptAction() : nullptr;
    if (action && IsScriptText(text))
        return action->Execute(text, this);
    return MUIBridge::GetInstance().OpenUrl(text, 0);
}

LRESULT MDlgUINotify::SendCommand(UINT command, UINT_PTR argument)
{
    return MUIBridge::GetInstance().SendCommand(command, argument, 0);
}
