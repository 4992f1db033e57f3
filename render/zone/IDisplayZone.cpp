/*
 * Default behaviour for a zone without children or special events: child operations and queries
 * answer nothing, commands are declined, and pen events are taken by a hit test on the virtual
 * GetRect. Detaching goes through the owner, which holds the list. Dump writes one line from
 * virtual parts, so a subclass can add state without rebuilding it.
 */
#include "render/zone/IDisplayZone.h"

#include "render/zone/ZoneDump.h"

#include "platform/gdi/Rects.h"

int IDisplayZone::AddZone(zentlib::RefPtr<IDisplayZone>)
{
    return 0;
}

zentlib::RefPtr<IDisplayZone> IDisplayZone::RemoveZone(IDisplayZone*)
{
    return nullptr;
}

zentlib::RefPtr<IDisplayZone> IDisplayZone::Detach()
{
    return m_owner ? m_owner->RemoveZone(this) : nullptr;
}

IDisplayZone* IDisplayZone::GetOwner()
{
    return m_owner;
}

void IDisplayZone::SetOwner(IDisplayZone* owner)
{
    // A plain pointer, with no reference taken: it doesn't keep the owner alive.
    m_owner = owner;
}

IDisplayZone* IDisplayZone::FindZone(LPCWSTR)
{
    return nullptr;
}

int IDisplayZone::QueryA(INT_PTR, INT_PTR)
{
    return 0;
}

int IDisplayZone::QueryB(INT_PTR, INT_PTR)
{
    return 0;
}

int IDisplayZone::QueryC()
{
    return 0;
}

int IDisplayZone::OnTimer(INT_PTR, UINT, INT_PTR, IUINotify*)
{
    return 0;
}

int IDisplayZone::OnPenDown(POINT point, IUINotify*)
{
    return ContainsPoint(point);
}

int IDisplayZone::OnPenUp(POINT point, IUINotify*)
{
    return ContainsPoint(point);
}

int IDisplayZone::OnPenMove(POINT point, IUINotify*)
{
    return ContainsPoint(point);
}

LRESULT IDisplayZone::OnCommand(UINT, UINT_PTR, IUINotify*)
{
    // The refusal is -1 rather than 0, so a handler can still answer 0 for a command it took.
    return -1;
}

LRESULT IDisplayZone::OnUrl(LPCWSTR, IUINotify*)
{
    return -1;
}

void IDisplayZone::Dump(CString& out, int level)
{
    BeginDumpLine(out, level, GetClassName(), *GetRect());
    AppendDumpText(out, m_name);
    DumpState(out);
    out += u'\n';
}

void IDisplayZone::DumpState(CString&) {}

CString IDisplayZone::DumpZones()
{
    CString out;
    Dump(out, 0);
    return out;
}

bool IDisplayZone::ContainsPoint(POINT point)
{
    return PtInRect(GetRect(), point) != FALSE;
}
