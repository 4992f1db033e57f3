#pragma once

#include "render/page/CDAdEntry.h"

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

class IImageObject;
class MControl;
class MFont;

// The page widgets that the page directives place on start pages (made by the widgets' code, which registers
// them in ServiceSlot<IPageWidgets> while the program runs; without them the directives place none). Each
// control made is the caller's, to hand to a typesetter.
class IPageWidgets
{
public:
    virtual ~IPageWidgets() = default;

    // The rotating advertisement strip (MADControl) over the entries of an advertisement list (not empty),
    // changing every interval seconds.
    virtual std::unique_ptr<MControl> CreateAdStrip(std::vector<CDAdEntry> ads, int interval) = 0;
};
