#pragma once

#include "platform/mfc/CString.h"

// One browser window as the application's view paints it.
class IDisplayEngine
{
public:
    virtual ~IDisplayEngine() = default;

    // False while the window has no page yet.
    virtual bool HasPage() = 0;
    // Binds the view engine that shows the window's current page.
    virtual void BindViewEngine() = 0;
    // Paints the window: mode -1 when it is the window painted last, 999 when another one was.
    virtual void Paint(int mode) = 0;
    // The title of the window's page (the frame shows it).
    virtual CString GetTitle() = 0;
};
