#pragma once

// Small zones, bars and buttons for the zone tests: each does only what the tests look at, and writes what it
// is asked into a shared journal ("page:PenDown"), so a test sees the order in which a tree asked its parts.

#include "render/zone/IDisplayZone.h"
#include "render/zone/MFullVerLayouter.h"
#include "render/zone/MMidLayoutOuter.h"
#include "render/zone/MWindowView.h"
#include "render/zone/MZoneView.h"
#include "render/zone/ZoneDump.h"

#include "render/gfx/MBrush.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MPen.h"
#include "tests/support/NarrowText.h"

#include "platform/gdi/Rects.h"

#include <memory>
#include <string>
#include <vector>

namespace tovix::test
{

using Journal = std::vector<std::string>;

// A rectangle as the dumps show it: "[x,y wxh]".
inline std::string RectText(const RECT& rect)
{
    CString text;
    AppendDumpRect(text, rect, false);
    return Narrow(text);
}

// A plain zone: it takes the whole space it is given (or keeps a fixed rectangle), claims no edge, fills its
// rectangle with its colour, and answers pen, timer and query events with `takes`, commands and command texts
// with `handles`.
class RecordingZone : public IDisplayZone
{
public:
    RecordingZone(const char16_t* name, Journal* journal, DWORD colour = 0xFFFFFF) : m_journal(journal)
    {
        SetName(name);
        m_brush.SetColor(colour);
    }
    ~RecordingZone() override { Note("deleted"); }

    // Keeps this rectangle whatever it is given.
    void Fix(const RECT& rect)
    {
        m_rect = rect;
        m_fixed = true;
    }

    void Layout(const RECT& available, bool force) override
    {
        Note(force ? "Layout forced" : "Layout");
        if (!m_fixed)
            m_rect = available;
    }
    const RECT* GetRect() override { return &m_rect; }
    void Paint(MDrawContext* surface, IUINotify*) override
    {
        Note("Paint");
        surface->FillRect(m_rect, &m_brush);
    }
    int QueryA(INT_PTR, INT_PTR) override { return Answer("QueryA", takes); }
    int QueryB(INT_PTR, INT_PTR) override { return Answer("QueryB", takes); }
    int OnTimer(INT_PTR, UINT, INT_PTR, IUINotify*) override { return Answer("OnTimer", takes); }
    int OnPenDown(POINT point, IUINotify* notify) override
    {
        return Answer("PenDown", takes < 0 ? IDisplayZone::OnPenDown(point, notify) : takes);
    }
    int OnPenUp(POINT, IUINotify*) override { return Answer("PenUp", takes); }
    int OnPenMove(POINT, IUINotify*) override { return Answer("PenMove", takes); }
    LRESULT OnCommand(UINT command, UINT_PTR, IUINotify*) override
    {
        return static_cast<LRESULT>(Answer("Command " + std::to_string(command), handles));
    }
    LRESULT OnUrl(LPCWSTR text, IUINotify*) override
    {
        return static_cast<LRESULT>(Answer("Url " + Narrow(CString(text)), handles));
    }
    LPCWSTR GetClassName() const override { return u"RecordingZone"; }

    // -1: the plain zone's pen-down (taken inside the rectangle).
    int takes = -1;
    int handles = -1;

private:
    void Note(const std::string& what)
    {
        if (m_journal)
            m_journal->push_back(Narrow(GetName()) + ":" + what);
    }
    int Answer(const std::string& what, int answer)
    {
        Note(what);
        return answer;
    }

    Journal* m_journal;
    RECT m_rect = {};
    bool m_fixed = false;
    MBrush m_brush;
};

// A bar button: a preferred size and the rectangle it was given.
class TestButton : public ILayoutAble
{
public:
    TestButton(int width, int height) : m_size{width, height} {}

    void SetRect(const RECT& rect) override { m_rect = rect; }
    void GetSize(SIZE* size) override { *size = m_size; }
    const RECT& GetRect() const { return m_rect; }

private:
    SIZE m_size;
    RECT m_rect = {};
};

// A bar as the window toolkit builds them: docked at an edge with a thickness, its buttons laid out along it
// (a row stretched to at most a fifth of the width each when it lies across, a column when it stands, rows
// of full width when it floats), its content a fill of its colour with a frame round each button.
class TestBar : public MWindowView, public ILayoutAbleList
{
public:
    TestBar(const char16_t* name, int side, int thickness, DWORD colour, Journal* journal = nullptr)
        : m_thickness(thickness), m_journal(journal)
    {
        SetName(name);
        SetDockSide(side);
        m_brush.SetColor(colour);
        m_pen.reset(MPen::Create(0x000000));
    }

    void AddButton(int width, int height) { m_buttons.emplace_back(width, height); }
    const TestButton& Button(int index) const { return m_buttons[static_cast<size_t>(index)]; }

    // Takes the strip of its thickness at its edge of the space (all of it when it floats).
    void Layout(const RECT& available, bool) override
    {
        given = available;
        RECT strip = available;
        switch (GetDockSide())
        {
        case kDockTop:
            strip.bottom = strip.top + m_thickness;
            break;
        case kDockBottom:
            strip.top = strip.bottom - m_thickness;
            break;
        case kDockLeft:
            strip.right = strip.left + m_thickness;
            break;
        case kDockRight:
            strip.left = strip.right - m_thickness;
            break;
        default:
            break;
        }
        SetRect(strip);
    }
    // A floating bar is a scrolling list: its content is as tall as its rows.
    void SetClientRect(const RECT& rect) override
    {
        MWindowView::SetClientRect(rect);
        if (GetDockSide() != kDockNone)
            return;
        int height = 0;
        for (TestButton& button : m_buttons)
        {
            SIZE size;
            button.GetSize(&size);
            height += size.cy;
        }
        if (height > rect.bottom - rect.top)
            SetContentRect({0, 0, rect.right - rect.left, height});
    }
    void LayoutContent(const RECT& content) override
    {
        ++layouts;
        const int side = GetDockSide();
        if (side == kDockNone)
        {
            MFullVerLayouter(this).Layout(content);
            return;
        }
        MMidLayoutOuter layouter(this);
        if (side == kDockTop || side == kDockBottom)
        {
            layouter.SetMode(MMidLayoutOuter::kStretch);
            layouter.SetMargin(2);
            layouter.SetLimit((content.right - content.left) / 5);
        }
        else
        {
            layouter.SetMode(MMidLayoutOuter::kColumn);
        }
        layouter.Layout(content);
    }
    void DrawContent(MDrawContext* surface) override
    {
        ++draws;
        surface->FillRect(GetClientRect(), &m_brush);
        surface->SelectPen(m_pen.get());
        for (const TestButton& button : m_buttons)
            surface->DrawFrame(button.GetRect(), 0);
        surface->SelectPen(nullptr);
    }
    int OnPenDown(POINT point, IUINotify* notify) override
    {
        const int taken = MWindowView::OnPenDown(point, notify);
        if (taken && m_journal)
            m_journal->push_back(Narrow(GetName()) + ":PenDown");
        return taken;
    }
    void Dump(CString& out, int level) override
    {
        MWindowView::Dump(out, level);
        for (const TestButton& button : m_buttons)
        {
            BeginDumpLine(out, level + 1, u"TestButton", button.GetRect());
            out += u'\n';
        }
    }
    LPCWSTR GetClassName() const override { return u"TestBar"; }

    int GetCount() override { return static_cast<int>(m_buttons.size()); }
    ILayoutAble* GetItem(int index) override { return &m_buttons[static_cast<size_t>(index)]; }

    DWORD GetColour() const { return m_brush.GetColor(); }

    int layouts = 0;
    int draws = 0;
    RECT given = {}; // the space of the last Layout

private:
    int m_thickness;
    Journal* m_journal;
    MBrush m_brush;
    std::unique_ptr<MPen> m_pen;
    std::vector<TestButton> m_buttons;
};

// A bar shown among zones, as the window toolkit's adapter does it: a hidden bar claims no edge, is not laid
// out, painted or given the pen; commands reach it either way. It holds a reference to its bar.
class BarZone : public IDisplayZone
{
public:
    explicit BarZone(TestBar* bar) : m_bar(bar) { SetName(bar->GetName()); }
    ~BarZone() override { m_bar->Release(); }

    void GetLayoutRect(RECT* request) override
    {
        if (m_bar->IsVisible())
            m_bar->GetLayoutRect(request);
        else
            IDisplayZone::GetLayoutRect(request);
    }
    void Layout(const RECT& available, bool force) override
    {
        if (m_bar->IsVisible())
            m_bar->Layout(available, force);
    }
    const RECT* GetRect() override { return &m_bar->GetScreenRect(); }
    void Paint(MDrawContext* surface, IUINotify* notify) override
    {
        if (m_bar->IsVisible())
            m_bar->Paint(surface, notify);
    }
    int OnPenDown(POINT point, IUINotify* notify) override
    {
        return m_bar->IsVisible() ? m_bar->OnPenDown(point, notify) : 0;
    }
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override
    {
        return m_bar->OnCommand(command, argument, notify);
    }
    void Dump(CString& out, int level) override { m_bar->Dump(out, level); }
    LPCWSTR GetClassName() const override { return u"BarZone"; }

    TestBar* Bar() const { return m_bar; }

private:
    TestBar* m_bar;
};

// A browser window's zones: a tab bar and a search bar (hidden) at the top, the command bar at the bottom, a
// side bar at the left, then the view engine with its scroll strip at the right and the page in the rest.
// The status zone, added first, floats over the bottom of the page.
struct TestWindow
{
    explicit TestWindow(Journal* journal)
    {
        window.SetName(u"window");
        status = new RecordingZone(u"status", journal, 0xFFFF80);
        window.AddZone(zentlib::AdoptRef(status));
        tabs = AddBar(journal, u"tabs", MWindowView::kDockTop, 26, 3, 40, 20, 0x4060A0);
        search = AddBar(journal, u"search", MWindowView::kDockTop, 24, 1, -1, 20, 0xA0A0A0);
        search->SetVisible(false);
        commands = AddBar(journal, u"commands", MWindowView::kDockBottom, 26, 5, 24, 22, 0x606060);
        side = AddBar(journal, u"side", MWindowView::kDockLeft, 36, 3, 32, 32, 0x80A060);
        engine = new MZoneView;
        engine->SetName(u"engine");
        scroll = new TestBar(u"scroll", MWindowView::kDockRight, 15, 0xC0C0C0, journal);
        scroll->AddButton(15, 15);
        scroll->AddButton(15, 40);
        engine->AddZone(zentlib::MakeRef<BarZone>(scroll));
        page = new RecordingZone(u"page", journal, 0xF0F0FF);
        engine->AddZone(zentlib::AdoptRef(page));
        window.AddZone(zentlib::AdoptRef(engine));
    }

    TestBar* AddBar(Journal* journal, const char16_t* name, int dock, int thickness, int buttons, int width,
                    int height, DWORD colour)
    {
        auto* bar = new TestBar(name, dock, thickness, colour, journal);
        for (int i = 0; i < buttons; ++i)
            bar->AddButton(width, height);
        window.AddZone(zentlib::MakeRef<BarZone>(bar));
        return bar;
    }

    // Lays the window out over (0, 0, width, height); the status zone (unless it was taken out and status
    // set to null) then floats over the page's last 16 rows. Answers the zone dump.
    CString LayOut(int width, int height, bool force = false)
    {
        window.Layout({0, 0, width, height}, force);
        const RECT& client = *page->GetRect();
        if (status)
            status->Fix({client.left, client.bottom - 16, client.right, client.bottom});
        return window.DumpZones();
    }

    MZoneView window;
    RecordingZone* status = nullptr;
    TestBar* tabs = nullptr;
    TestBar* search = nullptr;
    TestBar* commands = nullptr;
    TestBar* side = nullptr;
    MZoneView* engine = nullptr;
    TestBar* scroll = nullptr;
    RecordingZone* page = nullptr;
};

} // namespace tovix::test
