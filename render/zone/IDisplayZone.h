#pragma once

#include "render/zone/ILayoutAble.h"

#include "contracts/CommandArgument.h"
#include "base/thread/MRefData.h"
#include "base/thread/RefPtr.h"
#include "platform/mfc/CString.h"

class IUINotify;
class MDrawContext;

// Everything drawn inside the main view is a tree of display zones: a window holds its view engine, its bars
// and its status strip, a view engine its scroll bars, and a page is a zone itself. A zone has a rectangle, a
// name and an owner, paints itself and is offered pen, timer, command and command-text events; an event it
// takes ends the search of its list. Reference counted: released, never deleted (a new zone holds the one
// reference of its creator). UI thread only.
//
// Answers: pen, timer and query handlers answer non-zero when they took the event; command and command-text
// handlers answer -1 when the event is not theirs. Keys arrive as commands 0xA05 (key down) and 0xA04 (soft
// key released) with the virtual key as argument.
class IDisplayZone : public ILayoutAble, public zentlib::MRefData
{
public:
    static constexpr UINT kKeyDown = 0xA05;
    static constexpr UINT kKeyUp = 0xA04;

    IDisplayZone() = default;
    ~IDisplayZone() override = default;

    // Zones that hold others (MZoneList) take and give back children; here 0 and null.
    virtual int AddZone(zentlib::RefPtr<IDisplayZone> child);
    virtual zentlib::RefPtr<IDisplayZone> RemoveZone(IDisplayZone* child);
    // Asks the owner to remove this zone and answers its answer (the list's reference); null without an
    // owner.
    virtual zentlib::RefPtr<IDisplayZone> Detach();
    virtual IDisplayZone* GetOwner();
    virtual void SetOwner(IDisplayZone* owner);
    // A child by its exact name; here null.
    virtual IDisplayZone* FindZone(LPCWSTR name);
    // Two yes-or-no questions that only zone lists pass on; here 0.
    virtual int QueryA(INT_PTR a, INT_PTR b);
    virtual int QueryB(INT_PTR a, INT_PTR b);
    // The zone's rectangle in view coordinates.
    virtual const RECT* GetRect() = 0;
    // notify: the window's sink.
    virtual void Paint(MDrawContext* surface, IUINotify* notify) = 0;
    virtual int QueryC();
    // A tick of the program's timer table (id, its interval, its parameter); here 0, not taken.
    virtual int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify* notify);
    // Here ContainsPoint: a plain zone swallows the pen inside its rectangle.
    virtual int OnPenDown(POINT point, IUINotify* notify);
    virtual int OnPenUp(POINT point, IUINotify* notify);
    virtual int OnPenMove(POINT point, IUINotify* notify);
    // Here -1.
    virtual LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify);
    virtual LRESULT OnUrl(LPCWSTR text, IUINotify* notify);

    // The zone dump: this zone's line ("<class> [x,y wxh]", the name quoted when there is one, then
    // DumpState) and, for a zone that holds others, theirs below it, two spaces deeper a level.
    virtual void Dump(CString& out, int level);
    // What the zone's dump line shows after its rectangle and name, each item after a blank; here nothing.
    virtual void DumpState(CString& out);
    // The class name the dump shows.
    virtual LPCWSTR GetClassName() const = 0;
    // Dump from level 0.
    CString DumpZones();

    // True when the point lies in GetRect() (the right column and bottom row are outside).
    bool ContainsPoint(POINT point);
    const CString& GetName() const { return m_name; }
    // Null sets the empty name.
    void SetName(LPCWSTR name) { m_name = name; }

private:
    CString m_name;
    IDisplayZone* m_owner = nullptr;
};

// The virtual key.
Carries<UINT> CommandArgument(CommandNumber<IDisplayZone::kKeyDown>);
Carries<UINT> CommandArgument(CommandNumber<IDisplayZone::kKeyUp>);
