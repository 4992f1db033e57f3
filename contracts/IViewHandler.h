#pragma once

#include "platform/win/WinTypes.h"

class MPageRequest;

// What the view does with the UI bridge's hand-offs, on the view's thread: the view's handlers of the
// bridge's messages call it, and the bridge calls it straight when its caller is on the view's thread already
// (a message sent there would reach the same handler). lParam is what the sender gave; each answers its call.
class IViewHandler
{
public:
    virtual ~IViewHandler() = default;

    // A command with its argument.
    virtual LRESULT OnViewCommand(UINT command, UINT_PTR argument, LPARAM lParam) = 0;
    // A command text or address; the caller keeps it.
    virtual LRESULT OnViewUrl(LPCWSTR text, LPARAM lParam) = 0;
    // A page request with its sink.
    virtual LRESULT OnViewPosted(MPageRequest* request, LPARAM lParam) = 0;
};
