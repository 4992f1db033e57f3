#pragma once

#include "platform/win/WinTypes.h"

#include <memory>

class IUINotify;
class MPageSession;

// The script side of a page: it runs the page's "ext:script:" texts, its commands and the window's periodic
// event. A page owns its action and deletes it with itself. Execute, OnCommand and OnEvent are what the
// window calls; DoUrl, DoCommand and DoEvent are what a concrete action overrides. -1 means the request is
// not the action's.
class IScriptAction
{
public:
    virtual int Execute(LPCWSTR text, IUINotify* notify) { return DoUrl(text, notify); }
    virtual int OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
    {
        return DoCommand(command, argument, notify);
    }
    virtual int OnEvent(int event, IUINotify* notify) { return DoEvent(event, notify); }
    // Answers 0: the child is not taken (and goes).
    virtual int AddChild(std::unique_ptr<IScriptAction> child) { return 0; }
    virtual MPageSession* GetSession() { return nullptr; }
    virtual void SetNotify(IUINotify* notify) {}
    virtual ~IScriptAction() = default;
    virtual int DoUrl(LPCWSTR text, IUINotify* notify) { return -1; }
    virtual int DoCommand(UINT command, UINT_PTR argument, IUINotify* notify) { return -1; }
    virtual int DoEvent(int event, IUINotify* notify) { return 0; }
};
