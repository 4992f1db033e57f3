#pragma once

#include "contracts/IScriptAction.h"

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

#include <memory>

class IImageObject;
class MControl;
class MFont;
class MQZPage;
class MTypeSet;

// An action that a page embeds as a child to contribute part of its content and answer part of its verbs,
// bound to the host's session and page.
class MSubLocalPage : public IScriptAction
{
public:
    MSubLocalPage(MPageSession* session, MQZPage* page) : m_session(session), m_page(page) {}

    MPageSession* GetSession() override { return m_session; }
    // Typesets its part into the host page; its answer is the part's own.
    virtual int BuildPage(MTypeSet* typesetter) = 0;

protected:
    MPageSession* m_session;
    MQZPage* m_page;
};

// The controls and actions of the program's own pages that server start pages embed (built with the local
// pages, which register them in ServiceSlot<ILocalPageControls> while they exist). Each control made is the
// caller's, to hand to a typesetter; fonts and icons are not the control's (the icon is a resource of the
// page).
class ILocalPageControls
{
public:
    virtual ~ILocalPageControls() = default;

    // The start page's address row (MHomePageButControl): text, command text, font, icon and row value.
    virtual std::unique_ptr<MControl> CreateHomePageButton(const CString& text, const CString& command,
                                                           MFont* font, IImageObject* icon, int value) = 0;
    // The start page's search row (MBaseSearchControl), which shows the search engine entry's icon.
    virtual std::unique_ptr<MControl> CreateSearchButton(const CString& text, const CString& command,
                                                         MFont* font, int value) = 0;
    // A row with a title shortened to its width (MShortTitleButtonControl), and its id text.
    virtual std::unique_ptr<MControl> CreateShortTitleButton(const CString& text, const CString& command,
                                                             MFont* font, int value, const CString& id) = 0;
    // The file search row of the download pages (MDownSearchButtonControl): an empty title, the command text,
    // the font, the icon (a resource of the page) and the row value.
    virtual std::unique_ptr<MControl> CreateDownSearchButton(const CString& command, MFont* font,
                                                             IImageObject* icon, int value) = 0;
    // The favourites module (MFavScriptAction) bound to the session and the page.
    virtual std::unique_ptr<MSubLocalPage> CreateFavouritesAction(MPageSession* session, MQZPage* page) = 0;
};
