/*
 * Spreads each call on a zone over its children. Events run through two helpers that differ in
 * what counts as an answer: AskUntilTaken stops at the first non-zero, AskUntilHandled at the
 * first that is not -1. Ownership is kept in two places, the reference in m_zones and the child's
 * owner pointer, and adding or removing a zone updates both.
 */
#include "render/zone/MZoneList.h"

#include <algorithm>
#include <cassert>

MZoneList::~MZoneList()
{
    RemoveAllZones();
}

template <class Ask> int MZoneList::AskUntilTaken(Ask ask)
{
    // The size is read anew each turn, so zones added by a handler are asked too. When the zone at
    // 1 removes itself, the one at 2 moves into its place and is passed over in this round.
    for (size_t i = 0; i < m_zones.size(); ++i)
    {
        if (ask(m_zones[i].Get()) != 0)
            return 1;
    }
    return 0;
}

template <class Ask> LRESULT MZoneList::AskUntilHandled(Ask ask)
{
    for (size_t i = 0; i < m_zones.size(); ++i)
    {
        const LRESULT answer = ask(m_zones[i].Get());
        // An answer of 0 counts as handled and ends the search.
        if (answer != -1)
            return answer;
    }
    return -1;
}

void MZoneList::Layout(const RECT& available, bool force)
{
    for (size_t i = 0; i < m_zones.size(); ++i)
        m_zones[i]->Layout(available, force);
}

int MZoneList::AddZone(zentlib::RefPtr<IDisplayZone> child)
{
    if (!child)
        return 0;
    child->SetOwner(this);
    m_zones.push_back(std::move(child));
    return 1;
}

zentlib::RefPtr<IDisplayZone> MZoneList::RemoveZone(IDisplayZone* child)
{
    const auto found =
        std::find_if(m_zones.begin(), m_zones.end(),
                     [child](const zentlib::RefPtr<IDisplayZone>& zone) { return zone.Get() == child; });
    if (found == m_zones.end())
        return nullptr;
    // Moved out before the erase, so the child stays alive while its owner is checked below, even
    // if this was the last reference.
    zentlib::RefPtr<IDisplayZone> held = std::move(*found);
    m_zones.erase(found);
    // The child may have been added to another list since, which made that list its owner; that
    // link must stay.
    if (child->GetOwner() == this)
        child->SetOwner(nullptr);
    return held;
}

void MZoneList::RemoveAllZones()
{
    // Emptied first: a child's destructor may ask this list for its zones.
    std::vector<zentlib::RefPtr<IDisplayZone>> zones;
    zones.swap(m_zones);
    for (zentlib::RefPtr<IDisplayZone>& zone : zones)
    {
        if (zone->GetOwner() == this)
            zone->SetOwner(nullptr);
        // Releases the children one at a time from the first, each with its owner already cleared,
        // instead of leaving the order to the vector's destructor.
        zone.Reset();
    }
}

IDisplayZone* MZoneList::GetZoneAt(int index) const
{
    // The check is gone in builds with NDEBUG, so callers must keep the index in range themselves.
    assert(index >= 0 && index < GetZoneCount());
    return m_zones[static_cast<size_t>(index)].Get();
}

IDisplayZone* MZoneList::FindZone(LPCWSTR name)
{
    if (!name)
        return nullptr;
    for (const zentlib::RefPtr<IDisplayZone>& zone : m_zones)
    {
        if (zone->GetName() == name)
            return zone.Get();
    }
    return nullptr;
}

int MZoneList::QueryA(INT_PTR a, INT_PTR b)
{
    return AskUntilTaken([&](IDisplayZone* zone) { return zone->QueryA(a, b); });
}

int MZoneList::QueryB(INT_PTR a, INT_PTR b)
{
    return AskUntilTaken([&](IDisplayZone* zone) { return zone->QueryB(a, b); });
}

void MZoneList::Paint(MDrawContext* surface, IUINotify* notify)
{
    // Counts from the size down to 1 and uses i - 1, because an unsigned index could never fall
    // below 0 to end the loop.
    for (size_t i = m_zones.size(); i > 0; --i)
        m_zones[i - 1]->Paint(surface, notify);
}

int MZoneList::OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify* notify)
{
    return AskUntilTaken([&](IDisplayZone* zone) { return zone->OnTimer(id, interval, parameter, notify); });
}

int MZoneList::OnPenDown(POINT point, IUINotify* notify)
{
    return AskUntilTaken([&](IDisplayZone* zone) { return zone->OnPenDown(point, notify); });
}

int MZoneList::OnPenUp(POINT point, IUINotify* notify)
{
    return AskUntilTaken([&](IDisplayZone* zone) { return zone->OnPenUp(point, notify); });
}

int MZoneList::OnPenMove(POINT point, IUINotify* notify)
{
    return AskUntilTaken([&](IDisplayZone* zone) { return zone->OnPenMove(point, notify); });
}

LRESULT MZoneList::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    return AskUntilHandled([&](IDisplayZone* zone) { return zone->OnCommand(command, argument, notify); });
}

LRESULT MZoneList::OnUrl(LPCWSTR text, IUINotify* notify)
{
    return AskUntilHandled([&](IDisplayZone* zone) { return zone->OnUrl(text, notify); });
}

void MZoneList::Dump(CString& out, int level)
{
    IDisplayZone::Dump(out, level);
    for (const zentlib::RefPtr<IDisplayZone>& zone : m_zones)
        zone->Dump(out, level + 1);
}

int MZoneList::GetCount()
{
    return GetZoneCount();
}

ILayoutAble* MZoneList::GetItem(int index)
{
    return GetZoneAt(index);
}
