#include "localpages/MQZLoaclPageLoader.h"

#include "localpages/MClipboardPage.h"
#include "localpages/MDownPluginDlgPage.h"
#include "localpages/MErrorMsgPage.h"
#include "localpages/MFavEditPage.h"
#include "localpages/MFavManPage.h"
#include "localpages/MFileDlgPage.h"
#include "localpages/MHistoryManPage.h"
#include "localpages/MImgViewPage.h"
#include "localpages/MLocalPage.h"
#include "localpages/MProperyPage.h"
#include "localpages/MRenamePage.h"
#include "localpages/MQZ6BaseHomePage.h"
#include "localpages/MQZ6InitPageEx.h"
#include "localpages/MSearchPageEx.h"
#include "localpages/MShortKeySetPage.h"
#include "localpages/MStartupPage.h"
#include "localpages/MSysInfoPage.h"
#include "localpages/MSysSetPageEx.h"
#include "localpages/MURLInputPage.h"
#include "localpages/MEditBoxPage.h"
#include "localpages/PPCHelpPage.h"

#include "base/ExtUrlParts.h"
#include "base/FileUtil.h"
#include "base/TextSearch.h"
#include "base/UrlUtil.h"
#include "localpages/interfaces/FavoriteEditRequest.h"
#include "pageload/interfaces/MPageRequest.h"
#include "render/page/MQZPage.h"
#include "shell/interfaces/FileChooserRequest.h"
#include "shell/interfaces/PageProperties.h"
#include "shell/interfaces/ShellCommands.h"
#include "shell/interfaces/TextEditRequest.h"
#include "ui/interfaces/IUINotify.h"

namespace
{

constexpr const WCHAR* kPagePrefix = u"ext:page:";
constexpr const WCHAR* kFilePrefix = u"ext:file:";

// Ignores the argument; it is there so that both makers have the one signature the table stores.
template <class Page> std::unique_ptr<MLocalPage> Make(const CString&)
{
    return std::make_unique<Page>();
}

template <class Page> std::unique_ptr<MLocalPage> MakeWithArgument(const CString& argument)
{
    return std::make_unique<Page>(argument);
}

// Each row holds the name, a server text to try first, the maker, and whether the page is added
// without a redraw. "favman" and "fav2" make the same page, but only "favman" tries the server;
// OpenFavourites asks for "fav2" and so gets the local page. "renamepage" is the only row added
// without a redraw.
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
    return std::make_unique<MFileDlgPage>(reinterpret_cast<const FileChooserRequest*>(argument));
}

// Dereferences the argument, so its row in kPageCommands must require one.
std::unique_ptr<MLocalPage> MakeEditBoxPage(UINT_PTR argument)
{
    return std::make_unique<MEditBoxPage>(*reinterpret_cast<const TextEditRequest*>(argument));
}

std::unique_ptr<MLocalPage> MakeFavEditPage(UINT_PTR argument)
{
    auto page = std::make_unique<MFavEditPage>();
    page->SetRequest(*reinterpret_cast<const FavoriteEditRequest*>(argument));
    return page;
}

std::unique_ptr<MLocalPage> MakeClipboardPage(UINT_PTR argument)
{
    return std::make_unique<MClipboardPage>(reinterpret_cast<const ClipboardFieldRecord*>(argument));
}

// The flag makes OnCommand refuse a zero argument before the maker runs. The clipboard row leaves
// it off, so MClipboardPage can be given a null record.
constexpr MLocalPageCommand kPageCommands[] = {
    {ShellCommand::kEditFavourite, true, MakeFavEditPage},
    {kFileChooserCommand, true, MakeFileChooser},
    {ShellCommand::kFieldClipboardList, false, MakeClipboardPage},
    {ShellCommand::kTextEdit, true, MakeEditBoxPage},
};

// A path whose extension can't be read counts as no saved page.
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

// Keeps views and no copies, so the tables passed in must outlive the loader. The built-in ones
// are static and do.
MQZLoaclPageLoader::MQZLoaclPageLoader(std::span<const MLocalPageName> names,
                                       std::span<const MLocalPageCommand> commands)
    : m_names(names), m_commands(commands)
{
}

LRESULT MQZLoaclPageLoader::OnUrl(LPCWSTR text, IUINotify* notify)
{
    // A null text becomes an empty one, matches neither prefix and ends in -1.
    const CString command(text ? text : u"");
    if (StartsWith(command, kPagePrefix))
        return CreatePage(command, notify);
    if (StartsWith(command, kFilePrefix))
        return OpenFile(command, notify);
    return -1;
}

LRESULT MQZLoaclPageLoader::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    if (!notify)
        return -1;
    // These two are tested before the table, so a row for either command would not be reached.
    if (command == ShellCommand::kFavourites)
        return OpenFavourites(notify);
    if (command == ShellCommand::kShowProperties)
        return OpenProperties(reinterpret_cast<const PageProperties*>(argument), notify);
    for (const MLocalPageCommand& row : m_commands)
    {
        if (row.command != command)
            continue;
        // The first row with the command decides; a missing argument ends the search and doesn't
        // try later rows.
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
        // The server's page comes first: any answer but -1 means it was taken, and no local page
        // is made. For "favman" an answer of -1 to "ext:lp:lp_favor" leads on to MFavManPage.
        if (row.serverPage && notify->ExecuteUrl(row.serverPage) != -1)
            return -1;
        if (!row.make)
            return -1;
        ShowPage(row.make(parts.argument), text, notify, !row.addWithoutRedraw);
        // A page added without a redraw is reported as -1 although it has been added.
        return row.addWithoutRedraw ? -1 : 1;
    }
    return -1;
}

// Takes over the page and passes it on inside the document that CreatePage builds. The notify must
// not be null; both callers test it beforehand.
void MQZLoaclPageLoader::ShowPage(std::unique_ptr<MLocalPage> page, const CString& text, IUINotify* notify,
                                  bool redraw)
{
    notify->AddPage(MLocalPage::CreatePage(std::move(page), text, notify));
    if (redraw)
        notify->Redraw(0, -1, 0);
}

LRESULT MQZLoaclPageLoader::OpenFile(const CString& text, IUINotify* notify)
{
    // Binding to a member of the temporary keeps the whole temporary alive until the function
    // ends. That holds only while argument is a data member; a getter's result would not extend
    // it.
    const CString& path = ExtUrlParts(text).argument;
    // No test of notify is needed on this branch, as CreatePage makes it.
    if (IsImageFileName(path))
    {
        CString page(u"ext:page:imgview:");
        AppendUrlParam(page, u"path", path, true);
        return CreatePage(page, notify);
    }
    if (!IsSavedServerPage(path) || !notify)
        return -1;
    // The answer is not looked at: the text counts as handled once it has been passed on.
    notify->ExecuteUrl(u"file://" + path);
    return 1;
}

LRESULT MQZLoaclPageLoader::OpenProperties(const PageProperties* properties, IUINotify* notify)
{
    if (!properties)
        return -1;
    // NOTE: encoded, as the favourites' values: an address holding "&" or "%" would reach the page cut.
    CString text(u"ext:page:properpage:");
    // A null address is sent as an empty value, so the page gets all three parameters each time.
    AppendUrlParam(text, u"pageurl", properties->pageUrl ? properties->pageUrl : u"", true);
    AppendUrlParam(text, u"imgurl", properties->imageUrl ? properties->imageUrl : u"", false);
    AppendUrlParam(text, u"linkurl", properties->linkUrl ? properties->linkUrl : u"", false);
    return CreatePage(text, notify);
}

LRESULT MQZLoaclPageLoader::OpenFavourites(IUINotify* notify)
{
    CString text(u"ext:page:fav2:");
    MQZPage* page = notify->GetPage();
    // With no page, or an internal one, there is no address to offer, and the favourites page
    // opens without parameters.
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
    // Goes out through the window and not straight to CreatePage, so the outcome is not known here
    // and 1 is returned regardless.
    notify->ExecuteUrl(text);
    return 1;
}
