/*
 * Finds the window roster for callers, who need no null check: when none is registered they get a
 * shared one that reports no windows.
 */
#include "ui/IWindowRoster.h"

#include "base/ServiceSlot.h"

namespace
{

class EmptyRoster : public IWindowRoster
{
public:
    int GetCount() override { return 0; }
    int GetCurrentIndex() override { return 0; }
    CString GetWindowTitle(int) override { return CString(); }
    bool IsLoading(int) override { return false; }
    MQZPage* GetCurrentPage() override { return nullptr; }
    bool IsDialogPage() override { return false; }
};

} // namespace

IWindowRoster& GetWindowRoster()
{
    if (IWindowRoster* registered = ServiceSlot<IWindowRoster>::Get())
        return *registered;
    // Static, so the reference outlives the call.
    static EmptyRoster empty;
    return empty;
}
