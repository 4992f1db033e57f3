/*
 * Paints the window onto the screen surface and then brings it to the screen, either by a plain
 * flush or by a page transition. The choice rests on what earlier paints left behind: page serial,
 * history index, overlay count and page rectangle. Paint asks first whether a transition plays,
 * then for its effect, then for its rectangle, and updates the remembered values between these
 * steps, so their order matters.
 */
#include "ui/window/DisplayEngine.h"

#include "ui/window/IChromeSet.h"

#include "base/thread/ServiceSlot.h"
#include "base/store/UserSettings.h"
#include "render/gfx/MDrawContext.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "render/view/IViewEngine.h"
#include "render/zone/MWindowView.h"

#include <cstdint>

namespace
{

// The paint of the window painted last ends no transition; that of another window plays none.
constexpr int kSameWindow = -1;
constexpr int kOtherWindow = 999;
// The transition kinds of the settings, and the effects the history direction and the overlays give.
constexpr int kByHistoryDirection = -2;
constexpr int kPseudoRandom = -1;
constexpr int kPushLeft = 2;
constexpr int kPushRight = 3;
constexpr int kOverlayOpened = -6;
constexpr int kOverlayClosed = -5;

struct TransitionSettings
{
    // Speed 0 means no transition, so without a settings object pages change by a plain flush.
    int speed = 0;
    int kind = kByHistoryDirection;
    bool menuBarShown = false;
};

TransitionSettings ReadTransitionSettings()
{
    TransitionSettings out;
    UserSettings* settings = UserSettings::GetInstance();
    if (!settings)
        return out;
    // The values are copied under the lock, which is released on return, so no transition plays
    // while it is held.
    MLockGuard guard(settings->Lock());
    out.speed = settings->switchSpeed;
    out.kind = settings->transitionKind;
    out.menuBarShown = settings->layoutFlag != 0;
    return out;
}

RECT PageRect(MQZPage* page)
{
    return page ? page->GetViewRect() : RECT{};
}

} // namespace

void DisplayEngine::Paint(int mode)
{
    const zentlib::RefPtr<MQZPage> held = HoldPage();
    MUIApp& app = MUIApp::GetInstance();
    MDrawContext* surface = app.GetScreenSurface();
    if (!surface)
        return;
    surface->SelectPen(nullptr);
    surface->SelectBrush(nullptr);
    Layout(surface->GetBounds(), false);
    Engine()->PaintView(surface);
    MZoneView::Paint(surface, m_notify.get());

    MQZPage* page = GetPage();
    if (!PlaysTransition(mode))
    {
        // Kept up to date without a transition too, as the next one compares its page rectangle
        // with this.
        m_lastPageRect = PageRect(page);
        app.FlushScreen(nullptr);
        return;
    }
    const int effect = TransitionEffect(mode);
    // Set only after TransitionEffect, which still needs the previous value to tell a first paint
    // from a later one.
    m_lastPainted = page ? page->GetSerial() : 0;
    const RECT rect = TransitionRect(effect);
    app.PlayPageTransition(&rect, effect, ReadTransitionSettings().speed);
    m_lastPageRect = PageRect(page);
}

bool DisplayEngine::PlaysTransition(int mode)
{
    MQZPage* page = GetPage();
    const std::uint64_t serial = page ? page->GetSerial() : 0;
    if (m_transitionState == 0)
        return false;
    if (mode == kOtherWindow)
    {
        m_lastPainted = serial;
        return false;
    }
    if (mode == kSameWindow && serial == m_lastPainted)
        return false;
    // This refusal and the next leave m_lastPainted alone, so a page that came up meanwhile still
    // counts as changed at a later paint.
    if (ReadTransitionSettings().speed == 0)
        return false;
    IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
    return !(chrome && chrome->IsWindowListVisible());
}

int DisplayEngine::TransitionEffect(int mode)
{
    // Any other mode is itself the effect, and the remembered index and overlay count stay as they
    // are.
    if (mode != kSameWindow)
        return mode;
    int effect = ReadTransitionSettings().kind;
    if (effect == kByHistoryDirection)
    {
        const int index = m_history.GetIndex();
        // From index 3 to 2 gives a push left; from 2 to 3, or an unchanged index, a push right.
        effect = m_lastHistoryIndex > index ? kPushLeft : kPushRight;
        m_lastHistoryIndex = index;
    }
    else if (effect == kPseudoRandom)
        effect = static_cast<int>(reinterpret_cast<std::uintptr_t>(GetPage()) / 3);
    const int overlays = m_history.GetOverlayCount();
    // A changed overlay count overrides the configured effect: 0 to 1 gives -6, 1 to 0 gives -5.
    if (m_lastPainted != 0 && overlays != m_lastOverlayCount)
        effect = overlays > m_lastOverlayCount ? kOverlayOpened : kOverlayClosed;
    m_lastOverlayCount = overlays;
    return effect;
}

RECT DisplayEngine::TransitionRect(int effect)
{
    MQZPage* page = GetPage();
    if (MPageManager::IsOverlayPage(page) && !ReadTransitionSettings().menuBarShown)
    {
        RECT rect = GetOuterRect();
        IChromeSet* chrome = ServiceSlot<IChromeSet>::Get();
        MWindowView* tabBar = chrome ? chrome->GetTabBar() : nullptr;
        if (tabBar && tabBar->IsVisible())
            rect.top = tabBar->GetScreenRect().bottom;
        m_lastPageRect = rect;
        return rect;
    }
    const RECT pageRect = PageRect(page);
    // If old and new page fill the same rectangle, moving that area is enough; otherwise, or with
    // effect 0, the whole client area is used.
    if (effect != 0 && EqualRect(&m_lastPageRect, &pageRect))
        return m_lastPageRect;
    return MZoneView::GetClientRect();
}
