#include "render/page/MPageWidgets.h"

#include "render/page/MADControl.h"
#include "render/page/MDownSearchButtonControl.h"

MPageWidgets::MPageWidgets()
{
    ServiceSlot<IPageWidgets>::Set(this);
}

MPageWidgets::~MPageWidgets()
{
    if (ServiceSlot<IPageWidgets>::Get() == this)
        ServiceSlot<IPageWidgets>::Set(nullptr);
}

MControl* MPageWidgets::CreateAdStrip(std::vector<CDAdEntry> ads, int interval)
{
    auto* strip = new MADControl();
    strip->SetAds(std::move(ads), interval);
    return strip;
}

MControl* MPageWidgets::CreateDownSearchButton(const CString& command, MFont* font, IImageObject* icon,
                                               int value)
{
    auto* row = new MDownSearchButtonControl();
    row->Init(CString(), command, font, icon, value);
    return row;
}
