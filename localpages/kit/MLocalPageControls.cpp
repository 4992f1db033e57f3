/*
 * Makes the controls and the favourites action for callers that reach this object through the
 * ILocalPageControls service slot. The constructor enters the object in the slot and the
 * destructor takes it out. Between the two, each Create method makes a new object and hands its
 * ownership to the caller; the row controls are also filled through Init first.
 */
#include "localpages/kit/MLocalPageControls.h"

#include "localpages/kit/MDownSearchButtonControl.h"
#include "localpages/kit/MFavScriptAction.h"
#include "localpages/kit/MListItemButtonControl.h"
#include "localpages/kit/MShortTitleButtonControl.h"

#include "render/gfx/MBrush.h"

MLocalPageControls::MLocalPageControls()
{
    ServiceSlot<ILocalPageControls>::Set(this);
}

MLocalPageControls::~MLocalPageControls()
{
    // Another object may have taken the slot since; clearing it without this test would end that
    // one's registration.
    if (ServiceSlot<ILocalPageControls>::Get() == this)
        ServiceSlot<ILocalPageControls>::Set(nullptr);
}

std::unique_ptr<MControl> MLocalPageControls::CreateHomePageButton(const CString& text,
                                                                   const CString& command, MFont* font,
                                                                   IImageObject* icon, int)
{
    auto row = std::make_unique<MHomePageButControl>();
    row->Init(text, command, font, icon, nullptr);
    return row;
}

std::unique_ptr<MControl> MLocalPageControls::CreateSearchButton(const CString& text, const CString& command,
                                                                 MFont* font, int)
{
    auto row = std::make_unique<MBaseSearchControl>();
    // No icon is passed, because MBaseSearchControl fetches the current engine's icon when it
    // paints.
    row->Init(text, command, font, nullptr, nullptr);
    return row;
}

std::unique_ptr<MControl> MLocalPageControls::CreateShortTitleButton(const CString& text,
                                                                     const CString& command, MFont* font, int,
                                                                     const CString& id)
{
    auto row = std::make_unique<MShortTitleButtonControl>();
    row->Init(text, command, font, nullptr, nullptr);
    // The id goes in apart from Init, so it takes no part in the title or the command.
    row->SetDataText(id);
    return row;
}

std::unique_ptr<MControl> MLocalPageControls::CreateDownSearchButton(const CString& command, MFont* font,
                                                                     IImageObject* icon, int value)
{
    auto row = std::make_unique<MDownSearchButtonControl>();
    // Here the value is handed on to the control, while the other rows leave theirs unused.
    row->Init(CString(), command, font, icon, value);
    return row;
}

std::unique_ptr<MSubLocalPage> MLocalPageControls::CreateFavouritesAction(MPageSession* session,
                                                                          MQZPage* page)
{
    return std::make_unique<MFavScriptAction>(session, page);
}
