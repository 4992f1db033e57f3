#pragma once

#include "render/zone/IDisplayZone.h"

#include <vector>

// A zone that holds other zones, in order, with one reference to each: AddZone takes the one it is given,
// RemoveZone hands it back, RemoveAllZones and the destructor release it. Events go to the
// children from the first to the last until one takes them; painting goes from the last to the first, so the
// first child added lies on top.
class MZoneList : public IDisplayZone, public ILayoutAbleList
{
public:
    MZoneList() = default;
    // RemoveAllZones.
    ~MZoneList() override;

    // Every child's Layout with the same rectangle, in order.
    void Layout(const RECT& available, bool force) override;
    // The child's owner becomes this list; appended; answers 1 (0 for null, which is not added).
    int AddZone(zentlib::RefPtr<IDisplayZone> child) override;
    // Takes the first entry equal to the child out of the list and answers its reference; null when it is not
    // a child.
    // NOTE: the child's owner is cleared, so that a later Detach cannot reach a list that may be gone.
    zentlib::RefPtr<IDisplayZone> RemoveZone(IDisplayZone* child) override;
    // The first child whose name equals the text exactly (case counts); null for a null name or none.
    IDisplayZone* FindZone(LPCWSTR name) override;
    // First to last; 1 when a child answers non-zero (the rest are not asked), else 0.
    int QueryA(INT_PTR a, INT_PTR b) override;
    int QueryB(INT_PTR a, INT_PTR b) override;
    // Last to first.
    void Paint(MDrawContext* surface, IUINotify* notify) override;
    // First to last; 1 when a child answers non-zero, else 0.
    int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify* notify) override;
    int OnPenDown(POINT point, IUINotify* notify) override;
    int OnPenUp(POINT point, IUINotify* notify) override;
    int OnPenMove(POINT point, IUINotify* notify) override;
    // First to last; the first answer other than -1 (the rest are not asked), else -1.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override;

    // This zone's line, then each child's one level deeper.
    void Dump(CString& out, int level) override;

    // Releases every child (their owner cleared) and empties the list.
    void RemoveAllZones();
    int GetZoneCount() const { return static_cast<int>(m_zones.size()); }
    // index must be below the count.
    IDisplayZone* GetZoneAt(int index) const;

    // The children as layout items.
    int GetCount() override;
    ILayoutAble* GetItem(int index) override;

private:
    // Asks the children in order until one answers non-zero: 1 then, else 0.
    template <class Ask> int AskUntilTaken(Ask ask);
    // Asks the children in order until one answers other than -1: that answer, else -1.
    template <class Ask> LRESULT AskUntilHandled(Ask ask);

    // Indexed, not iterated: a child's handler may add or remove zones of this list.
    std::vector<zentlib::RefPtr<IDisplayZone>> m_zones;
};
