#pragma once

#include "platform/win/WinTypes.h"

class IViewEngine;
class MQZPage;

// A browser window (DisplayEngine) as its notification sink sees it. The window owns its sink; the sink
// holds no reference on it except for each action it was given (MUINotify::SetPendingAction to EndAction).
class IBrowserWindow
{
public:
    // The window is reference counted: a running action holds a reference, so that a window closed while it
    // loads lives until the load has ended. Callable from any thread; the release that reaches 0 deletes the
    // window and its sink, on the UI thread while there is a view (WindowCommand::kReleaseWindow).
    virtual LONG AddRef() = 0;
    virtual LONG Release() = 0;
    // The page shown now, or null; read from any thread (a repaint request bumps its revision).
    virtual MQZPage* GetPage() = 0;
    // UI thread: the page shown := page (no reference taken; the history holds it).
    virtual void SetPage(MQZPage* page) = 0;
    virtual IViewEngine* GetViewEngine() = 0;
    virtual void GetClientRect(RECT* out) = 0;
    // Any thread: only the active (visible) window repaints.
    virtual bool IsActive() = 0;

protected:
    ~IBrowserWindow() = default;
};
