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
    const std::string host = GetDeviceSetting("sites", "ads");
    return CString(std::u16string(host.begin(), host.end()));
}

} // namespace

LRESULT MTovixCmdLintener::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    if (command == ShellCommand::kStart)
    {
        MQZRunTime::CreateInstance();
        return -1;
    }
    if (command == ShellCommand::kStop)
    {
        MQZRunTime::DeleteInstance(m_stopLoads);
        return -1;
    }
    switch (command)
    {
    case WindowCommand::kReload:
    case WebCommand::kImageZoom:
    case WebCommand::kImageFullSize:
    case WebCommand::kSearchFromPage:
    case WebCommand::kSaveOnServer:
    case WebCommand::kSendAddress:
    case WebCommand::kSaveTarget:
    case WebCommand::kSaveImage:
    case WebCommand::kAutoRefresh:
    case WebCommand::kEndAutoRefresh:
    case WebCommand::kAddToFavourites:
    case WebCommand::kPageProperties:
        break;
    case WebCommand::kClearHistory:
        if (MHistoryInfoList* history = ServiceSlot<MHistoryInfoList>::Get())
            history->Clear();
        return 1;
    case WebCommand::kClearSearchHistory:
        MDataBase::GetInstance()->Delete(MSearchInfo::kKeywordsKey);
        return 1;
    case WebCommand::kClearLoginForms:
        if (MAutoFormMan* forms = ServiceSlot<MAutoFormMan>::Get())
            forms->ClearAll();
        return 1;
    case WebCommand::kClearAll:
        if (notify)
            ClearAll(notify);
        return 1;
    case WebCommand::kUpdateCheck:
        if (notify)
            StartUpdateCheck(notify);
        return 1;
    case WebCommand::kTakenWithoutEffect:
        return 1;
    case WebCommand::kDesktopView:
    case WebCommand::kMobileView:
        SetViewMode(command == WebCommand::kDesktopView ? 1 : 0, notify);
        return 1;
    default:
        return -1;
    }
    MQZPage* page = notify ? notify->GetPage() : nullptr;
    if (!page)
        return 1;
    switch (command)
    {
    case WindowCommand::kReload:
        Reload(*page, notify);
        break;
    case WebCommand::kImageZoom:
        ZoomImage(*page, ArgumentOf<WebCommand::kImageZoom>(argument), notify);
        break;
    case WebCommand::kImageFullSize:
    {
        ImageZoomRequest full;
        full.zoom = 100;
        notify->Send<WebCommand::kImageZoom>(&full);
        break;
    }
    case WebCommand::kSearchFromPage:
        SearchFromPage(*page, notify);
        break;
    case WebCommand::kSaveOnServer:
        SaveOnServer(*page, notify);
        break;
    case WebCommand::kSendAddress:
        SendAddress(*page, notify);
        break;
    case WebCommand::kSaveImage:
        SaveImage(*page, ArgumentOf<WebCommand::kSaveImage>(argument), notify);
        break;
    case WebCommand::kAutoRefresh:
        AutoRefresh(*page, notify);
        break;
    case WebCommand::kEndAutoRefresh:
        page->GetRequest().autoRefreshInterval = 0;
        break;
    case WebCommand::kAddToFavourites:
        AddToFavourites(*page, notify);
        break;
    case WebCommand::kPageProperties:
        ShowProperties(*page, notify);
        break;
    default:
        SaveTarget(*page, notify);
        break;
    }
    return 1;
}

void MTovixCmdLintener::Reload(MQZPage& page, IUINotify* notify)
{
    MPageRequest& shown = page.GetRequest();
    if (!shown.commandText.IsEmpty())
    {
        notify->ExecuteUrl(shown.commandText);
        return;
    }
    if (shown.IsInternal())
        return;
    shown.noCacheMarker.Format(u"rt%d", static_cast<int>(GetTickCount()));
    MPageRequest request;
    request.url = shown.GetSourceUrl();
    request.referrer = shown.referrer;
    request.noCacheMarker = shown.noCacheMarker;
    request.autoRefreshInterval = shown.autoRefreshInterval;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.flags[MPageRequest::kFlagExpiry] = 1;
    request.flags[MPageRequest::kFlagRecordInHistory] = 1;
    notify->PostToWindow(&request);
}

void MTovixCmdLintener::ZoomImage(MQZPage& page, const ImageZoomRequest* zoom, IUINotify* notify)
{
    if (!zoom && page.GetRequest().mode != MPageRequest::kModeProxy)
        return;
    const CString address = zoom && zoom->address ? CString(zoom->address) : CopyText(page, kFocusedImage);
    if (address.IsEmpty())
        return;
    int value = zoom ? zoom->zoom : 0;
    if (value <= 0)
    {
        static const MsgBoxButton kZooms[] = {{u"Увеличить x2", 1},    {u"Увеличить x3", 3},
                                              {u"Увеличить x5", 5},    {u"Оригинальный", 100},
                                              {u"Мобильный вид", 999}, {u"Назад", -1}};
        const int chosen = AskButtons(nullptr, kZooms, static_cast<int>(std::size(kZooms)), notify);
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

void MTovixCmdLintener::AddToFavourites(MQZPage& page, IUINotify* notify)
{
    const MPageRequest& shown = page.GetRequest();
    if (shown.IsInternal())
        return;
    const CString title = page.GetTitle();
    const CString url = shown.GetSourceUrl();
    FavoriteEditRequest request;
    request.direct = shown.mode == MPageRequest::kModeDirect ? 1 : 0;
    request.title = title;
    request.url = url;
    request.folder = u"";
    notify->Send<ShellCommand::kEditFavourite>(&request);
}

void MTovixCmdLintener::ShowProperties(MQZPage& page, IUINotify* notify)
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

void MTovixCmdLintener::SearchFromPage(MQZPage& page, IUINotify* notify)
{
    CString text = CopyText(page, kSelectedText);
    if (text.IsEmpty())
        text = CopyText(page, kFocusedControlTexts);
    CString search = u"ext:page:search:";
    AppendUrlParam(search, u"text", text, true);
    notify->ExecuteUrl(search);
}

void MTovixCmdLintener::SaveOnServer(MQZPage& page, IUINotify* notify)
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

void MTovixCmdLintener::SendAddress(MQZPage& page, IUINotify* notify)
{
    const CString address = CopyText(page, kPageAddress);
    if (address.IsEmpty())
        return;
    const CString advertising = AdvertisingHost();
    if (page.GetRequest().IsInternal() || address.Find(u"192.168") >= 0 ||
        address.Find(u"http://command/") >= 0 || (!advertising.IsEmpty() && address.Find(advertising) >= 0))
    {
        ShowMessage(u"Отправить URL невозможно!");
        return;
    }
    OnUrl(u"ext:sms/" + address + u" (tovix)", notify);
}

void MTovixCmdLintener::AutoRefresh(MQZPage& page, IUINotify* notify)
{
    MPageRequest& shown = page.GetRequest();
    if (shown.mode != MPageRequest::kModeDirect)
    {
        ShowMessage(u"Автообновление доступно только для WAP страниц!");
        return;
    }
    if (shown.IsInternal())
        return;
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
    shown.autoRefreshInterval = kPeriods[chosen].command * 1000;
}

void MTovixCmdLintener::SaveImage(MQZPage& page, const WCHAR* path, IUINotify* notify)
{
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
    if (!path[0])
        return;
    int length = 0;
    image->CopyRawData(nullptr, &length);
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max(length, 0)));
    if (length <= 0 || !image->CopyRawData(bytes.data(), &length) ||
        !WriteFileData(path, bytes.data(), length))
        ShowMessage(u"Ошибка сохранения изображения");
}

void MTovixCmdLintener::SaveTarget(MQZPage& page, IUINotify* notify)
{
    CString address = CopyText(page, kFocusedImage);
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

void MTovixCmdLintener::ClearAll(IUINotify* notify)
{
    notify->ExecuteUrl(u"ext:sercmd:delck");
    // The server forgets the proxy road's cookies; the direct road's live in the phone's own store.
    InternetClearCookies();
    for (UINT clear :
         {WebCommand::kClearHistory, WebCommand::kClearSearchHistory, WebCommand::kClearLoginForms})
        notify->SendCommand(clear, 0);
}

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

void MTovixCmdLintener::StartUpdateCheck(IUINotify* notify)
{
    auto check = zentlib::MakeRef<MClientUpdataLoader>(MClientUpdataLoader::kProductTovix, false);
    // NOTE: pending before it starts, so that a check that ends at once does not stay the window's action.
    notify->SetPendingAction(zentlib::RefPtr<MClientUpdataLoader>(check).Detach());
    check->Start(notify, nullptr);
}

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

void MTovixCmdLintener::PostProxyCommand(MPageRequest& request, bool history, IUINotify* notify)
{
    request.mode = MPageRequest::kModeProxy;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.flags[MPageRequest::kFlagExpiry] = history ? 1 : 0;
    request.flags[MPageRequest::kFlagRecordInHistory] = history ? 1 : 0;
    notify->PostToWindow(&request);
}
