/*
 * Runs the command texts and events of a page: tasks by id, goto addresses, form submits, the
 * enter event and the timer. RunUrl sorts a text by its command and RunTask a task by its kind;
 * what they start leaves through the sink as a posted request, an executed address or a window
 * command. Tasks and events are copied under the lock and run after it is released. The trigger
 * travels along with a task, because an automatic phone hand-off needs the user's consent and one
 * started by the user does not.
 */
#include "markup/deck/MWapScriptAction.h"

#include "base/url/ExtUrlParts.h"
#include "base/stream/NameValue.h"
#include "base/text/TextEscapes.h"
#include "base/text/TextSearch.h"
#include "base/url/UrlUtil.h"
#include "base/url/WmlVariableText.h"
#include "contracts/IUINotify.h"
#include "contracts/MAutoFormMan.h"
#include "contracts/MPageRequest.h"
#include "contracts/WindowCommands.h"
#include "markup/deck/IScriptTask.h"
#include "markup/deck/MWapSession.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MQZPage.h"
#include "render/page/PageCommandRule.h"

#include <algorithm>
#include <cstdint>

namespace
{

constexpr int kMinimumTimerInterval = 2000;
const WCHAR* const kGoLocal = u"ext:go:local:";
const WCHAR* const kGoAutomatic = u"ext:go:auto:";
const WCHAR* const kClientAction = u"ext:script:clientaction:";

bool StartsWithNoCase(const CString& text, const WCHAR* prefix)
{
    // Left cuts the text to the prefix's length, so "TEL:555" matches "tel:" and a text shorter
    // than the prefix fails.
    return text.Left(CString(prefix).GetLength()).CompareNoCase(prefix) == 0;
}

// The variable a "$" reference names: "$", "(" and ")" trimmed from both ends, and a conversion suffix after
// a ":" (not the first character) cut off.
CString VariableName(const CString& reference, bool& hasSuffix)
{
    CString name = reference;
    name.Trim(u"$()");
    // "$(user:escape)" is trimmed to "user:escape", has its colon at 4 and gives "user" with a
    // suffix. "$:x" is trimmed to ":x", has its colon at 0 and is kept whole, without a suffix.
    const int colon = name.Find(u':');
    hasSuffix = colon >= 1;
    return hasSuffix ? name.Left(colon) : name;
}

// What a phone hand-off asks of the phone, and how the user is asked about it.
struct PhoneHandOff
{
    CString command;  // "ext:tel/" and the number, or "ext:sms/" body "|" number
    CString question; // the yes/no question of an automatic task
};

PhoneHandOff CallHandOff(const CString& number)
{
    return {u"ext:tel/" + number, u"Позвонить по номеру " + number + u"?"};
}

// The messaging program's hand-off: "ext:sms/", the body, "|" and the number (which may be empty).
PhoneHandOff MessageHandOff(const CString& command, const CString& number)
{
    return {command, number.IsEmpty() ? CString(u"Отправить сообщение?")
                                      : u"Отправить сообщение на номер " + number + u"?"};
}

// The hand-off of a task address: "wtai://wp/mc;", "tel:" and "ext:tel/" call the number; "sms:" and
// "smsto:" send a message (to the number before any "?", with the text after "body="), as "ext:sms/" (body
// "|" number) does. False for any other address.
// NOTE: matched at the start only, so that an address that merely carries "tel:" in its path or query (a
// page's "?next=tel:..." for one) loads as the page it is rather than dialling.
bool FindPhoneHandOff(const CString& href, PhoneHandOff& out)
{
    for (const WCHAR* prefix : {u"wtai://wp/mc;", u"tel:", u"ext:tel/"})
    {
        if (StartsWithNoCase(href, prefix))
        {
            // "tel:555" becomes the command "ext:tel/555".
            out = CallHandOff(href.Mid(CString(prefix).GetLength()));
            return true;
        }
    }
    for (const WCHAR* prefix : {u"smsto:", u"sms:"})
    {
        if (StartsWithNoCase(href, prefix))
        {
            CString number = href.Mid(CString(prefix).GetLength());
            const int question = number.Find(u'?');
            if (question >= 0)
                number = number.Left(question);
            // For "sms:555?body=Hi" the number is cut to "555", the text after the five characters
            // of "body=" is "Hi", and the command becomes "ext:sms/Hi|555". Without a "body=" the
            // text is empty.
            const int body = href.Find(u"body=");
            const CString text = body >= 0 ? href.Mid(body + 5) : CString();
            out = MessageHandOff(u"ext:sms/" + text + u"|" + number, number);
            return true;
        }
    }
    if (StartsWithNoCase(href, u"ext:sms/"))
    {
        // The number stands between the first "|" and the next; without a "|" there is none.
        const int first = href.Find(u'|');
        CString number = first >= 0 ? href.Mid(first + 1) : CString();
        const int next = number.Find(u'|');
        // The command is passed on as it came; the number is cut out only for the question.
        // "ext:sms/Hi|555|x" asks about "555".
        out = MessageHandOff(href, next >= 0 ? number.Left(next) : number);
        return true;
    }
    return false;
}

// The parameters as a query of the address, names and values encoded.
// NOTE: encoded, so that a "&", "=" or "#" typed into a field stays in its value.
CString AddQuery(const CString& address, const NameValueList& parameters)
{
    // Without parameters the address comes back unchanged.
    CString url = address;
    for (int i = 0; i < parameters.GetCount(); i++)
        AddUrlParam(url, parameters.NameAt(i), parameters.GetAt(i).value);
    return url;
}

// Whether the text refers to the variable of one of the page's password inputs ("$(name)", "$name", with or
// without a conversion), which a task sent by GET puts into its address.
bool RefersToPassword(MQZPage* page, const CString& text)
{
    int index = -1;
    while (MHtmlControl* field = page ? page->NextFieldOfType(index, MHtmlControl::kPassword, true) : nullptr)
    {
        const CString& name = field->GetName();
        // A plain text search, so "$pincode" also counts as a reference to a field "pin": the
        // answer leans towards keeping an address secret. Fields without a name are passed over,
        // as the search would otherwise match any "$".
        if (!name.IsEmpty() && (text.Find(u"$(" + name) >= 0 || text.Find(u"$" + name) >= 0))
            return true;
    }
    return false;
}

// A field's part of a form's request: each chosen option of a multiple select, a chosen file (as a file
// part), or the field's value.
void AddSubmittedField(MPageRequest& request, const CString& name, const MHtmlControl& field)
{
    if (field.GetType() == MHtmlControl::kSelect && static_cast<const MHtmlSelect&>(field).IsMultiple())
    {
        const auto& select = static_cast<const MHtmlSelect&>(field);
        // Each chosen option adds a parameter under the same name, and a select with nothing
        // chosen adds none.
        for (int i = 0; i < select.GetOptionCount(); i++)
            if (select.IsOptionSelected(i))
                request.AddParam(name, select.GetOptionValue(i));
    }
    else if (field.GetType() == MHtmlControl::kFile)
    {
        // A file field with no file chosen adds no part at all.
        if (!field.GetValue().IsEmpty())
            request.fileParts.Add(name, field.GetValue());
    }
    else
    {
        request.AddParam(name, field.GetValue());
    }
}

} // namespace

MWapScriptAction::MWapScriptAction(MQZPage* page, IUINotify* sink)
    : MWapScriptAction(page, sink, MWapSessionRegistry::GetInstance())
{
}

MWapScriptAction::MWapScriptAction(MQZPage* page, IUINotify* sink, MWapSessionRegistry& sessions)
    : m_page(page), m_sink(sink), m_sessions(sessions)
{
}

MWapScriptAction::~MWapScriptAction() = default;

int MWapScriptAction::DoUrl(LPCWSTR text, IUINotify* notify)
{
    // Whatever comes in this way counts as the user's own act, so a phone hand-off goes out
    // without a question.
    return RunUrl(CString(text), Trigger::User, GetSink(notify));
}

int MWapScriptAction::RunUrl(const CString& text, Trigger trigger, IUINotify* sink)
{
    const ExtUrlParts parts(text);
    if (parts.command == u"goto")
    {
        RunGoto(text, sink);
        return 1;
    }
    if (parts.command == u"clientaction")
    {
        // What follows the fixed prefix is the handle: "ext:script:clientaction:h5" gives "h5".
        const CString handle = text.Mid(CString(kClientAction).GetLength());
        // The one case that answers 0: no page, or no field with this handle. A text that names no
        // task still answers 1.
        if (!m_page || !m_page->FindFieldByHandle(handle))
            return 0;
        RunClientAction(m_page->FindFormByFieldHandle(handle), sink);
        return 1;
    }
    // The whole text is the id, in the form the deck builder gives to a task and the element
    // around it.
    if (const std::unique_ptr<IScriptTask> task = CopyTask(text))
        RunTask(*task, trigger, sink);
    return 1;
}

void MWapScriptAction::RunTask(const IScriptTask& task, Trigger trigger, IUINotify* sink)
{
    switch (task.GetKind())
    {
    case IScriptTask::kGo:
        // The cast holds because MWAPGoTask is the class that passes kGo to the base constructor.
        RunGoTask(static_cast<const MWAPGoTask&>(task), trigger, sink);
        break;
    case IScriptTask::kPrev:
        RunPrevTask(task, sink);
        break;
    case IScriptTask::kRefresh:
        RunRefreshTask(task, trigger, sink);
        break;
    default:
        break;
    }
}

// The enter-forward event takes precedence: the call that finds one uses it up and does not count
// its elapsed time, and later calls drive the timer. The answer is 0 when neither event is set.
int MWapScriptAction::DoEvent(int elapsed, IUINotify* notify)
{
    IUINotify* sink = GetSink(notify);
    CString enterForward;
    {
        MLockGuard guard(&m_lock);
        if (m_onEnterForward.IsEmpty())
        {
            if (m_onTimer.IsEmpty())
                return 0;
        }
        else
        {
            enterForward = m_onEnterForward;
            // Emptied under the same lock as the copy, so the event runs once even if two calls
            // come together.
            m_onEnterForward.Empty();
        }
    }
    if (enterForward.IsEmpty())
    {
        OnTimerTick(elapsed, sink);
        return 1;
    }
    // NOTE: a page that a refresh task asked for again is not entered forward, whichever task refreshed it.
    if (!m_page || m_page->GetRequest().refreshTaskId.IsEmpty())
        RunEnterForward(enterForward, sink);
    return 1;
}

void MWapScriptAction::RunEnterForward(const CString& text, IUINotify* sink)
{
    // A text that names no task is tried as a web address. A refresh task is left out on entering;
    // a go or prev task runs as automatic.
    const std::unique_ptr<IScriptTask> task = CopyTask(text);
    if (!task)
        OpenEventAddress(text, sink);
    else if (task->GetKind() != IScriptTask::kRefresh)
        RunTask(*task, Trigger::Automatic, sink);
}

void MWapScriptAction::OnTimerTick(int elapsed, IUINotify* sink)
{
    CString fired;
    {
        MLockGuard guard(&m_lock);
        // An interval of 0 means no timer. SetTimer cannot produce it, as it never sets less than
        // kMinimumTimerInterval.
        if (m_timerInterval == 0)
            return;
        // Elapsed time adds up over the calls: with an interval of 2000 and steps of 500, the
        // fourth call reaches 2000 and fires.
        m_timerCount += elapsed;
        if (m_timerCount < m_timerInterval)
            return;
        // Reset before the text is looked at, so a text that cannot run waits a full interval
        // before it is looked at again.
        m_timerCount = 0;
        const bool isTask = std::any_of(m_tasks.begin(), m_tasks.end(),
                                        [this](const auto& task) { return task->GetId() == m_onTimer; });
        if (!isTask && !IsWebAddress(m_onTimer))
            return; // any other text stays, and nothing happens
        fired = m_onTimer;
        // The timer fires once; it needs a new SetEvent to fire again.
        m_onTimer.Empty();
    }
    // Runs outside the lock's block, on a copy, so the lock is not held while the sink works.
    if (const std::unique_ptr<IScriptTask> task = CopyTask(fired))
        RunTask(*task, Trigger::Automatic, sink);
    else
        OpenEventAddress(fired, sink);
}

void MWapScriptAction::OpenEventAddress(const CString& text, IUINotify* sink)
{
    if (IsWebAddress(text) && sink)
        sink->ExecuteUrl(kGoAutomatic + text);
}

void MWapScriptAction::RunGoTask(const MWAPGoTask& task, Trigger trigger, IUINotify* sink)
{
    const CString& href = task.GetHref();
    // Checked before the phone forms are tried, so a refused address neither dials nor stores
    // variables.
    if (!MayOpen(href, sink))
        return;
    PhoneHandOff handOff;
    if (FindPhoneHandOff(href, handOff))
    {
        // The sink is tested first because ConfirmHandOff uses it without a check. The question is
        // asked only for an automatic task.
        if (sink && (trigger == Trigger::User || ConfirmHandOff(handOff.question, sink)))
            sink->ExecuteUrl(handOff.command);
        // A hand-off ends the task here: its setvars are not stored and its postfields are not
        // sent.
        return;
    }

    MPageRequest request;
    request.mode = MPageRequest::kModeDirect;
    request.flags[MPageRequest::kFlagRecordInHistory] = 1;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.method = task.GetMethod();
    request.flags[MPageRequest::kFlagSendReferer] = task.GetSendReferer() ? 1 : 0;
    request.automatic = trigger == Trigger::Automatic ? 1 : 0;
    // The setvars go to the variables of the target address, whereas the form values below belong
    // to the page's own address.
    if (task.GetSetVars().GetCount() > 0)
        SetWapVariables(m_sessions, href, task.GetSetVars());
    // Has to come before the postfields are resolved, since ResolvePostfield falls back on the
    // stored variables for a name that has no field.
    SaveFormVariables(m_sessions, GetPageUrl(), m_page);
    CaptureSavedPage(m_page, task.GetPostFields());

    NameValueList parameters;
    {
        // Held as long as the session pointer is in use: ResolvePostfield reads a stored value
        // through the pointer that Find returns.
        MLockGuard guard(m_sessions.GetLock());
        const MWapSession* session = GetWapSession(m_sessions, GetPageUrl(), false);
        const NameValueList& postFields = task.GetPostFields();
        for (int i = 0; i < postFields.GetCount(); i++)
            parameters.Add(postFields.NameAt(i), ResolvePostfield(postFields.GetAt(i).value, session));
    }
    // Any method other than "post", an empty one included, carries the parameters in the address.
    if (request.method.CompareNoCase(u"post") == 0)
    {
        request.url = href;
        request.params = parameters;
    }
    else
    {
        // Looks at the address and the postfields as the task holds them, because in the resolved
        // values the reference is gone and a password could no longer be told from other text.
        bool password = RefersToPassword(m_page, href);
        for (int i = 0; i < task.GetPostFields().GetCount(); i++)
            password = password || RefersToPassword(m_page, task.GetPostFields().GetAt(i).value);
        request.secretQuery = password ? 1 : 0;
        // NOTE: each reference left in the address is replaced once, so a field whose value refers to a
        // variable (even to itself) cannot make the replacing go on for ever.
        request.url = SubstituteEachWmlVariable(AddQuery(href, parameters),
                                                [this](const CString& name)
                                                {
                                                    CString value;
                                                    // Without a page the value stays empty, and the
                                                    // reference disappears from the address.
                                                    if (m_page)
                                                        m_page->GetFieldValueByName(name, value);
                                                    return value;
                                                });
    }
    if (sink)
        sink->PostToWindow(&request);
}

CString MWapScriptAction::ResolvePostfield(const CString& value, const MWapSession* session)
{
    if (value.Find(u'$') < 0)
        return value;
    CString resolved;
    // "id-$(user)" is worked through as "id-", copied as it is, and "$(user)", which is looked up.
    // Reading piece[0] relies on no piece being empty.
    for (const CString& piece : CutAtWmlReferences(value))
    {
        if (piece[0] != u'$')
        {
            resolved += piece;
            continue;
        }
        bool hasSuffix = false;
        const CString name = VariableName(piece, hasSuffix);
        // A field of the page wins over a stored variable of the same name, and a name found in
        // neither adds nothing. A multiple select gives its chosen values joined; another field
        // gives its plain value when the reference has a conversion suffix, and otherwise goes
        // through SubstituteWmlVariableCopy.
        MHtmlControl* field = m_page ? m_page->FindFieldByName(name, false, nullptr) : nullptr;
        if (field && field->GetType() == MHtmlControl::kSelect &&
            static_cast<MHtmlSelect*>(field)->IsMultiple())
            resolved += static_cast<MHtmlSelect*>(field)->JoinSelectedValues();
        else if (field)
            resolved +=
                hasSuffix ? field->GetValue() : SubstituteWmlVariableCopy(piece, name, field->GetValue());
        else if (const CString* stored = session ? session->Find(name) : nullptr)
            resolved += *stored;
    }
    return resolved;
}

void MWapScriptAction::RunPrevTask(const IScriptTask& task, IUINotify* sink)
{
    if (!sink)
        return;
    // The conditional yields a temporary copy, which the reference keeps alive to the end of the
    // method.
    const CString& referrer = m_page ? m_page->GetRequest().referrer : CString();
    if (task.GetSetVars().GetCount() == 0)
    {
        sink->SendCommand(WindowCommand::kBack, 0);
        return;
    }
    // Stored before the page is left, so that the new values are in place when the referrer loads.
    SetWapVariables(m_sessions, GetPageUrl(), task.GetSetVars());
    // NOTE: without a referrer to load with the new variables, the page goes back as a prev without setvars
    // does, rather than asking for an empty address.
    if (referrer.IsEmpty())
    {
        sink->SendCommand(WindowCommand::kBack, 0);
        return;
    }
    MPageRequest request;
    request.url = referrer;
    request.mode = MPageRequest::kModeDirect;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.flags[MPageRequest::kFlagRecordInHistory] = 1;
    sink->PostToWindow(&request);
}

void MWapScriptAction::RunRefreshTask(const IScriptTask& task, Trigger trigger, IUINotify* sink)
{
    if (!m_page || !sink)
        return;
    // Works on a copy of the request that loaded the page, so everything not changed below is
    // asked for again as before.
    MPageRequest request = m_page->GetRequest();
    // DoEvent reads this id on the page that comes back and then skips its enter-forward event.
    request.refreshTaskId = task.GetId();
    request.automatic = trigger == Trigger::Automatic ? 1 : 0;
    request.flags[MPageRequest::kFlagFirst] = 0;
    // The variables must be stored before the request goes out, as the page is asked for again in
    // order to show them.
    if (task.GetSetVars().GetCount() > 0)
        SetWapVariables(m_sessions, GetPageUrl(), task.GetSetVars());
    sink->PostToWindow(&request);
}

void MWapScriptAction::RunGoto(const CString& text, IUINotify* sink)
{
    const ExtUrlParts parts(text);
    CString base;
    CString fragment;
    NameValueList parameters;
    SplitUrlQuery(parts.argument, base, parameters, fragment);
    // Gets the parameters as written, before the references in them are replaced.
    CaptureSavedPage(m_page, parameters);
    NameValueList resolved;
    for (int i = 0; i < parameters.GetCount(); i++)
    {
        CString value = parameters.GetAt(i).value;
        // Only a value that begins with "$" is taken as a reference, and the field's value
        // replaces it whole: "$(user)" with a field value of "ann" becomes "ann". A value such as
        // "x$(user)", or a reference without a matching field, stays as written.
        if (StartsWith(value, u"$") && m_page)
        {
            bool hasSuffix = false;
            if (const MHtmlControl* field =
                    m_page->FindFieldByName(VariableName(value, hasSuffix), false, nullptr))
                value = UrlEncode(field->GetValue());
        }
        resolved.Add(parameters.NameAt(i), value);
    }
    CString url;
    BuildUrlWithParams(url, base, resolved, fragment);
    // The prefix is added before the check, so MayOpen judges exactly the text that is executed.
    const CString command = kGoLocal + url;
    if (MayOpen(command, sink) && sink)
        sink->ExecuteUrl(command);
}

void MWapScriptAction::RunClientAction(MHtmlForm* form, IUINotify* sink)
{
    if (!form)
        return;
    // Comes before the loop below, which clears the fields' activation.
    CaptureSavedForm(form, GetPageUrl());
    MPageRequest request;
    for (int i = 0; i < form->GetFieldCount(); i++)
    {
        MHtmlControl* field = form->GetFieldAt(i);
        // A field without a name is sent under its id; with neither, it is left out.
        const CString& name = field->GetName().IsEmpty() ? field->GetIdString() : field->GetName();
        // IsChecked is asked of every type of field, so a text input too is sent only when it
        // answers true.
        if (!field->IsDisabled() && field->IsChecked() && !name.IsEmpty())
        {
            AddSubmittedField(request, name, *field);
            if (field->GetType() == MHtmlControl::kPassword)
                request.secretQuery = 1;
        }
        // Cleared on fields that are not sent as well, so an activation counts for one submit
        // only, even one that MayOpen refuses below.
        if (field->HasActivation())
            field->ClearActivation();
    }
    request.url = form->GetAction();
    request.flags[MPageRequest::kFlagRecordInHistory] = 1;
    request.flags[MPageRequest::kFlagExpiry] = 1;
    request.flags[MPageRequest::kFlagFirst] = 0;
    request.mode = MPageRequest::kModeDirect;
    request.formCharset = form->GetCharset();
    request.encodingType = form->GetEncodingType();
    request.method = form->GetMethod();
    if (!MayOpen(request.url, sink) || !sink)
        return;
    // The comparison is exact: any method text other than "get" is posted, with the parameters
    // kept apart from the address.
    if (request.method != u"get")
        sink->PostToWindow(&request);
    else if (!request.secretQuery)
        sink->ExecuteUrl(kGoLocal + AddQuery(request.url, request.params));
    else
    {
        // NOTE: posted as the direct road posts a typed address, but marked, so that the password in the
        // query is never recorded with the address.
        request.url = AddQuery(request.url, request.params);
        // The parameters now stand in the address; left in the request as well, they would be
        // given twice.
        request.params = NameValueList();
        request.method.Empty();
        request.formCharset.Empty();
        request.encodingType.Empty();
        sink->PostToWindow(&request);
    }
}

bool MWapScriptAction::MayOpen(const CString& address, IUINotify* sink)
{
    // An action without a page is judged as the program itself, not as page content.
    const PageOrigin origin = m_page ? GetPageOrigin(*m_page) : PageOrigin::Program;
    if (MayRunPageCommand(origin, address))
        return true;
    if (sink)
        sink->SetText(kRefusedCommandStatus);
    return false;
}

bool MWapScriptAction::ConfirmHandOff(const CString& question, IUINotify* sink)
{
    CString dialog = u"ext:dlg:yesno:";
    AppendUrlParam(dialog, u"title", u"Сведения", true);
    AppendUrlParam(dialog, u"msg", question, false);
    // Any answer other than yes counts as a refusal. The sink must not be null here.
    return sink->ExecuteUrl(dialog) == DialogAnswer::kYes;
}

const CString& MWapScriptAction::GetPageUrl() const
{
    return PageUrlOf(m_page);
}

void MWapScriptAction::SetEvent(const CString& type, const CString& url)
{
    MLockGuard guard(&m_lock);
    // An unknown event type is ignored, and GetEvent answers it with an empty text.
    if (CString* event = FindEvent(type))
        *event = url;
}

CString MWapScriptAction::GetEvent(const CString& type)
{
    MLockGuard guard(&m_lock);
    const CString* event = FindEvent(type);
    return event ? *event : CString();
}

// Takes the type in any letter case and answers a pointer to the member itself, so the caller must
// hold m_lock for as long as it uses the pointer.
CString* MWapScriptAction::FindEvent(const CString& type)
{
    if (type.CompareNoCase(u"onenterforward") == 0)
        return &m_onEnterForward;
    if (type.CompareNoCase(u"onenterbackward") == 0)
        return &m_onEnterBackward;
    if (type.CompareNoCase(u"ontimer") == 0)
        return &m_onTimer;
    return nullptr;
}

void MWapScriptAction::SetTimer(const CString& name, int value)
{
    // WML counts timers in tenths of a second: 50 gives 5000, while 5 gives 500 and is raised to
    // 2000, as is a negative value. The product is formed in 64 bits, so a huge value is cut to
    // INT32_MAX instead of overflowing.
    const std::int64_t interval = std::int64_t{value} * 100;
    MLockGuard guard(&m_lock);
    m_timerInterval = static_cast<int>(std::clamp<std::int64_t>(interval, kMinimumTimerInterval, INT32_MAX));
}

int MWapScriptAction::GetTimerInterval()
{
    MLockGuard guard(&m_lock);
    return m_timerInterval;
}

void MWapScriptAction::AddTask(IScriptTask* task)
{
    if (!task)
        return;
    MLockGuard guard(&m_lock);
    // The list owns the task from here on. Ids are not compared, so of two tasks with the same id
    // FindTask answers the one added first.
    m_tasks.emplace_back(task);
}

// The pointer outlives the lock taken here, so it is good only while the list keeps the task; the
// running code takes a copy through CopyTask instead.
IScriptTask* MWapScriptAction::FindTask(const CString& id)
{
    MLockGuard guard(&m_lock);
    for (const auto& task : m_tasks)
        if (task->GetId() == id)
            return task.get();
    return nullptr;
}

std::unique_ptr<IScriptTask> MWapScriptAction::CopyTask(const CString& id)
{
    MLockGuard guard(&m_lock);
    // FindTask takes m_lock again, so it must be a lock that its own thread can enter twice.
    // Holding it across Clone keeps the task in place while it is copied.
    const IScriptTask* task = FindTask(id);
    return std::unique_ptr<IScriptTask>(task ? task->Clone() : nullptr);
}

std::unique_ptr<MWapScriptAction> CreateWapScriptAction(MQZPage* page, IUINotify* sink)
{
    return std::make_unique<MWapScriptAction>(page, sink);
}

void BuildWapTask(MWapScriptAction* action, const IScriptTask& task)
{
    // The action gets its own copy and the caller keeps the original. If Clone runs out of memory,
    // AddTask drops the null.
    if (action)
        action->AddTask(task.Clone());
}
