/*
 * Registers itself as the page widgets service while it exists, and builds ad strips.
 */
#include "render/page/MPageWidgets.h"

#include "render/page/MADControl.h"

MPageWidgets::MPageWidgets()
{
    ServiceSlot<IPageWidgets>::Set(this);
}

MPageWidgets::~MPageWidgets()
{
    // Another object may have registered since; its registration must stay.
    if (ServiceSlot<IPageWidgets>::Get() == this)
        ServiceSlot<IPageWidgets>::Set(nullptr);
}

std::unique_ptr<MControl> MPageWidgets::CreateAdStrip(std::vector<CDAdEntry> ads, int interval)
{
    auto strip = std::make_unique<MADControl>();
    strip->SetAds(std::move(ads), interval);
    return strip;
}
