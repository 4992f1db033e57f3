#include "render/gfx/MUIApp.h"

#include "render/gfx/MDrawContext.h"
#include "render/gfx/MFont.h"

#include "device/DeviceInfo.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"
#include "ui/interfaces/AppTimers.h"
#include "ui/interfaces/IUINotify.h"
#include "ui/interfaces/WindowCommands.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr UINT kSlideInterval = 10;
constexpr int kHiResDpi = 100;
constexpr int kHiResStripWidth = 27;
constexpr int kStripWidth = 15;
const WCHAR kMenuSample = u'М';

bool IsSmartphone(int platformKind)
{
    return platformKind == 3 || platformKind == 4;
}

// The height GDI reports for "М" in the default font of a fresh memory DC.
int MenuHeight()
{
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size = {};
    GetTextExtentPoint32W(dc, &kMenuSample, 1, &size);
    DeleteDC(dc);
    return size.cy;
}

} // namespace

MUIApp& MUIApp::GetInstance()
{
    static MUIApp* const app = new MUIApp;
    return *app;
}

MUIApp::MUIApp()
{
    HDC screen = ::GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    m_screenMode =
        DecideScreenMode(GetScreenWidth(), GetScreenHeight(), dpi, IsSmartphone(GetPlatformKind()), m_hiRes);
    SetScrollStripWidth(false);
}

MUIApp::~MUIApp()
{
    m_screenSurface.reset();
    m_secondSurface.reset();
    if (m_memoryDC)
        DeleteDC(m_memoryDC);
}

int MUIApp::DecideScreenMode(int width, int height, int dpi, bool smartphone, bool& hiRes)
{
    hiRes = false;
    int mode;
    if ((width == 320 && height == 480) || (width == 480 && height == 320))
        mode = 3;
    else if (width < 180)
        mode = 2;
    else if (width < 322)
        mode = 0;
    else
        mode = 1;
    if (!smartphone && (mode == 0 || mode == 1))
    {
        if (dpi < kHiResDpi)
            mode = 0;
        else
            hiRes = true;
    }
    return mode;
}

void MUIApp::SetView(HWND view)
{
    m_view = view;
    m_windowDC = nullptr;
    SetOwner(view);
    if (IsViewThread())
        ArmPostedTimers();
}

int MUIApp::GetScreenWidth()
{
    return GetSystemMetrics(SM_CXSCREEN);
}

int MUIApp::GetScreenHeight()
{
    return GetSystemMetrics(SM_CYSCREEN);
}

void MUIApp::SetViewSize(int width, int height)
{
    m_viewWidth = width;
    m_viewHeight = height;
    m_slideOffset = 0;
    m_dragOffset = 0;
}

HDC MUIApp::GetMemoryDC()
{
    if (!m_memoryDC)
        m_memoryDC = CreateCompatibleDC(nullptr);
    return m_memoryDC;
}

HDC MUIApp::GetWindowDC()
{
    if (!m_windowDC)
        m_windowDC = ::GetDC(m_view);
    return m_windowDC;
}

MDrawContext* MUIApp::SurfaceOfViewSize(std::unique_ptr<MDrawContext>& surface)
{
    const RECT& bounds = surface ? surface->GetBounds() : RECT{};
    if (!surface || bounds.left != 0 || bounds.top != 0 || bounds.right != m_viewWidth ||
        bounds.bottom != m_viewHeight)
    {
        surface.reset();
        surface = std::make_unique<MDrawContext>(RECT{0, 0, m_viewWidth, m_viewHeight});
    }
    return surface.get();
}

MDrawContext* MUIApp::GetScreenSurface()
{
    return SurfaceOfViewSize(m_screenSurface);
}

MDrawContext* MUIApp::GetSecondSurface()
{
    return SurfaceOfViewSize(m_secondSurface);
}

void MUIApp::FlushScreen(const RECT* rect)
{
    m_dragOffset = 0;
    MDrawContext* screen = GetScreenSurface();
    if (m_slideOffset == 0)
    {
        screen->CopyTo(GetWindowDC(), rect);
        return;
    }
    MDrawContext::BlitSlide(GetWindowDC(), *screen, *GetSecondSurface(), m_slideArea, m_slideOffset);
}

void MUIApp::PlayPageTransition(const RECT* rect, int effect, int duration)
{
    m_windowDC = ::GetDC(m_view);
    MDrawContext* screen = GetScreenSurface();
    if (effect >= 0)
        screen->PlayPushTransition(m_windowDC, effect, duration, rect);
    else
        screen->PlayWipeTransition(m_windowDC, -effect, duration, rect);
}

int MUIApp::SetScrollStripWidth(bool hidden)
{
    const int platformKind = GetPlatformKind();
    m_scrollBarsHidden = hidden;
    if (IsSmartphone(platformKind))
        m_scrollStripWidth = 0;
    else
        m_scrollStripWidth = m_hiRes ? kHiResStripWidth : kStripWidth;
    return platformKind;
}

int MUIApp::GetLayoutWidth() const
{
    const int width = m_viewWidth;
    return m_scrollBarsHidden ? width : width - m_scrollStripWidth;
}

int MUIApp::GetNormalFontHeight() const
{
    return m_normalFont ? m_normalFont->GetHeight() : 0;
}

void MUIApp::SetPageFont(MFont* font)
{
    m_pageFont = font;
    m_pageFontHeight = font ? font->GetHeight() : 0;
}

void MUIApp::SetupFonts()
{
    const int menu = MenuHeight();
    const bool smartphone = IsSmartphone(GetPlatformKind());
    struct Sizes
    {
        int normal;
        int small;
        bool bold;
        int menu;
    };
    Sizes sizes;
    switch (m_screenMode)
    {
    case 1:
        sizes = {28, 20, true, menu};
        break;
    case 2:
        sizes = {14, 13, false, menu - 1};
        break;
    case 3:
        sizes = {20, 16, true, menu};
        break;
    default:
        sizes = {14, 13, true, smartphone ? menu - 1 : menu};
        break;
    }
    m_normalFont = MFont::Get(sizes.normal, 0);
    m_smallFont = MFont::Get(sizes.small, 0);
    m_boldFont = MFont::Get(sizes.normal, sizes.bold ? MFont::kBold : 0);
    m_menuFont = MFont::Get(sizes.menu, 0);
}

void MUIApp::StartSlide(int offset)
{
    const int change = std::abs(offset) - std::abs(m_slideOffset);
    if (change != 0)
        m_slideDirection = change;
    if (offset != 0)
        SetTimer(AppTimer::kPageSlide, kSlideInterval, 0);
    m_slideOffset = offset;
}

int MUIApp::StepOffset(int offset, int step, int edge, UINT endCommand)
{
    const int sign = offset > 0 ? 1 : -1;
    int magnitude = std::abs(offset);
    if (m_slideDirection <= 0)
        return sign * std::max(magnitude - step, 0);
    magnitude += step;
    if (magnitude > edge)
    {
        magnitude = edge;
        PostCommand(endCommand, 0);
    }
    return sign * magnitude;
}

int MUIApp::StepSlideAnimation()
{
    if (m_slideOffset == 0 && m_dragOffset == 0)
        return 0;
    const int step = m_viewWidth / 10;
    const int edge = m_slideArea.right - m_slideArea.left;
    if (m_slideOffset > 0)
        m_slideOffset = StepOffset(m_slideOffset, step, edge, WindowCommand::kSlideEndLeft);
    else if (m_slideOffset < 0)
        m_slideOffset = StepOffset(m_slideOffset, step, edge, WindowCommand::kSlideEndRight);
    if (m_dragOffset > 0)
        m_dragOffset = std::max(m_dragOffset - step, 0);
    else if (m_dragOffset < 0)
        m_dragOffset = std::min(m_dragOffset + step, 0);
    if (m_slideOffset == 0 && m_dragOffset == 0)
    {
        m_slideState = 0;
        KillTimer(AppTimer::kPageSlide);
    }
    FlushScreen(nullptr);
    return 1;
}

void MUIApp::SetSlideArea(const RECT* rect)
{
    m_slideArea = rect ? *rect : RECT{0, 0, m_viewWidth, m_viewHeight};
}

void MUIApp::SetSlideState(BYTE value)
{
    if (IsSliding())
        m_slideState = value;
}

LRESULT MUIApp::SendCommand(UINT command, UINT_PTR argument, LPARAM lParam)
{
    HWND view = m_view;
    if (!view)
        return 1;
    MCommandRecord record;
    record.command = command;
    record.argument = argument;
    record.free = 0;
    return SendMessageW(view, kCommandMessage, reinterpret_cast<WPARAM>(&record), lParam);
}

LRESULT MUIApp::PostCommand(UINT command, UINT_PTR argument)
{
    MCommandRecord* record = nullptr;
    {
        MLockGuard guard(&m_postLock);
        for (MCommandRecord& candidate : m_postRecords)
        {
            if (candidate.free)
            {
                record = &candidate;
                record->free = 0;
                break;
            }
        }
    }
    if (!record)
        return -1;
    record->command = command;
    record->argument = argument;
    HWND view = m_view;
    const BOOL posted = view && PostMessageW(view, kCommandMessage, reinterpret_cast<WPARAM>(record), 0);
    if (!posted)
        record->free = 1;
    return posted;
}

LRESULT MUIApp::OpenUrl(LPCWSTR text, LPARAM lParam)
{
    HWND view = m_view;
    if (!view)
        return 1;
    return SendMessageW(view, kUrlMessage, reinterpret_cast<WPARAM>(text), lParam);
}

LRESULT MUIApp::PostUrl(LPCWSTR text, LPARAM lParam)
{
    LPCWSTR copy;
    {
        MLockGuard guard(&m_postLock);
        m_postedTexts.emplace_back(text ? text : u"");
        copy = m_postedTexts.back().c_str();
    }
    HWND view = m_view;
    const BOOL posted = view && PostMessageW(view, kUrlMessage, reinterpret_cast<WPARAM>(copy), lParam);
    if (!posted)
        UrlHandled(copy);
    return posted;
}

void MUIApp::UrlHandled(LPCWSTR text)
{
    MLockGuard guard(&m_postLock);
    const auto posted = std::find_if(m_postedTexts.begin(), m_postedTexts.end(),
                                     [text](const std::u16string& copy) { return copy.c_str() == text; });
    if (posted != m_postedTexts.end())
        m_postedTexts.erase(posted);
}

LRESULT MUIApp::SendPosted(MPageRequest* request, LPARAM lParam)
{
    HWND view = m_view;
    if (!view)
        return 1;
    return SendMessageW(view, kPostedMessage, reinterpret_cast<WPARAM>(request), lParam);
}

void MUIApp::PostListenerTimer(ITimerListener* listener, UINT interval, INT_PTR parameter)
{
    ArmOrWait({ListenerId(listener), listener, interval, parameter});
}

void MUIApp::PostTimer(INT_PTR id, UINT interval, INT_PTR parameter)
{
    ArmOrWait({id, nullptr, interval, parameter});
}

void MUIApp::ArmPostedTimers()
{
    std::vector<TimerArm> arms;
    {
        MLockGuard guard(&m_postLock);
        arms.swap(m_waitingArms);
        m_timerMessagePosted = false;
    }
    for (const TimerArm& arm : arms)
        Arm(arm);
}

void MUIApp::EndListenerTimer(ITimerListener* listener)
{
    {
        MLockGuard guard(&m_postLock);
        std::erase_if(m_waitingArms, [listener](const TimerArm& arm) { return arm.listener == listener; });
    }
    Stop(ListenerId(listener));
}

bool MUIApp::IsViewThread() const
{
    HWND view = m_view;
    return view && GetWindowThreadProcessId(view, nullptr) == GetCurrentThreadId();
}

void MUIApp::ArmOrWait(const TimerArm& arm)
{
    if (IsViewThread())
    {
        ArmPostedTimers(); // the arms that wait came first
        Arm(arm);
        return;
    }
    bool post = false;
    {
        MLockGuard guard(&m_postLock);
        const auto same = std::find_if(m_waitingArms.begin(), m_waitingArms.end(),
                                       [&arm](const TimerArm& waiting) { return waiting.id == arm.id; });
        if (same != m_waitingArms.end())
            *same = arm;
        else
            m_waitingArms.push_back(arm);
        post = !m_timerMessagePosted;
        m_timerMessagePosted = true;
    }
    HWND view = m_view;
    if (post && !(view && PostMessageW(view, kTimerMessage, 0, 0)))
    {
        MLockGuard guard(&m_postLock);
        m_timerMessagePosted = false; // the arms wait for the view
    }
}

void MUIApp::Arm(const TimerArm& arm)
{
    if (arm.listener)
        SetListenerTimer(arm.listener, arm.interval, arm.parameter);
    else
        SetTimer(arm.id, arm.interval, arm.parameter);
}

void MUIApp::Redraw(bool now)
{
    HWND view = m_view;
    if (!view)
        return;
    if (now)
        SendMessageW(view, WM_PAINT, 0, 0);
    else
        InvalidateRect(view, nullptr, FALSE);
}

IUINotify* MUIApp::GetCurrentNotify() const
{
    return m_notifySource ? m_notifySource->GetCurrentNotify() : nullptr;
}
