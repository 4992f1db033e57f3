#pragma once

#include "base/thread/RefPtr.h"
#include "render/zone/IDisplayZone.h"
#include "render/zone/MWindowView.h"

// The display zone that lets a bar view sit in a window's zone list or among a page's zones: the zone lays
// the bar out, paints it and offers it pen, timer, command and command-text events. A hidden bar claims no
// edge, is not painted and gets no pen events, but still gets commands and timer ticks. Without a bar every
// operation does nothing and answers 0 (-1 for commands and command texts). UI thread only.
class MWindowZone : public IDisplayZone
{
public:
    // Named "WinZone"; takes a reference of its own on the bar (which may be null).
    explicit MWindowZone(MWindowView* view);

    void GetLayoutRect(RECT* request) override;
    void Layout(const RECT& available, bool force) override;
    // The bar's screen rectangle.
    const RECT* GetRect() override;
    void Paint(MDrawContext* surface, IUINotify* notify) override;
    int OnTimer(INT_PTR id, UINT interval, INT_PTR parameter, IUINotify* notify) override;
    int OnPenDown(POINT point, IUINotify* notify) override;
    int OnPenUp(POINT point, IUINotify* notify) override;
    int OnPenMove(POINT point, IUINotify* notify) override;
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override;
    // The zone's line, then the bar's one level deeper.
    void Dump(CString& out, int level) override;
    LPCWSTR GetClassName() const override { return u"MWindowZone"; }

    MWindowView* GetView() const { return m_view.Get(); }

private:
    bool IsShown() const;

    zentlib::RefPtr<MWindowView> m_view;
};

// The same zone under another name: the shared window list sits in one.
class MWindowZoneTest : public MWindowZone
{
public:
    using MWindowZone::MWindowZone;
    LPCWSTR GetClassName() const override { return u"MWindowZoneTest"; }
};
