/*
 * Matches a command text against a table of verbs and runs the member named in the matching row.
 * Short link forms are rewritten as "ext:go:" texts and run through OnUrl again, so they meet in
 * RunGo, which turns a phone marker into a call or message text and leaves other addresses to
 * GuessUrl. Calls, messages, quitting and the player download wait for the answer of a yes/no
 * dialog page. The hub is looked up afresh for each use and may be null; counting and searching
 * are then skipped.
 */
#include "shell/MTovixCmdLintener.h"

#include "base/thread/MUIBridge.h"
#include "base/url/ExtUrlParts.h"
#include "base/text/TextConversion.h"
#include "base/text/TextSearch.h"
#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/DownloadRequest.h"
#include "contracts/IFavoriteStore.h"
#include "contracts/IUINotify.h"
#include "contracts/IWinManager.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "device/PhoneHandOff.h"
#include "platform/profile/DeviceSettings.h"
#include "render/gfx/MUIApp.h"
#include "shell/MQZLiveMan.h"
#include "shell/MQZRunTime.h"

namespace
{

// The text after the prefix, which the caller has matched.
CString After(const CString& text, const WCHAR* prefix)
{
    // Cuts by the prefix's length and compares nothing, so a marker matched in lower case also
    // comes off "TEL:123", leaving "123".
    return text.Mid(CString(prefix).GetLength());
}

// The recommendation's address of the maker's portal (the profile's [servers] portal).
CString MakerPortalAddress()
{
    const std::string portal = GetDeviceSetting("servers", "portal");
    return portal.empty() ? CString() : u"http://" + Utf8ToString(portal) + u"/";
}

} // namespace

MQZRunTime* MTovixCmdLintener::Hub()
{
    // The slot holds the interface, while callers need the units of the concrete class; an empty
    // slot, or a hub of another class, comes out as null, so each caller has to test the result.
    return dynamic_cast<MQZRunTime*>(ServiceSlot<IRunTimeHub>::Get());
}

bool MTovixCmdLintener::OpensMobileSitesDirectly()
{
    UserSettings* settings = UserSettings::GetInstance();
    MLockGuard guard(settings->Lock());
    return settings->wapCompressionOff != 0;
}

void MTovixCmdLintener::CountUse(const CString& name)
{
    if (MQZRunTime* hub = Hub())
        hub->Record(name);
}

// Searched from the top, and the first match wins. No row's text begins another's at present, the
// closing colon keeping "ext:a:" apart from "ext:as:"; a new prefix that does begin a longer text
// must stand below it.
const MTovixCmdLintener::VerbRow MTovixCmdLintener::kVerbs[] = {
    {u"ext:go:", false, &MTovixCmdLintener::RunGo},
    {u"ext:e:", false, &MTovixCmdLintener::RunShortProxy},
    {u"ext:a:", false, &MTovixCmdLintener::RunShortLocal},
    {u"ext:as:", false, &MTovixCmdLintener::RunCountedLink},
    {u"ext:es:", false, &MTovixCmdLintener::RunCountedProxyLink},
    {u"ext:asb:", false, &MTovixCmdLintener::RunSideBarPage},
    {u"ext:lp:", false, &MTovixCmdLintener::OpenLocalPageFile},
    {u"ext:bo:", false, &MTovixCmdLintener::RunBackgroundWindow},
    {u"ext:wo:", false, &MTovixCmdLintener::RunNewWindow},
    {u"ext:cmd:", false, &MTovixCmdLintener::RunCmdCommand},
    {u"ext:qz:", false, &MTovixCmdLintener::RunMediaCommand},
    {u"ext:sercmd:", false, &MTovixCmdLintener::RunServerCommand},
    {u"ext:tel/", false, &MTovixCmdLintener::RunCall},
    {u"ext:login", true, &MTovixCmdLintener::RunLogin},
    {u"ext:recomm", true, &MTovixCmdLintener::RunRecommend},
    {u"ext:bookmark", false, &MTovixCmdLintener::RunFavorites},
    {u"ext:help", false, &MTovixCmdLintener::RunHelp},
    {u"ext:pageinfo", false, &MTovixCmdLintener::RunNothing},
    {u"ext:upload_favo", false, &MTovixCmdLintener::RunUploadFavorites},
    {u"ext:sms/", false, &MTovixCmdLintener::RunMessage},
    {u"ext:url_input", false, &MTovixCmdLintener::RunAddressEntry},
    {u"ext:friend", true, &MTovixCmdLintener::RunFriend},
    {u"ext:shortcut_key", true, &MTovixCmdLintener::RunHelp},
    {u"ext:close_window", true, &MTovixCmdLintener::RunCloseWindow},
    {u"ext:logout", true, &MTovixCmdLintener::RunLogout},
    {u"ext:quit", true, &MTovixCmdLintener::RunQuit},
    {u"ext:show_nav:", false, &MTovixCmdLintener::RunShowNavigation},
};

// The answer is the verb's own, so a text that matched a row can still come back as -1, as
// "ext:cmd:" does with an unknown command.
LRESULT MTovixCmdLintener::OnUrl(LPCWSTR text, IUINotify* notify)
{
    if (!text || !notify)
        return -1;
    const CString command = text;
    for (const VerbRow& verb : kVerbs)
    {
        if (verb.whole ? command == verb.text : StartsWith(command, verb.text))
            return (this->*verb.run)(command, notify);
    }
    return -1;
}

// A rewritten text begins with "ext:tel/" or "ext:sms/", which RunCall and RunMessage take, so the
// call back into OnUrl cannot lead here again.
LRESULT MTovixCmdLintener::RunGo(const CString& text, IUINotify* notify)
{
    CString rewritten;
    if (RewritePhoneMarker(ExtUrlParts(text).argument, rewritten))
        return OnUrl(rewritten, notify);
    return GuessUrl(text, notify);
}

bool MTovixCmdLintener::RewritePhoneMarker(const CString& address, CString& out)
{
    // The lowered copy serves only to find the marker and "body="; number and body are cut from
    // the original, so the message keeps its capitals.
    CString lower = address;
    lower.MakeLower();
    for (const WCHAR* marker : {u"wtai://wp/mc;", u"tel:"})
    {
        if (StartsWith(lower, marker))
        {
            // NOTE: the number ends where its parameters begin, so that nothing after it is dialled.
            CString number = After(address, marker);
            // "tel:123;x" becomes "ext:tel/123".
            const int end = number.FindOneOf(u"?;");
            out = u"ext:tel/" + (end >= 0 ? number.Left(end) : number);
            return true;
        }
    }
    for (const WCHAR* marker : {u"smsto:", u"sms:"})
    {
        if (StartsWith(lower, marker))
        {
            CString number = After(address, marker);
            const int question = number.Find(u'?');
            if (question >= 0)
                number = number.Left(question);
            // The body runs from "body=" to the end of the address: "sms:123?body=Hi|x" becomes
            // "ext:sms/Hix|123", which RunMessage splits at the one bar left.
            const int body = lower.Find(u"body=");
            // NOTE: a "|" of the body would end it early and make the rest the number.
            CString text = body >= 0 ? address.Mid(body + 5) : CString();
            text.Remove(u'|');
            out = u"ext:sms/" + text + u"|" + number;
            return true;
        }
    }
    return false;
}

// "ext:e:X" runs as "ext:go:qz:X", so a phone marker at the start of X still leads to a call or
// message question. The inner answer is dropped: the text counts as taken even when GuessUrl
// refuses the address.
LRESULT MTovixCmdLintener::RunShortProxy(const CString& text, IUINotify* notify)
{
    OnUrl(u"ext:go:qz:" + After(text, u"ext:e:"), notify);
    return 1;
}

LRESULT MTovixCmdLintener::RunShortLocal(const CString& text, IUINotify* notify)
{
    OnUrl(u"ext:go:local:" + After(text, u"ext:a:"), notify);
    return 1;
}

// "ext:as:news:X" counts one use of "news" and opens X, by the direct or the proxy road as the
// setting says; RunCountedProxyLink does the same but takes the proxy road whatever the setting.
LRESULT MTovixCmdLintener::RunCountedLink(const CString& text, IUINotify* notify)
{
    const ExtUrlParts parts(text);
    CountUse(parts.command);
    OnUrl((OpensMobileSitesDirectly() ? u"ext:go:local:" : u"ext:go:qz:") + parts.argument, notify);
    return 1;
}

LRESULT MTovixCmdLintener::RunCountedProxyLink(const CString& text, IUINotify* notify)
{
    const ExtUrlParts parts(text);
    CountUse(parts.command);
    OnUrl(u"ext:go:qz:" + parts.argument, notify);
    return 1;
}

// Builds its request itself instead of going through "ext:go:", so the direct mode is asked for
// whatever the setting, and a phone marker in the address is not rewritten.
LRESULT MTovixCmdLintener::RunSideBarPage(const CString& text, IUINotify* notify)
{
    MPageRequest request;
    request.url = ExtUrlParts(text).argument;
    request.commandText = text;
    request.mode = MPageRequest::kModeDirect;
    request.flags[MPageRequest::kFlagFirst] = 0;
    notify->PostToWindow(&request);
    return 1;
}

LRESULT MTovixCmdLintener::RunBackgroundWindow(const CString& text, IUINotify* notify)
{
    const CString rest = After(text, u"ext:bo:");
    // The window's answer is handed on as it is, unlike most verbs, which answer 1. The local
    // string keeps the text alive while the command runs.
    return notify->Send<WindowCommand::kOpenInBackgroundWindow>(rest.GetString());
}

LRESULT MTovixCmdLintener::RunNewWindow(const CString& text, IUINotify* notify)
{
    const CString rest = After(text, u"ext:wo:");
    return notify->Send<ShellCommand::kOpenInNewWindow>(rest.GetString());
}

// "ext:sercmd:null:bk" sends the command "null" with the server-command flag set and the no-page
// flag clear; an argument other than "bk" and "nopage" leaves both clear.
LRESULT MTovixCmdLintener::RunServerCommand(const CString& text, IUINotify* notify)
{
    const ExtUrlParts parts(text);
    MPageRequest request;
    request.AddParam(u"command", parts.command);
    request.flags[MPageRequest::kFlagServerCommand] = parts.argument == u"bk" ? 1 : 0;
    request.flags[MPageRequest::kFlagNoPage] = parts.argument == u"nopage" ? 1 : 0;
    request.mode = MPageRequest::kModeProxy;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.flags[MPageRequest::kFlagRecordInHistory] = 0;
    notify->PostToWindow(&request);
    return 1;
}

LRESULT MTovixCmdLintener::RunCall(const CString& text, IUINotify* notify)
{
    const CString number = After(text, u"ext:tel/");
    const CString digits = DialedDigits(number);
    // A number without digits to dial is dropped before the question, yet the text still counts as
    // taken.
    if (digits.IsEmpty() || !Confirm(u"Позвонить по номеру " + digits + u"?", notify))
        return 1;
    if (MQZRunTime* hub = Hub())
        hub->AddCallCount(1);
    DialNumber(number);
    return 1;
}

LRESULT MTovixCmdLintener::RunMessage(const CString& text, IUINotify* notify)
{
    CString body = After(text, u"ext:sms/");
    CString number;
    // "Hi|123|x" gives the body "Hi" and the number "123"; what follows the second bar is ignored.
    // Without a bar the whole text is the body and the number stays empty.
    const int bar = body.Find(u'|');
    if (bar >= 0)
    {
        number = body.Mid(bar + 1);
        body = body.Left(bar);
        const int end = number.Find(u'|');
        if (end >= 0)
            number = number.Left(end);
    }
    const CString to = MessageNumber(number);
    if (!Confirm(to.IsEmpty() ? CString(u"Отправить сообщение?")
                              : u"Отправить сообщение на номер " + to + u"?",
                 notify))
        return 1;
    // Counted only after the yes, so a refused message leaves the counter alone.
    if (MQZRunTime* hub = Hub())
        hub->AddSmsCount(1);
    SendSms(number, body);
    return 1;
}

LRESULT MTovixCmdLintener::RunLogin(const CString&, IUINotify* notify)
{
    notify->ExecuteUrl(u"ext:page:login");
    return 1;
}

LRESULT MTovixCmdLintener::RunRecommend(const CString&, IUINotify* notify)
{
    notify->ExecuteUrl(u"ext:page:recom");
    return 1;
}

LRESULT MTovixCmdLintener::RunFavorites(const CString&, IUINotify* notify)
{
    notify->SendCommand(ShellCommand::kFavourites, 0);
    return 1;
}

LRESULT MTovixCmdLintener::RunHelp(const CString&, IUINotify* notify)
{
    notify->ExecuteUrl(u"ext:page:help");
    return 1;
}

// Answering 1 claims the text with nothing done; -1 would report it as not the router's.
LRESULT MTovixCmdLintener::RunNothing(const CString&, IUINotify*)
{
    return 1;
}

LRESULT MTovixCmdLintener::RunUploadFavorites(const CString&, IUINotify* notify)
{
    // Comes back as the "upfav" branch of RunCmdCommand, which builds the upload request.
    notify->ExecuteUrl(u"ext:cmd:upfav");
    return 1;
}

LRESULT MTovixCmdLintener::RunAddressEntry(const CString&, IUINotify* notify)
{
    notify->SendCommand(ShellCommand::kAddressEntry, 0);
    return 1;
}

LRESULT MTovixCmdLintener::RunFriend(const CString&, IUINotify* notify)
{
    const CString recommendation =
        u"Используя TOVIX можно читать новости, книги,  слушать музыку, смотреть видео и т.д, рекомендую, "
        u"посетите " +
        MakerPortalAddress() + u".";
    // The first bar ends the body and the second an empty number, so RunMessage asks its question
    // without naming a number.
    OnUrl(u"ext:sms/" + recommendation + u"||", notify);
    return 1;
}

LRESULT MTovixCmdLintener::RunCloseWindow(const CString&, IUINotify*)
{
    // Goes to the UI bridge as a posted command for the current window; the sink that brought the
    // text is not used.
    MUIBridge::GetInstance().PostCommand(WindowCommand::kCloseCurrentWindow, 0);
    return 1;
}

LRESULT MTovixCmdLintener::RunLogout(const CString&, IUINotify* notify)
{
    // Cleared first, so that the value is already gone when the start page command runs.
    if (MQZRunTime* hub = Hub())
        hub->ClearExtValue();
    IUINotify* current = notify;
    if (m_windows)
    {
        // NOTE: the window that asked goes with the reset; the start page goes to the new current window.
        m_windows->ResetWindows();
        current = MUIApp::GetInstance().GetCurrentNotify();
    }
    // After the reset there may be no current window, and then no start page is opened. Without a
    // window manager this is still the sink that asked.
    if (current)
    {
        current->SendCommand(WindowCommand::kStartPage, 0);
        current->Redraw(0, -1, 0);
    }
    return 1;
}

LRESULT MTovixCmdLintener::RunQuit(const CString&, IUINotify* notify)
{
    CString question = u"ext:dlg:yesno:";
    // Just the answer 1 means a running download; any other, -1 for an unclaimed command included,
    // leads to the plain question.
    if (notify->SendCommand(DownloadCommand::kAnyDownloading, 0) == 1)
    {
        AppendUrlParam(question, u"title", u"Сведения", true);
        AppendUrlParam(question, u"msg", u"Загрузка еще не закончена, выход?", false);
    }
    else
    {
        AppendUrlParam(question, u"title", u"Выход?", true);
    }
    // MSysCmdLinstenr takes this command and posts the exit to the main frame.
    if (notify->ExecuteUrl(question) == DialogAnswer::kYes)
        notify->SendCommand(ShellCommand::kExit, 0);
    return 1;
}

LRESULT MTovixCmdLintener::RunShowNavigation(const CString& text, IUINotify* notify)
{
    const CString rest = After(text, u"ext:show_nav:");
    notify->Send<ShellCommand::kShowNavigation>(rest.GetString());
    return 1;
}

LRESULT MTovixCmdLintener::RunMediaCommand(const CString& text, IUINotify* notify)
{
    const ExtUrlParts parts(text);
    if (parts.command == u"querry")
    {
        MQZRunTime* hub = Hub();
        // One exchange at a time: while one is busy the query is dropped, though still answered
        // with 1. Both marks are set before the request goes out, so a second query arriving
        // meanwhile finds the exchange busy.
        if (hub && !hub->IsExchangeBusy())
        {
            hub->SetExchangeBusy(true);
            hub->SetQueryPending(true);
            notify->ExecuteUrl(u"ext:sercmd:null:bk");
        }
        return 1;
    }
    if (parts.command != u"qzlive")
        return -1;
    // From here on each path answers -1, whether the player starts, the user refuses or the
    // download page opens.
    if (MQZLiveMan::IsPlayerInstalled())
    {
        MQZLiveMan::LaunchPlayer(parts.argument);
        return -1;
    }
    CString question = u"ext:dlg:yesno:";
    AppendUrlParam(question, u"title", u"Сведения", true);
    AppendUrlParam(question, u"msg", u"Для просмотра онлайн видео нужно установить QZ плейер, установить?",
                   false);
    if (notify->ExecuteUrl(question) == DialogAnswer::kYes)
    {
        CString page = u"ext:page:downplugin:";
        AppendUrlParam(page, u"name", u"qzlive", true);
        // The player's argument travels along to the download page, so that it is not lost while
        // the player is missing.
        AppendUrlParam(page, u"qzs", parts.argument, false);
        notify->ExecuteUrl(page);
    }
    return -1;
}

LRESULT MTovixCmdLintener::RunCmdCommand(const CString& text, IUINotify* notify)
{
    const ExtUrlParts parts(text);
    if (parts.command == u"search")
    {
        MQZRunTime* hub = Hub();
        CString address;
        if (hub)
            hub->AddKeyword(parts.argument, address);
        // Empty without a hub, or while no engine gave a pattern, and then nothing opens; with a
        // hub the keyword has been recorded all the same.
        if (!address.IsEmpty())
            notify->ExecuteUrl(address);
        return 1;
    }
    if (parts.command == u"upfav")
    {
        IFavoriteStore* favorites = ServiceSlot<IFavoriteStore>::Get();
        MPageRequest request;
        request.mode = MPageRequest::kModeProxy;
        request.flags[MPageRequest::kFlagFirst] = 0;
        request.flags[MPageRequest::kFlagExpiry] = 1;
        request.AddParam(u"command", u"uploadFavo");
        // The column names come first and the stored favourites follow the "`"; without a
        // favourites store only the column names are sent.
        request.AddParam(u"favoData",
                         u"Имя|Источник|URL`" + (favorites ? favorites->FormatStoredFavorites() : CString()));
        notify->PostToWindow(&request);
        return 1;
    }
    if (parts.command == u"msgbox")
    {
        CenteredMessageBox(parts.argument, nullptr, kMessageBoxOk);
        return 1;
    }
    return -1;
}

// ExecuteUrl returns the user's answer, so the caller waits here; any answer but yes, such as a
// failure to show the dialog, counts as no.
bool MTovixCmdLintener::Confirm(const CString& question, IUINotify* notify)
{
    CString dialog = u"ext:dlg:yesno:";
    AppendUrlParam(dialog, u"title", u"Сведения", true);
    AppendUrlParam(dialog, u"msg", question, false);
    return notify->ExecuteUrl(dialog) == DialogAnswer::kYes;
}
