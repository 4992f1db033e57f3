#pragma once

#include "render/page/IPageWidgets.h"

// The page widgets the page directives place: registered as the widgets while this object exists (the
// program makes one before it builds pages, and ends it after).
class MPageWidgets : public IPageWidgets
{
public:
    MPageWidgets();
    // Ends the registration when it is still this object's.
    ~MPageWidgets() override;
    MPageWidgets(const MPageWidgets&) = delete;
    MPageWidgets& operator=(const MPageWidgets&) = delete;

    // An MADControl showing the entry after a random one of the list.
    std::unique_ptr<MControl> CreateAdStrip(std::vector<CDAdEntry> ads, int interval) override;
};
