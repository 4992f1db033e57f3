/*
 * Turns command texts and numeric commands into local pages. A request is looked up in one of the
 * two tables given to the constructor, the row's factory makes the page, and ShowPage adds it to
 * the window. Requests for image files and page properties are first rewritten as an "ext:page:"
 * text and then take the same path through CreatePage, while favourites are sent out again through
 * the notify object.
 */
#include "localpages/page/MQZLoaclPageLoader.h"

#include "localpages/page/MClipboardPage.h"
#include "localpages/page/MDownPluginDlgPage.h"
#include "localpages/page/MErrorMsgPage.h"
#include "localpages/page/MFavEditPage.h"
#include "localpages/page/MFavManPage.h"
#include "localpages/page/MFileDlgPage.h"
#include "localpages/page/MHistoryManPage.h"
#include "localpages/page/MImgViewPage.h"
#include "localpages/kit/MLocalPage.h"
#include "localpages/page/MProperyPage.h"
#include "localpages/page/MRenamePage.h"
#include "localpages/page/MQZ6BaseHomePage.h"
#include "localpages/firstrun/MQZ6InitPageEx.h"
#include "localpages/page/MSearchPageEx.h"
#include "localpages/page/MShortKeySetPage.h"
#include "localpages/page/MStartupPage.h"
#include "localpages/page/MSysInfoPage.h"
#include "localpages/page/MSysSetPageEx.h"
#include "localpages/page/MURLInputPage.h"
#include "localpages/page/MEditBoxPage.h"
#include "localpages/page/PPCHelpPage.h"

#include "base/url/ExtUrlParts.h"
#include "base/stream/FileUtil.h"
#include "base/text/TextSearch.h"
#include "base/url/UrlUtil.h"
#include "contracts/FavoriteEditRequest.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "contracts/PageProperties.h"
#include "contracts/ShellCommands.h"
#include "contracts/TextEditRequest.h"
#include "render/page/MQZPage.h"

namespace
{

constexpr const WCHAR* kPagePrefix = u"ext:page:";
constexpr const WCHAR* kFilePrefix = u"ext:file:";

// Fits a page with a default constructor to the table's factory signature. The argument is dropped
// here, but the whole command text still reaches the page's creation through ShowPage.
template <class Page> std::unique_ptr<MLocalPage> Make(const CString&)
{
    return std::make_unique<Page>();
}

template <class Page> std::unique_ptr<MLocalPage> MakeWithArgument(const CString& argument)
{
    return std::make_unique<Page>(argument);
}

// Searched from the top by name, and the first match decides. A row holds the name, a server page
// to try first or null, the factory, and whether the page is added without a redraw, which only
// "renamepage" asks for. "favman" and "fav2" make the same page, but "fav2" tries no server page.
constexpr MLocalPageName kPageNames[] = {
    {u"homepage", nullptr, Make<MQZ6BaseHomePage>, false},
    {u"favman", u"ext:lp:lp_favor", Make<MFavManPage>, false},
    {u"fav2", nullptr, Make<MFavManPage>, false},
    {u"renamepage", nullptr, Make<MRenamePage>, true},
    {u"properpage", nullptr, Make<MProperyPage>, false},
    {u"httperror", nullptr, Make<MErrorMsgPage>, false},
    {u"sysset", nullptr, Make<MSysSetPageEx>, false},
    {u"shortkeyset", nullptr, Make<MShortKeySetPage>, false},
    {u"search", nullptr, Make<MSearchPageEx>, false},
    {u"help", u"ext:lp:help", Make<PPCHelpPage>, false},
    {u"sysinfo", nullptr, Make<MSysInfoPage>, false},
    {u"errormsg", nullptr, Make<MErrorMsgPage>, false},
    {u"imgview", nullptr, Make<MImgViewPage>, false},
    {u"init", nullptr, Make<MQZ6InitPageEx>, false},
    {u"startuppage", nullptr, MakeWithArgument<MStartupPage>, false},
    {u"downplugin", nullptr, Make<MDownPluginDlgPage>, false},
    {u"fileman", nullptr, Make<MFileDlgPage>, false},
    {u"historyman", nullptr, Make<MHistoryManPage>, false},
    {u"urlinput", nullptr, Make<MURLInputPage>, false},
};

std::unique_ptr<MLocalPage> MakeFileChooser(UINT_PTR argument)
{
    return std::make_unique<MFileDlgPage>(ArgumentOf<kFileChooserCommand>(argument));
}

std::unique_ptr<MLocalPage> MakeEditBoxPage(UINT_PTR argument)
{
    return std::make_unique<MEditBoxPage>(*ArgumentOf<ShellCommand::kTextEdit>(argument));
}

std::unique_ptr<MLocalPage> MakeFavEditPage(UINT_PTR argument)
{
    auto page = std::make_unique<MFavEditPage>();
    // Set before the page is handed on, because ShowPage gets an empty text for command pages and
    // so carries no data to it.
    page->SetRequest(*ArgumentOf<ShellCommand::kEditFavourite>(argument));
    return page;
}

std::unique_ptr<MLocalPage> MakeClipboardPage(UINT_PTR argument)
{
    return std::make_unique<MClipboardPage>(ArgumentOf<ShellCommand::kFieldClipboardList>(argument));
}

// The flag makes OnCommand refuse a zero argument. It has to stay true for kEditFavourite and
// kTextEdit, whose factories dereference the pointer at once; kFieldClipboardList lets zero
// through to its factory.
constexpr MLocalPageCommand kPageCommands[] = {
    {ShellCommand::kEditFavourite, true, MakeFavEditPage},
    {kFileChooserCommand, true, MakeFileChooser},
    {ShellCommand::kFieldClipboardList, false, MakeClipboardPage},
    {ShellCommand::kTextEdit, true, MakeEditBoxPage},
};

bool IsSavedServerPage(const CString& path)
{
    CString extension;
    return GetFileExtension(extension, path) && (extension == u"qzd" || extension == u"qzdata");
}

} // namespace

std::span<const MLocalPageName> MQZLoaclPageLoader::GetPageNames()
{
    return kPageNames;
}

std::span<const MLocalPageCommand> MQZLoaclPageLoader::GetPageCommands()
{
    return kPageCommands;
}

// Only the spans are stored, not the rows, so both tables must outlive the loader, as the static
// ones above do.
MQZLoaclPageLoader::MQZLoaclPageLoader(std::span<const MLocalPageName> names,
                                       std::span<const MLocalPageCommand> commands)
    : m_names(names), m_commands(commands)
{
}

LRESULT MQZLoaclPageLoader::OnUrl(LPCWSTR text, IUINotify* notify)
{
    // A null text becomes an empty one, which matches neither prefix and ends in -1.
    const CString command(text ? text : u"");
    if (StartsWith(command, kPagePrefix))
        return CreatePage(command, notify);
    if (StartsWith(command, kFilePrefix))
        return OpenFile(command, notify);
    return -1;
}

LRESULT MQZLoaclPageLoader::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // Checked once for all the branches below: OpenFavourites and ShowPage use the pointer without
    // a test of their own.
    if (!notify)
        return -1;
    // These two commands are settled before the table is searched, so a table row for either would
    // not be reached.
    if (command == ShellCommand::kFavourites)
        return OpenFavourites(notify);
    if (command == ShellCommand::kShowProperties)
        return OpenProperties(ArgumentOf<ShellCommand::kShowProperties>(argument), notify);
    for (const MLocalPageCommand& row : m_commands)
    {
        if (row.command != command)
            continue;
        // Must come before the factory is called, since some factories read through the argument.
        if ((row.needsArgument && argument == 0) || !row.make)
            return -1;
        ShowPage(row.make(argument), CString(), notify, true);
        return 1;
    }
    return -1;
}

LRESULT MQZLoaclPageLoader::CreatePage(const CString& text, IUINotify* notify)
{
    const ExtUrlParts parts(text);
    if (parts.command.IsEmpty() || !notify)
        return -1;
    for (const MLocalPageName& row : m_names)
    {
        if (parts.command != row.name)
            continue;
        // The server page has the first try. If ExecuteUrl answers anything but -1, no local page
        // is made and the result here is -1; only an answer of -1 goes on to the factory.
        if (row.serverPage && notify->ExecuteUrl(row.serverPage) != -1)
            return -1;
        if (!row.make)
            return -1;
        ShowPage(row.make(parts.argument), text, notify, !row.addWithoutRedraw);
        // A page added without a redraw also reports -1, so -1 from here does not prove that no
        // page was added.
        return row.addWithoutRedraw ? -1 : 1;
    }
    return -1;
}

void MQZLoaclPageLoader::ShowPage(std::unique_ptr<MLocalPage> page, const CString& text, IUINotify* notify,
                                  bool redraw)
{
    // Adding comes before the redraw so that the redraw already finds the new page. Ownership of
    // the page passes on with the move.
    notify->AddPage(MLocalPage::CreatePage(std::move(page), text, notify));
    if (redraw)
        notify->Redraw(0, -1, 0);
}

LRESULT MQZLoaclPageLoader::OpenFile(const CString& text, IUINotify* notify)
{
    const CString& path = ExtUrlParts(text).argument;
    if (IsImageFileName(path))
    {
        // The path travels as an encoded parameter, under the name "path" that the image page
        // reads from its session.
        CString page(u"ext:page:imgview:");
        AppendUrlParam(page, u"path", path, true);
        return CreatePage(page, notify);
    }
    // The image branch needs no such test of notify, as CreatePage makes its own.
    if (!IsSavedServerPage(path) || !notify)
        return -1;
    notify->ExecuteUrl(u"file://" + path);
    return 1;
}

LRESULT MQZLoaclPageLoader::OpenProperties(const PageProperties* properties, IUINotify* notify)
{
    if (!properties)
        return -1;
    // NOTE: encoded, as the favourites' values: an address holding "&" or "%" would reach the page cut.
    CString text(u"ext:page:properpage:");
    // Null addresses are sent as empty values, so the text has all three parameters. The last
    // argument is true just for the first one.
    AppendUrlParam(text, u"pageurl", properties->pageUrl ? properties->pageUrl : u"", true);
    AppendUrlParam(text, u"imgurl", properties->imageUrl ? properties->imageUrl : u"", false);
    AppendUrlParam(text, u"linkurl", properties->linkUrl ? properties->linkUrl : u"", false);
    return CreatePage(text, notify);
}

LRESULT MQZLoaclPageLoader::OpenFavourites(IUINotify* notify)
{
    CString text(u"ext:page:fav2:");
    MQZPage* page = notify->GetPage();
    // With no current page, or an internal one, the bare "ext:page:fav2:" is sent, without an
    // address to offer. Otherwise it gains "url" and "title", and "wap" with the value "y" if the
    // page was fetched in direct mode.
    if (page && !page->GetRequest().IsInternal())
    {
        const MPageRequest& request = page->GetRequest();
        // NOTE: the values are encoded: the page's session decodes them, and an address holding "&" or
        // "%" would otherwise reach the favourites page cut or changed.
        AppendUrlParam(text, u"url", request.GetSourceUrl(), true);
        AppendUrlParam(text, u"title", request.title, false);
        if (request.mode == MPageRequest::kModeDirect)
            AppendUrlParam(text, u"wap", u"y", false);
    }
    // Goes out through notify instead of straight to CreatePage; the answer is ignored and the
    // command counts as handled.
    notify->ExecuteUrl(text);
    return 1;
}
