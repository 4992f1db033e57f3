/*
 * Builds the page of a failed load out of typesetter calls, in the order of its contents. Load
 * hands the page to the sink first and only then reads the server's text, so a slow body does not
 * hold the page back. The search link and the "sc" field are tied by plain strings to
 * MWapErrorScriptAction, which runs the search.
 */
#include "pageload/road/MErrorPagerLoader.h"

#include "base/stream/MBinData.h"
#include "base/stream/MStrTokenizer.h"
#include "base/thread/RefPtr.h"
#include "base/text/TextConversion.h"
#include "base/text/TextEscapes.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "net/services/ServiceSettings.h"
#include "pageload/road/PageAnswer.h"
#include "render/gfx/MUIBridge.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

#include <memory>
#include <string_view>

namespace
{

const WCHAR* MessageOf(int status)
{
    switch (status)
    {
    case 400:
        return u"  Неверный запрос";
    case 403:
        return u"  Запрещено";
    case 404:
        return u"  Не найдено";
    case 500:
        return u"  Внутренняя ошибка сервера";
    case 502:
        return u"  Неверный Шлюз";
    case 503:
        return u"  Сервер не отвечает";
    case 504:
        return u"  Превышено время ожидания";
    default:
        return nullptr;
    }
}

void AddMessages(MTypeSet& typeset, int status)
{
    const WCHAR* message = MessageOf(status);
    const WCHAR* const advice[] = {u"Проверьте настройки сети", u"Проверьте правильность ввода адреса",
                                   u"Сайт недоступен или занят, попробуйте позднее"};
    if (message)
    {
        typeset.AddText(CString(u">> ") + message);
        return;
    }
    // Reached for a status without a message of its own: 404 gives one line, while 418 gives all
    // three pieces of advice.
    for (size_t i = 0; i < std::size(advice); ++i)
    {
        if (i > 0)
            typeset.AddLineBreak();
        typeset.AddText(CString(u">> ") + advice[i]);
    }
}

void AddLabelledLine(MTypeSet& typeset, const WCHAR* label, const CString& text)
{
    if (text.IsEmpty())
        return;
    typeset.AddText(label + text);
    typeset.AddLineBreak();
}

} // namespace

std::unique_ptr<IPageLoader> CreateErrorPageLoader()
{
    return std::make_unique<MErrorPagerLoader>();
}

int MErrorPagerLoader::Load(PageAnswer* answer, IStreamReader* body, IUINotify* sink, MPageRequest* request)
{
    // Goes first, as AddServerText reads through the m_body set here.
    IPageLoader::Load(answer, body, sink, request);
    const auto page = zentlib::MakeRef<MQZPage>();
    page->GetRequest() = *request;
    // Changed in the page's copy only; the caller's request stays as it was.
    page->GetRequest().flags[MPageRequest::kFlagExpiry] = 0;
    // NOTE: the error page is the program's own page, whatever server failed: its actions run, and the
    // address it names is only text in them.
    page->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    // The action keeps a bare pointer back to the page: the page owns the action, and a counted
    // reference would make a cycle.
    page->SetScriptAction(std::make_unique<MWapErrorScriptAction>(page.Get()));
    const std::unique_ptr<MTypeSet> typeset(MTypeSet::Create(page.Get()));
    typeset->PushFontStyle(0, 5);
    typeset->BeginBold();
    typeset->AddText(u"Открыто с ошибками");
    typeset->AddLineBreak();
    typeset->AddText(u"Код ошибки:");
    typeset->PushColor(0xff0000);
    CString status;
    status.Format(u"%d", answer->status);
    typeset->AddText(status);
    // Undone in reverse order: the colour, then the bold, then the font style; a missing pop would
    // carry its style into the text below.
    typeset->PopColor(false);
    typeset->PopFont();
    typeset->PopFont();
    typeset->AddLineBreak();
    typeset->AddLineBreak();
    typeset->BeginBold();
    AddMessages(*typeset, answer->status);
    typeset->AddLineBreak();
    typeset->PopFont();
    typeset->AddVerticalSpace(10);
    const struct
    {
        const WCHAR* text;
        CString url;
    } actions[] = {
        {u"Назад", u"ext:back"}, {u"Повтор", u"ext:a:" + answer->url}, {u"主页", u"ext:startpage"}};
    for (const auto& action : actions)
    {
        typeset->AddText(u"   ");
        typeset->AddLinkText(action.text, action.url, true, -1);
    }
    typeset->AddLineBreak();
    // DoUrl finds this field by the id "sc"; it starts out holding the failed address.
    typeset->AddEditControl(u"sc", answer->url, u"sc", 1, -1, false, -1);
    typeset->AddStyledLinkText(u"Идет поиск", u"ext:script:search", 0, -1, 0);
    typeset->AddHorizontalRule(0, 2);
    AddLabelledLine(*typeset, u"Content-Type: ", answer->contentType);
    AddLabelledLine(*typeset, u"ErrorMsg: ", answer->errorText);
    typeset->AddVerticalSpace(5);
    if (sink)
        sink->AddPage(page);
    // A status of 100 or below, such as a negative one of the program's own, brings no server
    // text.
    if (body && answer->status > 100 && !IsCancelled())
        AddServerText(*typeset);
    // Laid out only now, so that the server's text, added after the sink got the page, is
    // included.
    typeset->RelayoutPage();
    page->UpdateContentSize(0);
    return 1;
}

void MErrorPagerLoader::AddServerText(MTypeSet& typeset)
{
    MBinData bytes;
    // The result is not needed: when the limit cuts the text, what came so far is still shown.
    ReadBodyUpTo(*m_body, kMaxBodyBytes, bytes);
    const CString text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(bytes.GetBuffer()),
                                                       static_cast<size_t>(bytes.GetSize())));
    MStrTokenizer lines(text);
    while (lines.Next(u"\n"))
    {
        CString line = lines.GetTokenString();
        // Takes CR LF line ends too: "Not Found\r" is shown as "Not Found".
        if (!line.IsEmpty() && line[line.GetLength() - 1] == u'\r')
            line = line.Left(line.GetLength() - 1);
        typeset.AddText(line);
        typeset.AddLineBreak();
    }
}

int MWapErrorScriptAction::DoUrl(LPCWSTR text, IUINotify* notify)
{
    CString query;
    const CString search = GetSearchServiceUrl();
    // Encoding keeps a "&" in the typed text from changing the search address; without a search
    // service nothing opens, and the text still counts as taken.
    if (CString(text) == u"ext:script:search" && !search.IsEmpty() && m_page->GetFieldValueById(u"sc", query))
        MUIBridge::GetInstance().OpenUrl(u"ext:a:" + search + UrlEncode(query));
    return 1;
}
