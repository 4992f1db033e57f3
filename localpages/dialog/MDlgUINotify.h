#pragma once

#include "contracts/IUINotify.h"

class MDlgWin;

// The sink of a dialog window: the page it shows and its view engine. A dialog never loads, so the
// load-facing operations answer that nothing is pending; commands and texts that are not the page's own go
// to the browser view.
class MDlgUINotify : public IUINotify
{
public:
    MDlgUINotify(MDlgWin* window, IViewEngine* engine) : m_window(window), m_engine(engine) {}

    MQZPage* GetPage() override { return m_page; }
    void SetPage(MQZPage* page) override { m_page = page; }
    IViewEngine* GetViewEngine() override { return m_engine; }
    void GetClientRect(RECT*) override {}
    void Redraw(int now, int what, int bumpRevision) override;
    void GoHome() override {}
    void AddPage(zentlib::RefPtr<MQZPage>) override {}
    int SetPendingAction(ILoadBean*) override { return 0; }
    void CancelPending() override {}
    int HasPending() override { return 0; }
    int BeginWait(MPageRequest*) override { return 1; }
    void EndAction(ILoadBean*, MPageRequest*) override {}
    void PostToWindow(MPageRequest*) override {}
    // "ext:script:" texts go to the page's action; everything else through the browser view.
    LRESULT ExecuteUrl(LPCWSTR text) override;
    LRESULT SendCommand(UINT command, UINT_PTR argument) override;

private:
    MQZPage* m_page = nullptr;
    MDlgWin* m_window;
    IViewEngine* m_engine;
};
