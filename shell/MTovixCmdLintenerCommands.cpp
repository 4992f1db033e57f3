// The router's numeric side: the hub's life and the page-level web actions.

#include "shell/MTovixCmdLintener.h"

#include "base/stream/FileUtil.h"
#include "base/store/IDB.h"
#include "base/store/MDataBase.h"
#include "base/text/TextEscapes.h"
#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/DownloadRequest.h"
#include "contracts/FavoriteEditRequest.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/IUINotify.h"
#include "contracts/IWinManager.h"
#include "contracts/ImageZoomRequest.h"
#include "contracts/MAutoFormMan.h"
#include "contracts/MHistoryInfoList.h"
#include "contracts/MPageRequest.h"
#include "contracts/MsgBoxParams.h"
#include "contracts/PageProperties.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "net/http/CookieRecord.h"
#include "net/services/MClientUpdataLoader.h"
#include "platform/kernel/Kernel.h"
#include "platform/net/WinInet.h"
#include "platform/profile/DeviceSettings.h"
#include "render/gfx/IImageObject.h"
#include "render/page/MImageRegion.h"
#include "render/page/MQZPage.h"
#include "shell/MQZRunTime.h"
#include "shell/MSearchInfo.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{

// Turns the page's out-parameter into a return value, so that callers can use the text inside an
// expression. The mode is one of the constants below.
CString CopyText(MQZPage& page, int mode)
{
    CString text;
    page.GetCopyText(text, mode);
    return text;
}

// The copy texts of MQZPage::GetCopyText.
constexpr int kSelectedText = 1;
constexpr int kFocusedLink = 2;
constexpr int kFocusedControlTexts = 3;
constexpr int kPageAddress = 5;
constexpr int kFocusedImage = 6;

void ShowMessage(const WCHAR* text)
{
    CenteredMessageBox(text, nullptr, kMessageBoxOk);
}

// The advertising host of the maker's (the profile's [sites] ads), whose addresses are never sent on.
CString AdvertisingHost()
{
    // Each byte of the setting becomes one UTF-16 unit, which is right for ASCII host names only.
    // An unset host must stay empty here, because SendAddress tests for that before it searches
    // with it.
    const std::string host = GetDeviceSetting("sites", "ads");
    return CString(std::u16string(host.begin(), host.end()));
}

} // namespace

// A row holds the command, the fixed answer, and then either a handler that needs no page or one
// that does. OnCommand takes the first row that matches, so a second row for the same command
// would not be reached. A row with neither handler, such as kTakenWithoutEffect, is answered and
// does nothing. Start and stop run their handlers but answer -1, the same value as for a command
// not in the table.
const MTovixCmdLintener::CommandRow MTovixCmdLintener::kCommands[] = {
    {ShellCommand::kStart, -1, &MTovixCmdLintener::CreateHub},
    {ShellCommand::kStop, -1, &MTovixCmdLintener::DeleteHub},
    {WebCommand::kClearHistory, 1, &MTovixCmdLintener::ClearHistory},
    {WebCommand::kClearSearchHistory, 1, &MTovixCmdLintener::ClearSearchHistory},
    {WebCommand::kClearLoginForms, 1, &MTovixCmdLintener::ClearLoginForms},
    {WebCommand::kClearAll, 1, &MTovixCmdLintener::ClearAll},
    {WebCommand::kUpdateCheck, 1, &MTovixCmdLintener::StartUpdateCheck},
    {WebCommand::kTakenWithoutEffect, 1},
    {WebCommand::kDesktopView, 1, &MTovixCmdLintener::SetDesktopView},
    {WebCommand::kMobileView, 1, &MTovixCmdLintener::SetMobileView},
    {WindowCommand::kReload, 1, nullptr, &MTovixCmdLintener::Reload},
    {WebCommand::kImageZoom, 1, nullptr, &MTovixCmdLintener::ZoomImage},
    {WebCommand::kImageFullSize, 1, nullptr, &MTovixCmdLintener::ShowFullSizeImage},
    {WebCommand::kSearchFromPage, 1, nullptr, &MTovixCmdLintener::SearchFromPage},
    {WebCommand::kSaveOnServer, 1, nullptr, &MTovixCmdLintener::SaveOnServer},
    {WebCommand::kSendAddress, 1, nullptr, &MTovixCmdLintener::SendAddress},
    {WebCommand::kSaveTarget, 1, nullptr, &MTovixCmdLintener::SaveTarget},
    {WebCommand::kSaveImage, 1, nullptr, &MTovixCmdLintener::SaveImage},
    {WebCommand::kAutoRefresh, 1, nullptr, &MTovixCmdLintener::AutoRefresh},
    {WebCommand::kEndAutoRefresh, 1, nullptr, &MTovixCmdLintener::EndAutoRefresh},
    {WebCommand::kAddToFavourites, 1, nullptr, &MTovixCmdLintener::AddToFavourites},
    {WebCommand::kPageProperties, 1, nullptr, &MTovixCmdLintener::ShowProperties},
};

// The answer comes from the row and not from the handler, so a caller cannot learn whether
// anything happened. Reload with no page open, for example, still answers 1.
LRESULT MTovixCmdLintener::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    for (const CommandRow& row : kCommands)
    {
        if (row.command != command)
            continue;
        // A handler in the run column may get a null notify and must check it before use. A page
        // handler is called only when there is both a window and a current page, so it may use
        // notify unchecked.
        if (row.run)
            (this->*row.run)(argument, notify);
        else if (MQZPage* page = row.runOnPage && notify ? notify->GetPage() : nullptr)
            (this->*row.runOnPage)(*page, argument, notify);
        return row.answer;
    }
    return -1;
}

void MTovixCmdLintener::CreateHub(UINT_PTR, IUINotify*)
{
    MQZRunTime::CreateInstance();
}

void MTovixCmdLintener::DeleteHub(UINT_PTR, IUINotify*)
{
    MQZRunTime::DeleteInstance(m_stopLoads);
}

void MTovixCmdLintener::ClearHistory(UINT_PTR, IUINotify*)
{
    if (MHistoryInfoList* history = ServiceSlot<MHistoryInfoList>::Get())
        history->Clear();
}

void MTovixCmdLintener::ClearSearchHistory(UINT_PTR, IUINotify*)
{
    MDataBase::GetInstance()->Delete(MSearchInfo::kKeywordsKey);
}

void MTovixCmdLintener::ClearLoginForms(UINT_PTR, IUINotify*)
{
    if (MAutoFormMan* forms = ServiceSlot<MAutoFormMan>::Get())
        forms->ClearAll();
}

// Mode 1 is the desktop view and mode 0 the mobile one. SetViewMode stores the number and reloads
// the page.
void MTovixCmdLintener::SetDesktopView(UINT_PTR, IUINotify* notify)
{
    SetViewMode(1, notify);
}

void MTovixCmdLintener::SetMobileView(UINT_PTR, IUINotify* notify)
{
    SetViewMode(0, notify);
}

// A page that came from a command is reloaded by running that command again. This test stands
// before the one for internal pages, so an internal page with a command text can still be
// reloaded. Any other page gets a fresh request built from the shown one.
void MTovixCmdLintener::Reload(MQZPage& page, UINT_PTR, IUINotify* notify)
{
    MPageRequest& shown = page.GetRequest();
    if (!shown.commandText.IsEmpty())
    {
        notify->ExecuteUrl(shown.commandText);
        return;
    }
    if (shown.IsInternal())
        return;
    // The tick count makes the marker differ between reloads: 5000 gives "rt5000". A filled marker
    // also keeps StartLoader from collecting the page's field values on the proxy road.
    shown.noCacheMarker.Format(u"rt%d", static_cast<int>(GetTickCount()));
    MPageRequest request;
    request.url = shown.GetSourceUrl();
    // With the old referrer copied, FillFromCurrentPage does not put the page's own address in its
    // place. The refresh interval is copied too, since otherwise the new request would not carry
    // the period chosen in AutoRefresh.
    request.referrer = shown.referrer;
    request.noCacheMarker = shown.noCacheMarker;
    request.autoRefreshInterval = shown.autoRefreshInterval;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.flags[MPageRequest::kFlagExpiry] = 1;
    request.flags[MPageRequest::kFlagRecordInHistory] = 1;
    notify->PostToWindow(&request);
}

// Asks the proxy for the image at another size. With a request as argument this works in every
// page mode, without one only on a page in kModeProxy. A zoom of zero or less means that the user
// is asked.
void MTovixCmdLintener::ZoomImage(MQZPage& page, UINT_PTR argument, IUINotify* notify)
{
    const ImageZoomRequest* zoom = ArgumentOf<WebCommand::kImageZoom>(argument);
    if (!zoom && page.GetRequest().mode != MPageRequest::kModeProxy)
        return;
    const CString address = zoom && zoom->address ? CString(zoom->address) : CopyText(page, kFocusedImage);
    if (address.IsEmpty())
        return;
    int value = zoom ? zoom->zoom : 0;
    if (value <= 0)
    {
        // The number beside each label is what goes out as "zoom". AskButtons returns the row and
        // not this number: the third button gives row 2, and so the value 5.
        static const MsgBoxButton kZooms[] = {{u"Увеличить x2", 1},    {u"Увеличить x3", 3},
                                              {u"Увеличить x5", 5},    {u"Оригинальный", 100},
                                              {u"Мобильный вид", 999}, {u"Назад", -1}};
        const int chosen = AskButtons(nullptr, kZooms, static_cast<int>(std::size(kZooms)), notify);
        // The row is tested first, because -1 must not be used as an index. The "Назад" button is
        // a valid row whose value is -1, so the second test ends the command for it.
        if (chosen < 0 || kZooms[chosen].command <= 0)
            return;
        value = kZooms[chosen].command;
    }
    MPageRequest request;
    request.AddParam(u"command", u"fullimg");
    request.AddParam(u"url", address);
    CString text;
    text.Format(u"%d", value);
    request.AddParam(u"zoom", text);
    PostProxyCommand(request, true, notify);
}

// Goes through the zoom command with a request of its own. Having a request takes ZoomImage past
// its mode test, and the zoom of 100, the value of the "Оригинальный" button, takes it past the
// question.
void MTovixCmdLintener::ShowFullSizeImage(MQZPage&, UINT_PTR, IUINotify* notify)
{
    ImageZoomRequest full;
    full.zoom = 100;
    notify->Send<WebCommand::kImageZoom>(&full);
}

void MTovixCmdLintener::AddToFavourites(MQZPage& page, UINT_PTR, IUINotify* notify)
{
    const MPageRequest& shown = page.GetRequest();
    if (shown.IsInternal())
        return;
    const CString title = page.GetTitle();
    const CString url = shown.GetSourceUrl();
    FavoriteEditRequest request;
    // Only kModeDirect is stored as direct. The other modes that IsDirectMode accepts give 0 here.
    request.direct = shown.mode == MPageRequest::kModeDirect ? 1 : 0;
    request.title = title;
    request.url = url;
    request.folder = u"";
    notify->Send<ShellCommand::kEditFavourite>(&request);
}

void MTovixCmdLintener::ShowProperties(MQZPage& page, UINT_PTR, IUINotify* notify)
{
    if (page.GetRequest().IsInternal())
        return;
    const CString address = CopyText(page, kPageAddress);
    const CString link = CopyText(page, kFocusedLink);
    const CString image = CopyText(page, kFocusedImage);
    PageProperties properties;
    properties.pageUrl = address;
    properties.linkUrl = link;
    properties.imageUrl = image;
    notify->Send<ShellCommand::kShowProperties>(&properties);
}

// Selected text wins over the text of the focused control. If both are empty the search page is
// still opened, with an empty text.
void MTovixCmdLintener::SearchFromPage(MQZPage& page, UINT_PTR, IUINotify* notify)
{
    CString text = CopyText(page, kSelectedText);
    if (text.IsEmpty())
        text = CopyText(page, kFocusedControlTexts);
    CString search = u"ext:page:search:";
    AppendUrlParam(search, u"text", text, true);
    notify->ExecuteUrl(search);
}

// Sends whichever of the page, link and image addresses are present, each under its own parameter
// name. One of the three is enough.
void MTovixCmdLintener::SaveOnServer(MQZPage& page, UINT_PTR, IUINotify* notify)
{
    const CString link = CopyText(page, kFocusedLink);
    const CString image = CopyText(page, kFocusedImage);
    const CString address = CopyText(page, kPageAddress);
    if (link.IsEmpty() && image.IsEmpty() && address.IsEmpty())
    {
        ShowMessage(u"Ничего нет для сохранения");
        return;
    }
    MPageRequest request;
    request.AddParam(u"command", u"saveto");
    // The rows refer to the local strings and do not copy them, so those strings must live until
    // the loop has ended.
    const struct
    {
        const WCHAR* name;
        const CString& value;
    } parts[] = {{u"page_url", address}, {u"link_url", link}, {u"img_url", image}};
    for (const auto& part : parts)
        if (!part.value.IsEmpty())
            request.AddParam(part.name, part.value);
    PostProxyCommand(request, false, notify);
}

void MTovixCmdLintener::SendAddress(MQZPage& page, UINT_PTR, IUINotify* notify)
{
    const CString address = CopyText(page, kPageAddress);
    if (address.IsEmpty())
        return;
    const CString advertising = AdvertisingHost();
    // Find looks at the whole address and not just the host, so one with "192.168" in its query is
    // refused as well. The empty test keeps an unset advertising host out of the search.
    if (page.GetRequest().IsInternal() || address.Find(u"192.168") >= 0 ||
        address.Find(u"http://command/") >= 0 || (!advertising.IsEmpty() && address.Find(advertising) >= 0))
    {
        ShowMessage(u"Отправить URL невозможно!");
        return;
    }
    OnUrl(u"ext:sms/" + address + u" (tovix)", notify);
}

// Sets only the period on the shown page's request. The refusals come before the question, so the
// user is not asked for an interval that could not be used.
void MTovixCmdLintener::AutoRefresh(MQZPage& page, UINT_PTR, IUINotify* notify)
{
    MPageRequest& shown = page.GetRequest();
    if (shown.mode != MPageRequest::kModeDirect)
    {
        ShowMessage(u"Автообновление доступно только для WAP страниц!");
        return;
    }
    if (shown.IsInternal())
        return;
    // Without a window manager the limit is not checked.
    if (m_windows && m_windows->CountAutoRefreshPages(&page) >= kMaxAutoRefreshPages)
    {
        ShowMessage(u"Автообновление поддерживается при не более трех окнах одновременно!");
        return;
    }
    static const MsgBoxButton kPeriods[] = {
        {u"30 s", 30}, {u"60 s", 60}, {u"120 s", 120}, {u"300 s", 300}, {u"Отмена", -1}};
    const int chosen =
        AskButtons(u"Интервал обновления", kPeriods, static_cast<int>(std::size(kPeriods)), notify);
    if (chosen < 0)
        return;
    // "Отмена" gives a negative period, which ends the refresh.
    page.SetRefreshElapsed(0);
    // The rows are in seconds and the interval in milliseconds: "60 s" gives 60000, and "Отмена"
    // gives -1000.
    shown.autoRefreshInterval = kPeriods[chosen].command * 1000;
}

void MTovixCmdLintener::EndAutoRefresh(MQZPage& page, UINT_PTR, IUINotify*)
{
    page.GetRequest().autoRefreshInterval = 0;
}

// Works in two passes. Without a path it opens the file chooser, handing it this same command;
// with a path it writes the file. The focused image is looked up anew in each pass, so nothing is
// saved if it has gone in between.
void MTovixCmdLintener::SaveImage(MQZPage& page, UINT_PTR argument, IUINotify* notify)
{
    const WCHAR* path = ArgumentOf<WebCommand::kSaveImage>(argument);
    MImageRegion* region = page.GetFocusImageRegion();
    IImageObject* image = region ? region->GetImage() : nullptr;
    if (!image)
        return;
    if (!path)
    {
        CString name;
        FileNameFromUrl(CopyText(page, kFocusedImage), name);
        FileChooserRequest chooser;
        chooser.save = 1;
        chooser.command = static_cast<int>(WebCommand::kSaveImage);
        chooser.path = name;
        notify->Send<kFileChooserCommand>(&chooser);
        return;
    }
    // An empty path ends the command without a message.
    if (!path[0])
        return;
    int length = 0;
    // The first call has no buffer and only asks for the length. The lower bound of 0 matters
    // because a negative length turned into size_t would ask for a huge vector.
    image->CopyRawData(nullptr, &length);
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max(length, 0)));
    // The tests run from left to right, so nothing is copied for a length of zero or less and
    // nothing is written after a failed copy. All three failures share one message.
    if (length <= 0 || !image->CopyRawData(bytes.data(), &length) ||
        !WriteFileData(path, bytes.data(), length))
        ShowMessage(u"Ошибка сохранения изображения");
}

// The focused image is preferred and the focused link is used only when there is none. A page in
// kModeDirect downloads on the device itself; for other modes a "download" request with the
// address and referrer is posted.
void MTovixCmdLintener::SaveTarget(MQZPage& page, UINT_PTR, IUINotify* notify)
{
    CString address = CopyText(page, kFocusedImage);
    // Cuts the fragment from an image address: in "pic.gif#x" the mark is at 7, which leaves
    // "pic.gif". A mark at position 0 is not cut, and a link's fragment stays.
    const int hash = address.ReverseFind(u'#');
    if (hash > 0)
        address = address.Left(hash);
    if (address.IsEmpty())
        address = CopyText(page, kFocusedLink);
    if (address.IsEmpty())
    {
        ShowMessage(u"Это не ссылка для загрузки!");
        return;
    }
    const MPageRequest& shown = page.GetRequest();
    if (shown.mode == MPageRequest::kModeDirect)
    {
        DownloadRequest download;
        download.url = UrlEncodeLoose(address);
        download.referrer = shown.GetSourceUrl();
        // The cookies are looked up for the encoded address, so the url must be set before this
        // line.
        download.cookie = GetCookiesForUrl(download.url);
        notify->Send<DownloadCommand::kLarge>(&download);
        return;
    }
    MPageRequest request;
    request.AddParam(u"command", u"download");
    request.AddParam(u"url", address);
    request.AddParam(u"ref", shown.GetSourceUrl());
    notify->PostToWindow(&request);
}

void MTovixCmdLintener::ClearAll(UINT_PTR, IUINotify* notify)
{
    // Without a window nothing is cleared, not even the cookies that need no window.
    if (!notify)
        return;
    notify->ExecuteUrl(u"ext:sercmd:delck");
    // The server forgets the proxy road's cookies; the direct road's live in the phone's own store.
    InternetClearCookies();
    // These go out as commands, so each clearing has the same single path whether it is asked for
    // alone or as part of this.
    for (UINT clear :
         {WebCommand::kClearHistory, WebCommand::kClearSearchHistory, WebCommand::kClearLoginForms})
        notify->SendCommand(clear, 0);
}

// The lock covers just the write and is released before Save. The reload comes last, so that the
// page is asked for after the new mode is stored. Without a window the setting still changes, but
// nothing is reloaded.
void MTovixCmdLintener::SetViewMode(int mode, IUINotify* notify)
{
    UserSettings* settings = UserSettings::GetInstance();
    {
        MLockGuard guard(settings->Lock());
        settings->viewMode = static_cast<std::uint16_t>(mode);
    }
    settings->Save();
    if (notify)
        notify->SendCommand(WindowCommand::kReload, 0);
}

void MTovixCmdLintener::StartUpdateCheck(UINT_PTR, IUINotify* notify)
{
    if (!notify)
        return;
    // This reference keeps the loader alive through Start. The copy detached below hands the
    // window a second one, so the window may drop its own at any time.
    auto check = zentlib::MakeRef<MClientUpdataLoader>(MClientUpdataLoader::kProductTovix, false);
    // NOTE: pending before it starts, so that a check that ends at once does not stay the window's action.
    notify->SetPendingAction(zentlib::RefPtr<MClientUpdataLoader>(check).Detach());
    check->Start(notify, nullptr);
}

// Returns the row of the chosen button or -1. With five buttons an answer of 4 passes, while 5 or
// a negative one becomes -1, so callers need only test for a negative result before indexing. The
// box lives on the stack and is valid only during the Send.
int MTovixCmdLintener::AskButtons(const WCHAR* title, const MsgBoxButton* buttons, int count,
                                  IUINotify* notify)
{
    MsgBoxParams box;
    box.title = title;
    box.buttons = buttons;
    box.count = count;
    const LRESULT chosen = notify->Send<kMessageBoxButtonsCommand>(&box);
    return chosen >= 0 && chosen < count ? static_cast<int>(chosen) : -1;
}

// Completes a request whose parameters the caller has filled in. One switch sets both the expiry
// and the history flag: ZoomImage passes true, and SaveOnServer false, so a save is not recorded
// as a visited page.
void MTovixCmdLintener::PostProxyCommand(MPageRequest& request, bool history, IUINotify* notify)
{
    request.mode = MPageRequest::kModeProxy;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.flags[MPageRequest::kFlagExpiry] = history ? 1 : 0;
    request.flags[MPageRequest::kFlagRecordInHistory] = history ? 1 : 0;
    notify->PostToWindow(&request);
}
