#pragma once

// The shared bars as the windows' code tells and asks them: the pages shown, by title, and a bottom bar,
// command bar, tab bar and window-list state the test sets.

#include "ui/IChromeSet.h"

#include "base/ServiceSlot.h"
#include "render/page/MQZPage.h"
#include "tests/support/NarrowText.h"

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
    MWindowView* GetSearchBar() override { return nullptr; }
    IDisplayZone* GetWindowListZone() override { return nullptr; }
    LRESULT OnWindowListCommand(UINT, UINT_PTR, IUINotify*) override { return -1; }
    void SetActiveBar(MQZPage*, LPCWSTR which) override
    {
        activeBars.push_back(which ? Narrow(which) : "none");
    }

    std::vector<std::string> shown;
    std::vector<std::string> activeBars;
    MWindowView* bottomBar = nullptr;
    MWindowView* commandBar = nullptr;
    MWindowView* tabBar = nullptr;
    bool windowListVisible = false;
};

} // namespace tovix::test
