#pragma once

#include "ui/bar/MButtonBarWin.h"
#include "ui/window/DisplayEngine.h"

// The download window: a browser window named "down" that holds the download manager page and the pages it
// opens. The window manager keeps it after the normal windows; the command bar shows only its "Меню" button;
// a page request from one of its pages opens in a new normal window, unless it is a server command or
// builds no page; the quick search does nothing here.
class MDownloadWin : public DisplayEngine
{
public:
    static constexpr const WCHAR* kName = u"down";

    MDownloadWin();

    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    bool IsSpecial() override { return true; }
    CString GetName() override { return kName; }
    LRESULT OnPosted(MPageRequest* request) override;
    MBtnSet* GetOwnButtonSet() override { return &m_buttons; }

private:
    MBtnSet m_buttons;
};
