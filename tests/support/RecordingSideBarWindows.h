#pragma once

// The window toolkit as the page directives see it, for tests: side bars that record how they were made and
// filled and count their references (kept to be looked at until the toolkit goes and their last reference
// is released), zones that take a strip at the left (the bar) or at the top (a page scroll bar), and a tab
// bar the test switches on. It registers itself while it exists. Header only: the test programs that use it
// link the zones through the libraries they test.

#include "contracts/ISideBarWindows.h"

#include "base/thread/RefPtr.h"
#include "net/services/CDLinkList.h"
#include "render/zone/IDisplayZone.h"
#include "tests/support/Utf8Text.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

class RecordedSideBar final : public ISideBar
{
public:
    explicit RecordedSideBar(int dockSide) : m_dockSide(dockSide) {}

    LONG AddRef() override { return ++m_references; }
    LONG Release() override
    {
        const LONG left = --m_references;
        if (left == 0)
            released = true;
        if (left == 0 && orphaned)
            delete this;
        return left;
    }
    void SetPocketPC(bool on) override { pocketPC = on; }
    bool IsActive() override { return active; }
    void SetActive(bool on) override { active = on; }
    int GetDockSide() override { return m_dockSide; }
    void Fill(const CDLinkList& links, const CString& text) override
    {
        fills++;
        value = Utf8(text);
        for (int index = 0; index < links.GetCount(); ++index)
            linkTexts.push_back(Utf8(links.GetAt(index).firstText));
    }
    LONG References() const { return m_references; }

    bool pocketPC = false;
    std::atomic<bool> active{false};
    std::atomic<bool> released{false};
    // The toolkit went while the bar had references: its last release deletes it.
    std::atomic<bool> orphaned{false};
    int fills = 0;
    std::string value;
    std::vector<std::string> linkTexts;

private:
    std::atomic<LONG> m_references{1};
    int m_dockSide;
};

// A zone docked at an edge with a strip of its own: the side bar's (its name "SideBarZone") or a page scroll
// bar's ("ViewScroll").
class StripZone : public IDisplayZone
{
public:
    StripZone(LPCWSTR name, int side, RecordedSideBar* bar)
        : m_name(name), m_side(side), m_bar(zentlib::RefPtr<RecordedSideBar>::AddRef(bar))
    {
    }
    void GetLayoutRect(RECT* request) override
    {
        *request = m_side == 0 ? RECT{-1, m_rect.bottom - 1, -1, -1} : RECT{m_rect.right - 1, -1, -1, -1};
    }
    void Layout(const RECT& available, bool) override
    {
        m_rect = available;
        if (m_side == 0)
            m_rect.bottom = available.top + 10;
        else
            m_rect.right = available.left + 30;
    }
    const RECT* GetRect() override { return &m_rect; }
    void Paint(MDrawContext*, IUINotify*) override {}
    LPCWSTR GetClassName() const override { return m_name; }

private:
    LPCWSTR m_name;
    int m_side;
    zentlib::RefPtr<RecordedSideBar> m_bar;
    RECT m_rect = {};
};

class RecordingSideBarWindows : public ISideBarWindows
{
public:
    RecordingSideBarWindows() { ServiceSlot<ISideBarWindows>::Set(this); }
    ~RecordingSideBarWindows() override
    {
        ServiceSlot<ISideBarWindows>::Set(nullptr);
        for (RecordedSideBar* bar : m_bars)
            if (bar->References() == 0)
                delete bar;
            else
                bar->orphaned = true;
    }
    RecordingSideBarWindows(const RecordingSideBarWindows&) = delete;
    RecordingSideBarWindows& operator=(const RecordingSideBarWindows&) = delete;

    zentlib::RefPtr<ISideBar> CreateSideBar() override
    {
        std::lock_guard guard(m_lock);
        m_bars.push_back(new RecordedSideBar(dockSide));
        return zentlib::RefPtr<ISideBar>::Adopt(m_bars.back());
    }
    zentlib::RefPtr<IDisplayZone> CreateWindowZone(ISideBar* bar) override
    {
        return zentlib::MakeRef<StripZone>(u"SideBarZone", 1, static_cast<RecordedSideBar*>(bar));
    }
    zentlib::RefPtr<IDisplayZone> CreateViewScroll(int side) override
    {
        return zentlib::MakeRef<StripZone>(u"ViewScroll", 0, nullptr);
    }
    bool IsTabBarActive() override { return tabBarActive; }

    // The bars made so far, oldest first (they stay until the toolkit goes, to be looked at).
    std::vector<RecordedSideBar*> Bars()
    {
        std::lock_guard guard(m_lock);
        return m_bars;
    }

    int dockSide = 1;
    bool tabBarActive = false;

private:
    std::mutex m_lock;
    std::vector<RecordedSideBar*> m_bars;
};

} // namespace tovix::test
