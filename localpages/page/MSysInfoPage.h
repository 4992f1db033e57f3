#pragma once

#include "localpages/kit/MLocalPage.h"

#include <memory>

class MInitLink;
class MQZDispatcher;
class MTestDispatcherThread;

// "ext:page:sysinfo": the dispatch server in use, set by hand or reset, an assignment asked for at once, and
// a repeated assignment test on a thread of its own, which rebuilds this page only and ends with it.
class MSysInfoPage : public MLocalPage
{
public:
    // The hub's dispatcher when none is given.
    explicit MSysInfoPage(MQZDispatcher* dispatcher = nullptr);
    // Stops the test and waits for its thread.
    ~MSysInfoPage() override;

    int DoUrl(LPCWSTR text, IUINotify* notify) override;
    int DoEvent(int event, IUINotify* notify) override;
    void BuildPage(MTypeSet* typesetter) override;

    bool IsTestRunning() const { return m_thread != nullptr; }
    // The running test's link to this page, or null.
    MInitLink* GetTestLink() const { return m_link.get(); }

private:
    void ToggleTest();
    void SetDispatchServer();
    // "clearsyn", "deldis", "disnow", "setmid" and "delmid"; the other verbs only rebuild.
    void RunVerb(const CString& verb);
    void StopTest();
    CString FieldText(const WCHAR* name);
    // Every client identity value: its name and ":" in bold red, the value in blue, a line each.
    static void AddClientIdentity(MTypeSet& typesetter);

    MQZDispatcher* m_dispatcher;
    std::shared_ptr<MInitLink> m_link;
    std::unique_ptr<MTestDispatcherThread> m_thread;
};
