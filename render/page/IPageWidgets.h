#pragma once

#include "platform/mfc/CString.h"

#include <atomic>
#include <memory>

class CDAdList;
class IImageObject;
class MControl;
class MFont;

// The page widgets that the page directives place on start pages (made by the widgets' code, which registers
// them while the program runs; without them the directives place none). Each control made is the caller's,
// to hand to a typesetter.
class IPageWidgets
{
public:
    virtual ~IPageWidgets() = default;

    // The rotating advertisement strip (MADControl) over the list (taken over; it has entries), changing
    // every interval seconds.
    virtual std::unique_ptr<MControl> CreateAdStrip(std::unique_ptr<CDAdList> list, int interval) = 0;
    // The file search row of the download pages (MDownSearchButtonControl): an empty title, the command text,
    // the font, the icon (a resource of the page) and the row value.
    virtual std::unique_ptr<MControl> CreateDownSearchButton(const CString& command, MFont* font,
                                                             IImageObject* icon, int value) = 0;

    // The widgets while they are registered, else null.
    static IPageWidgets* GetInstance() { return Slot().load(std::memory_order_acquire); }
    // Registers them (null when they end); they must outlive their registration.
    static void SetInstance(IPageWidgets* widgets) { Slot().store(widgets, std::memory_order_release); }

private:
    static std::atomic<IPageWidgets*>& Slot()
    {
        static std::atomic<IPageWidgets*> widgets{nullptr};
        return widgets;
    }
};
