/*
 * Recognises a held pen at pen down and remembers it in m_held, so the rest of that stroke is
 * swallowed too.
 */
#include "shell/dialogs/TapAndHold.h"

#include "platform/shell/Gesture.h"
#include "shell/dialogs/CVScrollBar.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <utility>

namespace
{

// Waits in the system's recogniser until the stroke proves a hold or not; SHRG_RETURNCMD makes it
// return the outcome.
bool IsTapAndHold(const MSG& penDown)
{
    SHRGINFO hold{sizeof(SHRGINFO),
                  penDown.hwnd,
                  {GET_X_LPARAM(penDown.lParam), GET_Y_LPARAM(penDown.lParam)},
                  SHRG_RETURNCMD};
    return SHRecognizeGesture(&hold) == GN_CONTEXTMENU;
}

} // namespace

bool TapAndHoldFilter::Swallows(const MSG& message)
{
    const bool onBar = message.message == WM_LBUTTONDOWN &&
                       GetDlgCtrlID(message.hwnd) == static_cast<int>(CVScrollBar::kControlId);
    return Swallows(message, !onBar);
}

bool TapAndHoldFilter::Swallows(const MSG& message, bool canHold)
{
    switch (message.message)
    {
    case WM_LBUTTONDOWN:
        // canHold is tested first, so the scroll bar's pen downs skip the recogniser's wait.
        m_held = canHold && IsTapAndHold(message);
        return m_held;
    case WM_MOUSEMOVE:
        return m_held;
    case WM_LBUTTONUP:
        // Swallows the held stroke's pen up and clears the state for the next stroke.
        return std::exchange(m_held, false);
    default:
        return false;
    }
}
