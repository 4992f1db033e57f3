#pragma once

#include "contracts/INotify.h"

#include "contracts/CommandArgument.h"
#include "base/thread/RefPtr.h"

class MQZPage;
class MPageRequest;
class ILoadBean;
class IViewEngine;

// The window-facing sink of one browser window. View engines, controls and widgets call it on the UI thread;
// loading threads call AddPage, BeginWait, EndAction, PostToWindow, ExecuteUrl, SendCommand and Redraw from
// their own thread. Commands, command texts and page requests reach the UI thread through the UI application
// object with this window named as their source.
class IUINotify : public INotify
{
public:
    // The window's current page, or null.
    virtual MQZPage* GetPage() = 0;
    // The window's page := page (no reference taken).
    virtual void SetPage(MQZPage* page) = 0;
    virtual IViewEngine* GetViewEngine() = 0;
    // The window's rectangle; the view engines clip animation painting to it.
    virtual void GetClientRect(RECT* out) = 0;
    // Repaints: at once (painted before the call returns) when now is 1, else by invalidating; what -1 means
    // everything; bumpRevision 1 increases the page's revision so that cached tiles are painted again.
    virtual void Redraw(int now, int what, int bumpRevision) = 0;
    // The window's start page (command 0x201).
    virtual void GoHome() = 0;
    // Hands a newly built page to the window (command 0x900, tried up to 10 times until the answer is 0x14D);
    // the window keeps the reference it is given.
    virtual void AddPage(zentlib::RefPtr<MQZPage> page) = 0;
    // Cancels the pending action, then keeps this one (with the reference the caller hands over); answers 1.
    virtual int SetPendingAction(ILoadBean* action) = 0;
    virtual void CancelPending() = 0;
    // Non-zero while the window has a pending action (a page load or a wait).
    virtual int HasPending() = 0;
    // Called by a loading thread before it loads: waits up to 4000 ms for the end of the window's previous
    // action and answers true (the proxy loader cancels itself on false).
    virtual int BeginWait(MPageRequest* request) = 0;
    // Called once at the end of every load, on every path: releases the window's hold on the action when it
    // is the pending one, repaints and signals the window's action-finished event in every case.
    virtual void EndAction(ILoadBean* action, MPageRequest* request) = 0;
    // Hands a page request to the window (WM_USER+108); the caller keeps the request and may destroy it when
    // the call returns.
    virtual void PostToWindow(MPageRequest* request) = 0;
    // Runs an address or an "ext:" command text for this window (WM_USER+107); callable from any thread.
    virtual LRESULT ExecuteUrl(LPCWSTR text) = 0;
    // Sends a numeric command with its argument to the window synchronously (WM_USER+106) and answers the
    // handler's result; callable from any thread.
    virtual LRESULT SendCommand(UINT command, UINT_PTR argument) = 0;
    // SendCommand with the argument the command carries.
    template <UINT Command> LRESULT Send(CommandArgumentType<Command> value)
    {
        return SendCommand(Command, ArgumentFor<Command>(value));
    }
};

// Who knows the current browser window: the window manager registers itself with the UI application object,
// which answers MUIApp::GetCurrentNotify through it.
class ICurrentNotifySource
{
public:
    virtual ~ICurrentNotifySource() = default;
    // The sink of the current browser window, or null when no window exists.
    virtual IUINotify* GetCurrentNotify() = 0;
};
