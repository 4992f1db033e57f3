/*
 * Turns the command texts of a server page into page requests. DoUrl picks a handler by the text's
 * prefix; the handler finds the field or form on the current page, fills an MPageRequest from it
 * and hands it on through Post, or, for a WML form opened as an address, through ExecuteUrl. A
 * field in a form sends the whole form, by the direct or the proxy road, while a field outside one
 * sends its action alone. The handlers quietly do nothing when the page, field or form is not
 * there.
 */
#include "pageload/script/MQZScriptAction.h"

#include "base/url/ExtUrlParts.h"
#include "base/text/TextSearch.h"
#include "base/url/UrlUtil.h"
#include "base/url/WmlVariableText.h"
#include "contracts/IUINotify.h"
#include "contracts/MAutoFormMan.h"
#include "contracts/MPageRequest.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MQZPage.h"

#include <vector>

namespace
{

// The verbs end in their colon because DoUrl cuts them off by length and takes all that follows as
// the handle or name.
constexpr const WCHAR* kClientActionVerb = u"ext:script:clientaction:";
constexpr const WCHAR* kAreaVerb = u"ext:script:area:";
constexpr const WCHAR* kWmlVerb = u"ext:script:wml:";
constexpr const WCHAR* kClientActionParam = u"clientAction";

bool IsMultipleSelect(const MHtmlControl& field)
{
    // The type test must stay in front, since the cast is valid only for a select.
    return field.GetType() == MHtmlControl::kSelect && static_cast<const MHtmlSelect&>(field).IsMultiple();
}

// The key a field submits under: its name, else its own key; false when it has neither.
bool NameOrKey(const MHtmlControl& field, CString& key)
{
    // The name wins here, while KeyOrName prefers the key. A field with name "n" and key "k"
    // therefore submits its value as "n" but reports its action as "k.click".
    key = field.GetName();
    return !key.IsEmpty() || field.GetKey(key);
}

// The key a client action names: the field's own key, else its name.
CString KeyOrName(const MHtmlControl& field)
{
    CString key;
    if (!field.GetKey(key))
        key = field.GetName();
    return key;
}

// Adds one parameter for each selected option, all under the same key: with options 0 and 2
// selected the key appears twice, and with none selected it does not appear.
void AddSelectedOptions(NameValueList& params, const CString& key, const MHtmlSelect& select)
{
    for (int index = 0; index < select.GetOptionCount(); ++index)
        if (select.IsOptionSelected(index))
            params.Add(key, select.GetOptionValue(index));
}

// NOTE: a file field uploads only a path the user chose: its control is the page's file field, whose value
// only the file chooser sets. A field of the file type that another control shows (its value then came with
// the page) uploads nothing.
bool HasChosenFile(const MHtmlControl& field)
{
    // A field without an owner control counts as having no chosen file.
    const MControl* owner = field.GetOwner();
    return owner && owner->GetKind() == MControl::kFileField && !field.GetValue().IsEmpty();
}

} // namespace

MQZScriptAction::MQZScriptAction(MQZPage* page) : MSuperScriptAction(page) {}

int MQZScriptAction::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const CString command(text ? text : u"");
    if (StartsWith(command, kClientActionVerb))
    {
        RunClientAction(command.Mid(CString(kClientActionVerb).GetLength()), notify);
        return 1;
    }
    if (StartsWith(command, kAreaVerb))
    {
        RunAreaAction(command, notify);
        return 1;
    }
    // -1 tells Execute in the base class that the text is not taken, so it goes on to the children
    // and the reload verb.
    if (!StartsWith(command, kWmlVerb))
        return -1;
    // A missing page or form posts nothing, but the text still counts as taken.
    if (MQZPage* page = GetPage())
        if (MHtmlForm* form = page->FindFormByName(command.Mid(CString(kWmlVerb).GetLength())))
            RunWmlForm(*form, notify);
    return 1;
}

void MQZScriptAction::RunAreaAction(const CString& text, IUINotify* notify)
{
    // Must come first, because NewPageRequest uses the page without a test.
    if (!GetPage())
        return;
    const ExtUrlParts parts(text);
    MPageRequest request = NewPageRequest();
    request.AddParam(kClientActionParam, parts.argument + u".click");
    Post(request, notify);
}

void MQZScriptAction::RunClientAction(const CString& handle, IUINotify* notify)
{
    MQZPage* page = GetPage();
    MHtmlControl* field = page ? page->FindFieldByHandle(handle) : nullptr;
    // This also covers a missing page, so page can be used freely below.
    if (!field)
        return;
    MHtmlForm* form = page->FindFormByFieldHandle(handle);
    if (!form)
        PostFieldAction(*field, notify);
    else if (form->IsPaidPage())
        PostDirectForm(*form, notify);
    else
        PostProxyForm(*form, notify);
}

// Unlike the form posts, this sends a click or a blur, never both: a field that was activated and
// edited reports only ".click". No field value goes along.
void MQZScriptAction::PostFieldAction(MHtmlControl& field, IUINotify* notify)
{
    if (!field.HasActivation())
        return;
    MPageRequest request = NewPageRequest();
    const CString key = KeyOrName(field);
    request.viewPos.controlName = key;
    if (field.IsActivated())
    {
        request.AddParam(kClientActionParam, key + u".click");
        if (field.GetType() == MHtmlControl::kSelect)
            request.viewPos.optionIndex = static_cast<MHtmlSelect&>(field).GetOptionCount();
    }
    else if (field.IsEdited())
        request.AddParam(kClientActionParam, key + u".blur");
    Post(request, notify);
}

// Each field can add two separate things: its value, if it is checked, and its client action, if
// it has an activation. An unchecked box that was just clicked thus sends no value but still sends
// its ".click".
void MQZScriptAction::PostProxyForm(MHtmlForm& form, IUINotify* notify)
{
    CaptureSavedForm(&form, PageUrlOf(GetPage()));
    MPageRequest request;
    for (int index = 0; index < form.GetFieldCount(); ++index)
    {
        MHtmlControl* field = form.GetFieldAt(index);
        // A disabled field sends neither value nor action, and its activation is left as it is.
        if (!field || field->IsDisabled())
            continue;
        CString key;
        // IsChecked is asked of every kind of field, not just of boxes, and a field for which it
        // is false submits no value.
        if (field->IsChecked() && NameOrKey(*field, key))
        {
            if (IsMultipleSelect(*field))
                AddSelectedOptions(request.params, key, static_cast<const MHtmlSelect&>(*field));
            else if (field->GetType() != MHtmlControl::kFile)
                request.AddParam(key, field->GetValue());
            else if (HasChosenFile(*field))
            {
                // The file's path goes under the field's own key, and the name it submits under
                // goes into fileFieldNames. Both lists get their entry here together and must stay
                // in step.
                CString fileKey;
                field->GetKey(fileKey);
                request.fileParts.Add(fileKey, field->GetValue());
                request.fileFieldNames.push_back(key);
            }
        }
        if (!field->HasActivation())
            continue;
        const CString actionKey = KeyOrName(*field);
        // Overwritten by each field with an activation, so the last one in form order is the one
        // kept.
        request.viewPos.controlName = actionKey;
        if (field->IsActivated())
        {
            request.AddParam(kClientActionParam, actionKey + u".click");
            if (field->GetType() == MHtmlControl::kSelect && field->HasClientAction())
                request.viewPos.optionIndex = static_cast<MHtmlSelect*>(field)->GetOptionCount();
        }
        // Not an else: a field with key "k" that was activated and edited sends clientAction
        // twice, "k.click" and then "k.blur".
        if (field->IsEdited())
            request.AddParam(kClientActionParam, actionKey + u".blur");
        // Without this the next post of the form would send the same action again.
        field->ClearActivation();
    }
    TakeFormTarget(request, form, MPageRequest::kModeProxy);
    request.flags[MPageRequest::kFlagExpiry] = 1;
    Post(request, notify);
}

// Walks the fields as PostProxyForm does, but sends no client actions and leaves the activations
// uncleared.
void MQZScriptAction::PostDirectForm(MHtmlForm& form, IUINotify* notify)
{
    CaptureSavedForm(&form, PageUrlOf(GetPage()));
    MPageRequest request;
    for (int index = 0; index < form.GetFieldCount(); ++index)
    {
        const MHtmlControl* field = form.GetFieldAt(index);
        CString key;
        if (!field || field->IsDisabled() || !field->IsChecked() || !NameOrKey(*field, key))
            continue;
        if (IsMultipleSelect(*field))
            AddSelectedOptions(request.params, key, static_cast<const MHtmlSelect&>(*field));
        else if (field->GetType() != MHtmlControl::kFile) // NOTE: the direct road carries no files, and the
            request.AddParam(key, field->GetValue());     // path of the user's file is not the server's
    }
    TakeFormTarget(request, form, MPageRequest::kModeDirectServerForm);
    request.flags[MPageRequest::kFlagExpiry] = 1;
    Post(request, notify);
}

void MQZScriptAction::RunWmlForm(MHtmlForm& form, IUINotify* notify)
{
    MQZPage* page = GetPage();
    if (!page)
        return;
    MPageRequest request;
    // A page that came by the direct road stays on it; a page of any other mode posts through the
    // proxy.
    TakeFormTarget(request, form,
                   page->GetRequest().mode == MPageRequest::kModeDirect ? MPageRequest::kModeDirect
                                                                        : MPageRequest::kModeProxy);
    // Counts the form fields whose last filled reference came from a password field.
    int passwordFills = 0;
    for (int index = 0; index < form.GetFieldCount(); ++index)
        if (const MHtmlControl* field = form.GetFieldAt(index))
            if (AddPostField(request.params, field->GetName(), field->GetValue(), field))
                passwordFills++;
    // The page is saved only when exactly one password was filled in; with two or more none is
    // picked out.
    if (passwordFills == 1)
        CaptureSavedPage(page, request.params);
    // The form's method matters only on the direct road. In proxy mode the request is posted
    // whatever the method is.
    if (request.mode != MPageRequest::kModeDirect || form.GetMethod() == u"post")
    {
        Post(request, notify);
        return;
    }
    // The filled fields become the query of the action address, one parameter after another in
    // form order.
    CString url = form.GetAction();
    for (int index = 0; index < request.params.GetCount(); ++index)
        AddUrlParam(url, request.params.GetAt(index).name, request.params.GetAt(index).value);
    if (passwordFills > 0)
    {
        // NOTE: posted as the direct road posts an address, but marked, so that the password in the query
        // is never recorded with the address.
        MPageRequest marked;
        // Only the address is set, since the parameters are already in its query.
        marked.url = url;
        marked.mode = MPageRequest::kModeDirect;
        marked.flags[MPageRequest::kFlagFirst] = 0;
        marked.flags[MPageRequest::kFlagExpiry] = 1;
        marked.secretQuery = 1;
        Post(marked, notify);
        return;
    }
    const CString text = u"ext:a:" + url;
    if (!notify)
        notify = MUIApp::GetInstance().GetCurrentNotify();
    if (notify)
        notify->ExecuteUrl(text);
}

// The value is cut into plain pieces and references, and joined again in the same order with the
// references filled.
bool MQZScriptAction::AddPostField(NameValueList& list, const CString& name, const CString& value,
                                   const MHtmlControl* field)
{
    if (value.Find(u'$') < 0)
    {
        if (!name.IsEmpty())
            list.Add(name, value);
        // False even when the field is a password field itself, because the answer is only about
        // references that were filled.
        return false;
    }
    MQZPage* page = GetPage();
    CString joined;
    int fillerType = -1;
    for (const CString& piece : CutAtWmlReferences(value))
    {
        CString variable;
        if (piece[0] != u'$' || !FindWmlVariable(piece, variable))
        {
            // Plain text is kept; a "$" piece in which no variable is found is dropped.
            if (piece[0] != u'$')
                joined += piece;
            continue;
        }
        const MHtmlControl* filler = page ? page->FindFieldByName(variable, true, field) : nullptr;
        if (!filler)
            continue;
        const CString fill = IsMultipleSelect(*filler)
                                 ? static_cast<const MHtmlSelect&>(*filler).JoinSelectedValues()
                                 : filler->GetValue();
        joined += SubstituteWmlVariableCopy(piece, variable, fill);
        // Each fill overwrites the last: a password followed by a text field leaves the text type,
        // and the answer is false.
        fillerType = filler->GetType();
    }
    // Added even when nothing was filled, so a field whose only reference found no source still
    // goes out, with an empty value.
    list.Add(name, joined);
    return fillerType == MHtmlControl::kPassword;
}

// Leaves params, files and flags alone, so it can run before or after the fields are collected.
void MQZScriptAction::TakeFormTarget(MPageRequest& request, const MHtmlForm& form, int mode)
{
    request.url = form.GetAction();
    request.method = form.GetMethod();
    request.encodingType = form.GetEncodingType();
    request.formCharset = form.GetCharset();
    request.mode = mode;
}

// Needs a page. RunAreaAction tests for one, and PostFieldAction is reached only with a field
// found on it.
MPageRequest MQZScriptAction::NewPageRequest() const
{
    MPageRequest request;
    request.url = GetPage()->GetRequest().GetSourceUrl();
    request.mode = MPageRequest::kModeProxy;
    return request;
}

// Without a notify the current window's is used, and without that the request is dropped. The
// request is a local of the caller, so the pointer is good only until PostToWindow returns.
void MQZScriptAction::Post(MPageRequest& request, IUINotify* notify)
{
    if (!notify)
        notify = MUIApp::GetInstance().GetCurrentNotify();
    if (notify)
        notify->PostToWindow(&request);
}
