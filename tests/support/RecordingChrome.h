#pragma once

// The shared bars as the windows' code tells and asks them: the pages shown, by title, the side-bar focus
// changes, and the bars, window-list zone, window-list state and window-list command hook the test sets. It
// registers itself while it exists. Header only: the test programs that use it link the browser windows
// through the libraries they test.

#include "ui/window/IChromeSet.h"

#include "base/thread/ServiceSlot.h"
#include "render/page/MQZPage.h"
#include "tests/support/NarrowText.h"

#include <functional>
#include <string>
#include <vector>

namespace tovix::test
{

class RecordingChrome : public IChromeSet
{
public:
    RecordingChrome() { ServiceSlot<IChromeSet>::Set(this); }
    ~RecordingChrome() override { ServiceSlot<IChromeSet>::Set(nullptr); }
    void OnPageShown(MQZPage* page) override { shown.push_back(Narrow(page->GetTitle())); }
    void RefreshBars() override {}
    MWindowView* GetBottomBar() override { return bottomBar; }
    bool IsWindowListVisible() override { return windowListVisible; }
    MWindowView* GetCommandBar() override { return commandBar; }
    MWindowView* GetTabBar() override { return tabBar; }
    MWindowView* GetSearchBar() override { return searchBar; }
    IDisplayZone* GetWindowListZone() override { return windowListZone; }
    LRESULT OnWindowListCommand(UINT command, UINT_PTR argument, IUINotify*) override
    {
        return windowListCommand(command, argument);
    }
    void SetActiveBar(MQZPage*, LPCWSTR which) override
    {
        activeBars.push_back(which ? Narrow(which) : "none");
    }

    void GetPageRect(RECT* out) override { *out = pageRect; }

    std::vector<std::string> shown;
    RECT pageRect = {};
    std::vector<std::string> activeBars;
    MWindowView* bottomBar = nullptr;
    bool windowListVisible = false;
    // Not owned; they must outlive the windows made while they are set.
    MWindowView* commandBar = nullptr;
    MWindowView* tabBar = nullptr;
    MWindowView* searchBar = nullptr;
    IDisplayZone* windowListZone = nullptr;
    std::function<LRESULT(UINT, UINT_PTR)> windowListCommand = [](UINT, UINT_PTR) { return LRESULT{-1}; };
};

} // namespace tovix::test
