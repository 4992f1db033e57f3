/*
 * Decides what activating a link does: nothing, its form's WML task, or opening its address
 * through OpenControlUrl.
 */
#include "render/page/MLinkControl.h"

#include "render/page/MHtmlForm.h"

#include "base/text/TextEscapes.h"
#include "base/text/TextSearch.h"
#include "base/url/UrlUtil.h"

MLinkControl::MLinkControl(BYTE formLink, BYTE target) : m_target(target), m_formLink(formLink) {}

MLinkControl::MLinkControl(const CString& url) : m_url(url) {}

MLinkControl::MLinkControl(const CString& url, BYTE target) : m_target(target), m_url(url) {}

int MLinkControl::IsImageLink() const
{
    return StartsWith(m_url, u"img:") ? 999 : 0;
}

void MLinkControl::Activate(IUINotify* notify)
{
    if (IsImgLink(m_url))
        return;
    // A command text skips both the visited mark and the form task and is opened directly.
    if (!IsExtCommand(m_url))
    {
        m_state = 2;
        NoteChange();
        if (GetForm() && (m_target || m_formLink))
        {
            CString handle;
            GetForm()->GetHandleName(handle);
            SendControlCommand(u"ext:script:wml:" + handle);
            return;
        }
        // An empty address without a form task ends here, already marked visited.
        if (m_url.IsEmpty())
            return;
    }
    OpenControlUrl(m_url, notify);
}

void MLinkControl::DumpDetails(CString& out) const
{
    out.AppendFormat(u" -> \"%s\"", EscapeLineEnds(m_url));
}
