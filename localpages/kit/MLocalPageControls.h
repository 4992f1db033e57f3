#pragma once

#include "contracts/ILocalPageControls.h"

// The page controls server start pages take from the program's own pages: registered while this object
// exists (the program makes one before it builds pages, and ends it after).
class MLocalPageControls : public ILocalPageControls
{
public:
    MLocalPageControls();
    // Ends the registration when it is still this object's.
    ~MLocalPageControls() override;
    MLocalPageControls(const MLocalPageControls&) = delete;
    MLocalPageControls& operator=(const MLocalPageControls&) = delete;

    // The row value is not the button's: the rows size themselves from their font and icon.
    std::unique_ptr<MControl> CreateHomePageButton(const CString& text, const CString& command, MFont* font,
                                                   IImageObject* icon, int value) override;
    std::unique_ptr<MControl> CreateSearchButton(const CString& text, const CString& command, MFont* font,
                                                 int value) override;
    // The id text is the row's data text.
    std::unique_ptr<MControl> CreateShortTitleButton(const CString& text, const CString& command, MFont* font,
                                                     int value, const CString& id) override;
    // An MDownSearchButtonControl with an empty title; the value is its button height.
    std::unique_ptr<MControl> CreateDownSearchButton(const CString& command, MFont* font, IImageObject* icon,
                                                     int value) override;
    std::unique_ptr<MSubLocalPage> CreateFavouritesAction(MPageSession* session, MQZPage* page) override;
};
