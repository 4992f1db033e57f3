#pragma once

// The window's side of the view engines' benchmarks: a sink whose repaints at once paint the engine onto a
// surface.

#include "render/view/IViewEngine.h"

#include "render/page/MQZPage.h"

#include "contracts/IUINotify.h"
#include "render/gfx/MDrawContext.h"

namespace tovix::bench
{

// A repaint at once paints the engine onto the frame's surface.
class FrameSink : public IUINotify
{
public:
    FrameSink(MQZPage* page, IViewEngine* engine, MDrawContext* surface)
        : m_page(page), m_engine(engine), m_surface(surface)
    {
    }

    MQZPage* GetPage() override { return m_page; }
    void SetPage(MQZPage* page) override { m_page = page; }
    IViewEngine* GetViewEngine() override { return m_engine; }
    void GetClientRect(RECT* out) override { *out = m_surface->GetBounds(); }
    void Redraw(int now, int what, int bumpRevision) override
    {
        if (now)
            m_engine->PaintView(m_surface);
    }
    void GoHome() override {}
    void AddPage(zentlib::RefPtr<MQZPage>) override {}
    int SetPendingAction(ILoadBean*) override { return 1; }
    void CancelPending() override {}
    int HasPending() override { return 0; }
    int BeginWait(MPageRequest*) override { return 1; }
    void EndAction(ILoadBean*, MPageRequest*) override {}
    void PostToWindow(MPageRequest*) override {}
    LRESULT ExecuteUrl(LPCWSTR) override { return 1; }
    LRESULT SendCommand(UINT, UINT_PTR) override { return -1; }

private:
    MQZPage* m_page;
    IViewEngine* m_engine;
    MDrawContext* m_surface;
};

} // namespace tovix::bench
