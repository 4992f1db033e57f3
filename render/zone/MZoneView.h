#pragma once

#include "render/zone/MZoneList.h"

// A zone list that docks its children to its edges: each child, in order, takes its place in the space the
// children before it left (MListLayouter), and what remains after all of them is the client rectangle, the
// view's GetRect. The base of windows, pages and view engines.
class MZoneView : public MZoneList
{
public:
    MZoneView() = default;
    ~MZoneView() override = default;

    // Nothing when the rectangle is the outer one already, no child was added since the last layout and
    // force is not set. With children: the outer rectangle becomes rect, the children dock in order and the
    // client rectangle is the space left. Without: outer and client rectangles are rect.
    void Layout(const RECT& available, bool force) override;
    // MZoneList's; the next Layout docks the children again.
    int AddZone(zentlib::RefPtr<IDisplayZone> child) override;
    // The client rectangle.
    const RECT* GetRect() override;
    LPCWSTR GetClassName() const override { return u"MZoneView"; }
    // " outer [x,y wxh]" when the outer rectangle differs from the client one.
    void DumpState(CString& out) override;

    // RemoveAllZones, then Layout over the outer rectangle again.
    void ClearZones();
    const RECT& GetOuterRect() const { return m_outerRect; }
    const RECT& GetClientRect() const { return m_clientRect; }
    bool NeedsLayout() const { return m_needsLayout != 0; }

private:
    BYTE m_needsLayout = 1;
    RECT m_outerRect = {};
    RECT m_clientRect = {};
};
