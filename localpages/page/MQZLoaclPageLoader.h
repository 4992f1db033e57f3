#pragma once

#include "contracts/ICmdListener.h"

#include "platform/mfc/CString.h"

#include <memory>
#include <span>

class MLocalPage;
struct PageProperties;

// One page name of the "ext:page:" texts and how its page is made.
struct MLocalPageName
{
    const WCHAR* name;
    // A server-provided page run first through the window; when the window takes it no page is made here.
    // Null for none.
    const WCHAR* serverPage;
    // Makes the page object, given the text's argument part; null for a page not built yet, whose name then
    // answers as an unknown one.
    std::unique_ptr<MLocalPage> (*make)(const CString& argument);
    // The page is handed to the window without a redraw and the text still answers -1.
    bool addWithoutRedraw;
};

// One command that asks for a page, and how its page is made from the command's argument.
struct MLocalPageCommand
{
    UINT command;
    // A command with argument 0 is refused.
    bool needsArgument;
    // Null for a page not built yet: the command then answers -1.
    std::unique_ptr<MLocalPage> (*make)(UINT_PTR argument);
};

// The listener of the command chain that turns "ext:page:" texts into the program's own pages, opens the
// files named by "ext:file:" texts, and makes the pages a few commands ask for. Every page it makes goes to
// the window of the sink it was given, which then shows it. UI thread.
class MQZLoaclPageLoader : public ICmdListener
{
public:
    // The program's page names, in the order they are matched, and its page commands.
    static std::span<const MLocalPageName> GetPageNames();
    static std::span<const MLocalPageCommand> GetPageCommands();

    explicit MQZLoaclPageLoader(std::span<const MLocalPageName> names = GetPageNames(),
                                std::span<const MLocalPageCommand> commands = GetPageCommands());

    // "ext:page:" texts (CreatePage); "ext:file:" texts: an image opens the image view page, a saved server
    // page ("qzd" or "qzdata", exactly) runs as a "file://" address (1); -1 for everything else.
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override;
    // kFavourites opens the favourites page offered the current page (1); kShowProperties opens the
    // properties page of its record (1); the page commands make their pages (1); -1 for everything else.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

    // "ext:page:" NAME [":" ARGUMENT] ["?" QUERY]: the page of the first name that equals NAME exactly, built
    // with the query as its session, handed to the window and shown: 1. -1 for an empty or unknown name, a
    // name whose server page the window took, or no window.
    LRESULT CreatePage(const CString& text, IUINotify* notify);

private:
    // Builds the page, hands it to the window and asks for a redraw unless told not to.
    static void ShowPage(std::unique_ptr<MLocalPage> page, const CString& text, IUINotify* notify,
                         bool redraw);
    LRESULT OpenFile(const CString& text, IUINotify* notify);
    static LRESULT OpenFavourites(IUINotify* notify);
    // The properties page of the record's addresses, as a "properpage" text; -1 without a record.
    LRESULT OpenProperties(const PageProperties* properties, IUINotify* notify);

    std::span<const MLocalPageName> m_names;
    std::span<const MLocalPageCommand> m_commands;
};
