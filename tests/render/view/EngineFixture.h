#pragma once

// The view engines' tests: a page built by the typesetter at 240 pixels (a 240 x 320 view), shown by a view
// engine bound to a recording window sink that paints the engine onto the UI application object's screen
// when asked to repaint at once, as the window does. Pens and keys are scripted on the test clock, and the
// engine's timers (0x69 with the engine, 0x6C without) are routed to it as the application's timer callback
// routes them.

#include "render/view/MViewEngine2.h"

#include "render/page/MLinkControl.h"
#include "render/page/MRegion.h"
#include "render/typeset/MTypeSet.h"

#include "base/thread/MAppTimerTable.h"
#include "contracts/AppTimers.h"
#include "contracts/WindowCommands.h"
#include "platform/kernel/detail/Clock.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "tests/render/typeset/TypesetFixture.h"
#include "tests/support/RecordingAppTimers.h"
#include "tests/support/RecordingUINotify.h"

#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

// The window's side of an engine: what a repaint at once does, and the page's revision on request.
class EngineSink : public RecordingUINotify
{
public:
    void Redraw(int now, int what, int bumpRevision) override
    {
        RecordingUINotify::Redraw(now, what, bumpRevision);
        if (bumpRevision && GetPage())
            GetPage()->BumpRevision();
        if (now && engine)
            PaintNow();
    }

    // As the window paints: the engine bound, then painted onto the screen surface, which goes to the view.
    void PaintNow()
    {
        MUIApp& app = MUIApp::GetInstance();
        engine->Bind(this);
        engine->PaintView(app.GetScreenSurface());
        app.FlushScreen(nullptr);
        ++paints;
    }

    // The calls of one kind (their lines begin with the text).
    std::vector<std::string> CallsOf(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& call : Calls())
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    IViewEngine* engine = nullptr;
    int paints = 0;
};

// An engine is a zone: released, never deleted.
struct EngineRelease
{
    void operator()(IViewEngine* engine) const { engine->Release(); }
};
using EnginePtr = std::unique_ptr<IViewEngine, EngineRelease>;

// Steps that build a page of `count` paragraphs, each a line of text and a link to "/<number>" on a line of
// its own, about two thirds of the view wide.
inline TypesetSteps LinkParagraphs(int count)
{
    return [count](MTypeSet& t)
    {
        for (int i = 0; i < count; ++i)
        {
            CString number;
            number.Format(u"%d", i);
            t.AddText(u"Paragraph " + number + u" of the page.");
            t.AddLineBreak();
            t.AddLinkText(u"Link " + number + u" to the next page", u"http://127.0.0.1:8080/" + number, true,
                          -1);
            t.AddParagraphBreak();
        }
    };
}

// A small form: a labelled text input holding "Иван", and a link on a paragraph below it.
inline void InputAndLink(MTypeSet& t)
{
    t.AddText(u"Name:");
    t.AddLineBreak();
    t.AddEditControl(u"name", u"Иван", u"", 1, 40, false, 20);
    t.AddParagraphBreak();
    t.AddLinkText(u"A link below the input", u"http://127.0.0.1:8080/below", true, -1);
}

class EngineFixture : public TypesetFixture
{
protected:
    static constexpr const char16_t* kPageUrl = u"http://127.0.0.1:8080/page";

    void SetUp() override
    {
        TypesetFixture::SetUp();
        MUIApp& app = MUIApp::GetInstance();
        app.SetDragMode(1);
        app.SetDragMultiplier(1);
        app.SetSmoothScrolling(0);
        app.GetFindText().Empty();
        m_scopedClock = std::make_unique<kernel::ScopedClock>(m_clock);
        m_timers = std::make_unique<RecordingAppTimers>(MAppTimerTable::GetInstance());
        sink.engine = &engine();
        m_timers->Route(AppTimer::kPageAnimation,
                        [this] { return engine().OnPageTimer(AppTimer::kPageAnimation, 100, Parameter()); });
        m_timers->Route(AppTimer::kFling, [this] { return engine().OnPageTimer(AppTimer::kFling, 10, 0); });
    }

    void TearDown() override
    {
        ITimer* table = ITimer::GetManager();
        if (table)
        {
            table->KillTimer(AppTimer::kPageAnimation);
            table->KillTimer(AppTimer::kFling);
        }
        MUIApp& app = MUIApp::GetInstance();
        app.StartSlide(0);
        if (ITimer* running = ITimer::GetManager())
            running->KillTimer(AppTimer::kPageSlide);
        app.SetDragOffsetY(0);
        sink.engine = nullptr;
        m_timers.reset();
        m_page.reset();
        m_engine.reset();
        m_scopedClock.reset();
        TypesetFixture::TearDown();
    }

    // The engine under test, made on first use (after the test clock is in place).
    virtual IViewEngine& engine()
    {
        if (!m_engine)
            m_engine.reset(new MViewEngine2());
        return *m_engine;
    }
    MViewEngine2& normal() { return static_cast<MViewEngine2&>(engine()); }

    // Shows the page built by the steps (from the page address unless the steps set another), laid out in
    // the whole view and painted once.
    MQZPage& Show(const TypesetSteps& steps, const CString& url = kPageUrl)
    {
        m_page = Build(240, steps);
        m_page->GetRequest().url = url;
        return Show(*m_page);
    }
    MQZPage& Show(MQZPage& page)
    {
        sink.SetPage(&page);
        engine().Bind(&sink);
        engine().Layout(RECT{0, 0, 240, 320}, true);
        sink.PaintNow();
        return page;
    }
    MQZPage& page() { return *sink.GetPage(); }

    // Pen and keys as the window hands them on, each after `after` milliseconds on the test clock; the
    // answers are the engine's.
    int Down(int x, int y, DWORD after = 0)
    {
        Wait(after);
        engine().Bind(&sink);
        return engine().OnPagePenDown(POINT{x, y}, 0);
    }
    int Move(int x, int y, DWORD after = 10)
    {
        Wait(after);
        engine().Bind(&sink);
        return engine().OnPagePenMove(POINT{x, y});
    }
    int Up(int x, int y, DWORD after = 10)
    {
        Wait(after);
        engine().Bind(&sink);
        return engine().OnPagePenUp(POINT{x, y});
    }
    // A stroke from one point to another in `steps` moves `every` milliseconds apart, lifted at its end.
    void Stroke(POINT from, POINT to, int steps, DWORD every)
    {
        Down(from.x, from.y);
        for (int i = 1; i <= steps; ++i)
            Move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, every);
        Up(to.x, to.y, every);
    }
    int Key(int virtualKey)
    {
        engine().Bind(&sink);
        return engine().OnPageKey(virtualKey);
    }
    LRESULT Command(UINT command, UINT_PTR argument = 0)
    {
        engine().Bind(&sink);
        return engine().OnPageCommand(command, argument);
    }
    // Moves the test clock on and runs what came due (timers, posted messages).
    void Wait(DWORD milliseconds)
    {
        if (milliseconds)
            m_clock.Advance(milliseconds);
        Pump();
    }
    // Ticks of the fling timer until it ends (at most `limit`); answers how many ran.
    int RunFling(int limit = 2000)
    {
        int ticks = 0;
        for (const int before = m_timers->CountTicks(AppTimer::kFling); ticks < limit; ++ticks)
        {
            Wait(10);
            if (m_timers->CountTicks(AppTimer::kFling) - before == ticks)
                break; // no tick came: the timer ended
        }
        return ticks;
    }
    int Ticks(INT_PTR id) const { return m_timers->CountTicks(id); }
    // The newest tick of the timer (id 0 when none came).
    RecordingAppTimers::Tick LastTick(INT_PTR id) const
    {
        const auto& ticks = m_timers->Ticks();
        for (auto tick = ticks.rbegin(); tick != ticks.rend(); ++tick)
            if (tick->id == id)
                return *tick;
        return RecordingAppTimers::Tick{0, 0, 0};
    }
    INT_PTR Parameter() { return reinterpret_cast<INT_PTR>(&engine()); }

    // The first region of each link on the page, in document order.
    std::vector<int> Links()
    {
        std::vector<int> found;
        const MControl* last = nullptr;
        for (int i = 0; i < page().GetRegionCount(); ++i)
        {
            const MControl* control = page().GetRegion(i)->GetActiveControl();
            if (control && control->GetKind() == MControl::kLink && control != last)
                found.push_back(i);
            if (control)
                last = control;
        }
        return found;
    }
    // The region's centre in view coordinates, at the page's scroll.
    POINT CentreOf(int index)
    {
        const RECT box = page().GetRegion(index)->GetRect();
        POINT shown;
        page().PageToScreen(shown, POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
        return shown;
    }

    EngineSink sink;

private:
    kernel::TestClock m_clock{1000};
    std::unique_ptr<kernel::ScopedClock> m_scopedClock;
    std::unique_ptr<RecordingAppTimers> m_timers;
    EnginePtr m_engine;
    PagePtr m_page;
};

} // namespace tovix::test
