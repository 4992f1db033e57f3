#pragma once

#include "contracts/ISideBarWindows.h"
#include "ui/bar/MButtonBarWin.h"

class MQZPage;

// The bar of quick links read from a server content item, shown inside the pages that ask for one: docked
// on the left on a Pocket PC, at the top otherwise. A link opens on pen down. It can take the key focus (with
// the tab bar above it) and walk its links with the arrow keys; "ext:setsidebar:N" opens link N. Named
// "SideBar". UI thread, except that the page builder makes and fills it on a loading thread before any page
// shows it.
class MSidBarWin : public MButtonBarWin, public ISideBar
{
public:
    // Active, not tracking the pen, docked at the top.
    MSidBarWin();

    // ISideBar.
    LONG AddRef() override { return MButtonBarWin::AddRef(); }
    LONG Release() override { return MButtonBarWin::Release(); }
    // Docked on the left on a Pocket PC, else at the top.
    void SetPocketPC(bool pocketPC) override;
    bool IsActive() override { return MButtonBarWin::IsActive(); }
    void SetActive(bool active) override { MButtonBarWin::SetActive(active); }
    int GetDockSide() override { return MButtonBarWin::GetDockSide(); }
    // The links as buttons; the one whose address is the value is pressed.
    void Fill(const CDLinkList& links, const CString& value) override;

    // While active: the links' menu (0xA1F) shown under the selected link, the context menu swallowed, the
    // arrow keys walking the links and the focus between the page, this bar and the tab bar. Button sets are
    // not this bar's (-1).
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // "ext:setsidebar:N" opens link N unless it is the selected one; always -1, so others see the text too.
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override;
    // Every link framed, padded 4 x 1 across the top or bottom, 2 x 4 down a side.
    void OnButtonsChanged() override;
    void DrawBackground(MDrawContext* surface) override;
    LPCWSTR GetClassName() const override { return u"MSidBarWin"; }

private:
    LRESULT OnKey(UINT key);
    LRESULT OnKeyDockedTop(UINT key, MWindowView* tabBar, MQZPage* page);
    LRESULT OnKeyDockedLeft(UINT key, MWindowView* tabBar, MQZPage* page);
    LRESULT ShowLinkMenu();
    // Selects the link before (or after) the selected one, wrapping, and opens it.
    void StepLink(bool forward);
    // Takes (or gives back) the key focus and marks the page.
    void Focus(bool focused, MQZPage* page);
};
