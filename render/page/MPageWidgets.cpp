#include "render/page/MPageWidgets.h"

#include "render/page/MADControl.h"
#include "render/page/MDownSearchButtonControl.h"

#include "net/services/CDAdList.h"

MPageWidgets::MPageWidgets()
{
    SetInstance(this);
}

MPageWidgets::~MPageWidgets()
{
    if (GetInstance() == this)
        SetInstance(nullptr);
}

std::unique_ptr<MControl> MPageWidgets::CreateAdStrip(std::unique_ptr<CDAdList> list, int interval)
{
    auto strip = std::make_unique<MADControl>();
    strip->SetAds(std::move(list), interval);
    return strip;
}

std::unique_ptr<MControl> MPageWidgets::CreateDownSearchButton(const CString& command, MFont* font,
                                                               IImageObject* icon, int value)
{
    auto row = std::make_unique<MDownSearchButtonControl>();
    row->Init(CString(), command, font, icon, value);
    return row;
}
