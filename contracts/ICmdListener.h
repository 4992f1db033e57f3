#pragma once

#include "platform/win/WinTypes.h"

class IUINotify;
class MPageRequest;

// One listener of the shell's command chain. Each operation answers -1 for what is not the listener's own
// (the chain then asks the next listener); any other answer ends the search and is its result. The sink is
// the window the command came from, or null for the start and stop broadcasts.
class ICmdListener
{
public:
    virtual LRESULT OnUrl(LPCWSTR text, IUINotify* notify) { return -1; }
    virtual LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) { return -1; }
    virtual LRESULT OnPosted(MPageRequest* request, IUINotify* notify) { return -1; }
    virtual ~ICmdListener() = default;
};
