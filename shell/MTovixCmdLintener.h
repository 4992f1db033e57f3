#pragma once

#include "contracts/ICmdListener.h"
#include "platform/mfc/CString.h"

#include <functional>

class IWinManager;
class MPageRequest;
class MQZPage;
class MQZRunTime;
struct MsgBoxButton;

// The "ext:" command router, the second listener of the chain: it turns command texts into page requests,
// calls, text messages, counted links, dialogs and commands, decides between the proxy and the direct road,
// and starts the loading thread of every page request that reaches the chain. It holds no state and works on
// the window whose sink it is given; a text it rewrites runs through its own OnUrl, not the chain. UI thread.
//
// NOTE: a call or a text message starts only after the user said yes to a question, and a phone marker
// ("wtai://wp/mc;", "tel:", "smsto:", "sms:") counts only at the start of an "ext:go:" address, so that an
// address merely carrying one in its path or query (an automatic navigation's "?next=tel:..." for one) loads
// as the page it is.
class MTovixCmdLintener : public ICmdListener
{
public:
    // The window manager (may be null: "ext:logout" then keeps the windows); stopLoads ends every window's
    // load and joins its thread, and the stop broadcast runs it before the hub goes.
    explicit MTovixCmdLintener(IWinManager* windows = nullptr, std::function<void()> stopLoads = {})
        : m_windows(windows), m_stopLoads(std::move(stopLoads))
    {
    }

    // -1 for a text that is not the router's; null sinks take nothing.
    LRESULT OnUrl(LPCWSTR text, IUINotify* notify) override;
    // Picks the loader for the request's road and starts it as the window's pending action; 1. A server
    // command (flag 5) runs without a window. -1 for any other request without a sink.
    LRESULT OnPosted(MPageRequest* request, IUINotify* notify) override;
    // The page-level web actions (WebCommand) and the hub's life: the start broadcast creates it, the stop
    // broadcast deletes it (both answer -1, so that every listener sees them). 1 for the commands taken, also
    // when the window has no page to act on; -1 for any other.
    LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;

    // "ext:go:" command ":" address: a page request with the command's road, or an anchor of the current
    // page; -1 for an empty address or an unknown command. "auto" is the direct road of a load no user
    // action started (a page's timer or enter-forward event).
    LRESULT GuessUrl(const CString& text, IUINotify* notify);
    // "ext:lp:" path ["#" anchor]: the cached or saved local page, or the anchor of the page shown; -1 when
    // the file cannot be read or the page read is empty.
    LRESULT OpenLocalPageFile(const CString& text, IUINotify* notify);
    // "ext:qz:" command ":" argument: the content-item query and the media player.
    LRESULT RunMediaCommand(const CString& text, IUINotify* notify);
    // "ext:cmd:" command ":" argument: search, favourites upload, message box.
    LRESULT RunCmdCommand(const CString& text, IUINotify* notify);

private:
    using Verb = LRESULT (MTovixCmdLintener::*)(const CString& text, IUINotify* notify);
    struct VerbRow
    {
        const WCHAR* text;
        bool whole; // the text must be exactly this; else it begins with it
        Verb run;
    };
    static const VerbRow kVerbs[];

    LRESULT RunGo(const CString& text, IUINotify* notify);
    LRESULT RunShortLocal(const CString& text, IUINotify* notify);
    LRESULT RunShortProxy(const CString& text, IUINotify* notify);
    LRESULT RunCountedLink(const CString& text, IUINotify* notify);
    LRESULT RunCountedProxyLink(const CString& text, IUINotify* notify);
    LRESULT RunSideBarPage(const CString& text, IUINotify* notify);
    LRESULT RunBackgroundWindow(const CString& text, IUINotify* notify);
    LRESULT RunNewWindow(const CString& text, IUINotify* notify);
    LRESULT RunServerCommand(const CString& text, IUINotify* notify);
    LRESULT RunCall(const CString& text, IUINotify* notify);
    LRESULT RunLogin(const CString& text, IUINotify* notify);
    LRESULT RunRecommend(const CString& text, IUINotify* notify);
    LRESULT RunFavorites(const CString& text, IUINotify* notify);
    LRESULT RunHelp(const CString& text, IUINotify* notify);
    LRESULT RunNothing(const CString& text, IUINotify* notify);
    LRESULT RunUploadFavorites(const CString& text, IUINotify* notify);
    LRESULT RunMessage(const CString& text, IUINotify* notify);
    LRESULT RunAddressEntry(const CString& text, IUINotify* notify);
    LRESULT RunFriend(const CString& text, IUINotify* notify);
    LRESULT RunCloseWindow(const CString& text, IUINotify* notify);
    LRESULT RunLogout(const CString& text, IUINotify* notify);
    LRESULT RunQuit(const CString& text, IUINotify* notify);
    LRESULT RunShowNavigation(const CString& text, IUINotify* notify);

    // The rewritten text of an "ext:go:" address that starts with a phone marker; false for any other.
    static bool RewritePhoneMarker(const CString& address, CString& out);
    // An "ext:go:go:" address on the current page, with a WML page's variables filled in; false, with the
    // verb's answer, when the page took it itself (an anchor, a "#" name, its script).
    static bool PrepareGoAddress(CString& address, IUINotify* notify, LRESULT& answer);
    // The yes/no dialog page under "Сведения"; true for yes.
    static bool Confirm(const CString& question, IUINotify* notify);
    static void PostRequest(const CString& url, int mode, bool automatic, IUINotify* notify);
    // The process's hub, null outside the start and stop broadcasts.
    static MQZRunTime* Hub();
    // The settings' byte 0x3f: mobile sites go the direct road.
    static bool OpensMobileSitesDirectly();
    // One use of a counted link's name in the usage counters.
    static void CountUse(const CString& name);

    // OnCommand's commands, each once: the answer, and the action, if any, on the window's sink (which may be
    // null) or on its page (a window without one takes the command with nothing done). Any other command is
    // not the router's.
    using Action = void (MTovixCmdLintener::*)(UINT_PTR argument, IUINotify* notify);
    using PageAction = void (MTovixCmdLintener::*)(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    struct CommandRow
    {
        UINT command;
        LRESULT answer; // -1 for a broadcast, which every listener hears
        Action run = nullptr;
        PageAction runOnPage = nullptr;
    };
    static const CommandRow kCommands[];

    // OnCommand's actions on the sink.
    void CreateHub(UINT_PTR argument, IUINotify* notify);
    void DeleteHub(UINT_PTR argument, IUINotify* notify);
    void ClearHistory(UINT_PTR argument, IUINotify* notify);
    void ClearSearchHistory(UINT_PTR argument, IUINotify* notify);
    void ClearLoginForms(UINT_PTR argument, IUINotify* notify);
    // The server's cookies first, then the history, the search keywords and the saved logins.
    void ClearAll(UINT_PTR argument, IUINotify* notify);
    void StartUpdateCheck(UINT_PTR argument, IUINotify* notify);
    void SetDesktopView(UINT_PTR argument, IUINotify* notify);
    void SetMobileView(UINT_PTR argument, IUINotify* notify);
    static void SetViewMode(int mode, IUINotify* notify);

    // OnCommand's actions on the window's page.
    void Reload(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    void ZoomImage(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    void ShowFullSizeImage(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    void SearchFromPage(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    // A page that is not the program's own, to the favourite edit page and to the page properties.
    void AddToFavourites(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    void ShowProperties(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    void SaveOnServer(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    void SendAddress(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    void SaveTarget(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    // The focused image's bytes into the file at the argument's path; null asks the save chooser for it.
    void SaveImage(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    // Asks for a refresh period of a directly fetched page, while fewer than kMaxAutoRefreshPages other
    // windows refresh.
    void AutoRefresh(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    void EndAutoRefresh(MQZPage& page, UINT_PTR argument, IUINotify* notify);
    static constexpr int kMaxAutoRefreshPages = 3;
    // The index of the button chosen in the button box; -1 when it was closed without a choice.
    static int AskButtons(const WCHAR* title, const MsgBoxButton* buttons, int count, IUINotify* notify);
    // A proxy-road request with flag 0 cleared and the flags given, posted to the window.
    static void PostProxyCommand(MPageRequest& request, bool history, IUINotify* notify);

    // OnPosted's steps for a window's request.
    static void FillFromCurrentPage(MPageRequest& request, IUINotify* notify);
    static bool TakesDirectLoader(const MPageRequest& request, MQZRunTime* hub);
    static void StartLoader(MPageRequest& request, bool direct, IUINotify* notify);

    IWinManager* m_windows;
    std::function<void()> m_stopLoads;
};
