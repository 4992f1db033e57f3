/*
 * Hands each zone call on to the bar view the zone holds, behind one of two guards. IsShown gates
 * layout, painting and pen input; timer ticks, commands and texts need only a bar. Visibility is
 * asked again on each call and not kept here, so a bar that hides drops out from the next call on.
 */
#include "ui/bar/MWindowZone.h"

namespace
{

constexpr RECT kNoRect = {0, 0, 0, 0};

} // namespace

MWindowZone::MWindowZone(MWindowView* view) : m_view(zentlib::RefPtr<MWindowView>::AddRef(view))
{
    // MChromeSet finds the bars of a page by comparing this name before it casts the zone, so the
    // two spellings must stay equal.
    SetName(u"WinZone");
}

bool MWindowZone::IsShown() const
{
    return m_view && m_view->IsVisible();
}

void MWindowZone::GetLayoutRect(RECT* request)
{
    if (IsShown())
        m_view->GetLayoutRect(request);
    else
        *request = {-1, -1, -1, -1};
}

void MWindowZone::Layout(const RECT& available, bool force)
{
    if (IsShown())
        m_view->Layout(available, force);
}

const RECT* MWindowZone::GetRect()
{
    // The answer points into the view or to the static kNoRect, so it must not outlive the bar. A
    // hidden bar still gives its rectangle.
    return m_view ? &m_view->GetScreenRect() : &kNoRect;
}

void MWindowZone::Paint(MDrawContext* surface, IUINotify* notify)
{
    if (IsShown())
        m_view->Paint(surface, notify);
}

int MWindowZone::OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify*)
{
    return m_view ? m_view->OnTimer(id, interval, parameter) : 0;
}

int MWindowZone::OnPenDown(POINT point, IUINotify* notify)
{
    return IsShown() ? m_view->OnPenDown(point, notify) : 0;
}

int MWindowZone::OnPenUp(POINT point, IUINotify* notify)
{
    return IsShown() ? m_view->OnPenUp(point, notify) : 0;
}

int MWindowZone::OnPenMove(POINT point, IUINotify* notify)
{
    return IsShown() ? m_view->OnPenMove(point, notify) : 0;
}

LRESULT MWindowZone::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    return m_view ? m_view->OnCommand(command, argument, notify) : -1;
}

LRESULT MWindowZone::OnUrl(LPCWSTR text, IUINotify* notify)
{
    return m_view ? m_view->OnUrl(text, notify) : -1;
}

void MWindowZone::Dump(CString& out, int level)
{
    IDisplayZone::Dump(out, level);
    if (m_view)
        m_view->Dump(out, level + 1);
}
