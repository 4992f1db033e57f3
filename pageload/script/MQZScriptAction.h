#pragma once

#include "pageload/script/MSuperScriptAction.h"

#include "platform/mfc/CString.h"

class MHtmlControl;
class MHtmlForm;
class MPageRequest;
class NameValueList;

// The script action of server pages. Their controls submit nothing themselves: they send the command texts
// "ext:script:clientaction:" with a field's handle, "ext:script:area:" with an area's name and
// "ext:script:wml:" with a form's handle name, and this action builds the next page request from the page's
// fields and hands it to the window. UI thread.
class MQZScriptAction : public MSuperScriptAction
{
public:
    explicit MQZScriptAction(MQZPage* page);

    // 1 for the three verbs above (whatever they found on the page), -1 for any other text.
    int DoUrl(LPCWSTR text, IUINotify* notify) override;

    // The WML form: its fields with their variable references filled from the page, posted, or opened as an
    // address with its query on a direct page whose form does not post.
    void RunWmlForm(MHtmlForm& form, IUINotify* notify);
    // Adds (name, value) with every "$name" or "$(name)" reference of the value replaced by the page field of
    // that name (another field than this one, one with a value; a multiple select gives its selected values
    // joined by ";"); a reference without such a field vanishes. A value without "$" is added as it is when
    // the name is not empty. True when the last field that filled a reference was a password field.
    bool AddPostField(NameValueList& list, const CString& name, const CString& value,
                      const MHtmlControl* field);

private:
    void RunClientAction(const CString& handle, IUINotify* notify);
    void RunAreaAction(const CString& text, IUINotify* notify);
    // The client action of a field outside any form: its ".click" or ".blur", when it has one.
    void PostFieldAction(MHtmlControl& field, IUINotify* notify);
    // The form of the proxy road (mode 1) with its files and client actions, and the form of a paid page on
    // the direct road (mode 6) with its values only.
    void PostProxyForm(MHtmlForm& form, IUINotify* notify);
    void PostDirectForm(MHtmlForm& form, IUINotify* notify);
    // The part of a form post that is the form's: action, method, encoding and charset; and the mode.
    static void TakeFormTarget(MPageRequest& request, const MHtmlForm& form, int mode);
    // A fresh request to the page's own address in mode 1.
    MPageRequest NewPageRequest() const;
    static void Post(MPageRequest& request, IUINotify* notify);
};
