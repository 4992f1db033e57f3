#include "ui/chrome/IWindowRoster.h"

#include "ui/window/DisplayEngine.h"
#include "ui/window/MWinManager.h"

#include "base/thread/ServiceSlot.h"

namespace
{

// The windows of the window manager.
class WinManagerRoster : public IWindowRoster
{
public:
    int GetCount() override { return Manager().GetCount(); }
    int GetCurrentIndex() override { return Manager().GetCurrentIndex(); }
    CString GetWindowTitle(int index) override { return Manager().GetWindowTitle(index); }
    bool IsLoading(int index) override
    {
        DisplayEngine* window = Manager().GetWindowAt(index);
        return window && window->GetNotify() && window->GetNotify()->HasPending() != 0;
    }
    MQZPage* GetCurrentPage() override
    {
        DisplayEngine* window = Manager().GetWindowAt(Manager().GetCurrentIndex());
        return window ? window->GetPage() : nullptr;
    }
    // NOTE: a dialog page is a window of its own over the view, never a browser window's page, so no page
    // counts as one.
    bool IsDialogPage() override { return false; }

private:
    static MWinManager& Manager() { return MWinManager::GetInstance(); }
};

} // namespace

IWindowRoster& GetWindowRoster()
{
    if (IWindowRoster* registered = ServiceSlot<IWindowRoster>::Get())
        return *registered;
    static WinManagerRoster manager;
    return manager;
}
