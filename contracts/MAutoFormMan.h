#pragma once

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

class MHtmlForm;
class MQZPage;
class NameValueList;

// The saved login forms (built with the personal data): filled into a just-closed form or a whole page, and
// captured before a form is submitted. The store registers itself (ServiceSlot<MAutoFormMan>) while it
// exists; without one nothing is filled or captured. Its operations may be called from loading threads.
class MAutoFormMan
{
public:
    virtual ~MAutoFormMan() = default;

    // Fills the text and password fields of the form shown on the page at pageUrl (its request's address)
    // from the login saved on that site (scheme and host), up to the first password field; nothing when none
    // is saved.
    virtual void FillForm(MHtmlForm* form, const CString& pageUrl) = 0;
    // The same over the inputs of a whole page.
    virtual void FillPage(MQZPage* page) = 0;
    // Before an HTML form shown on the page at pageUrl is submitted: keeps the login values of a form with
    // exactly one password field, for that site.
    virtual void CaptureForm(MHtmlForm* form, const CString& pageUrl) = 0;
    // Before a WML task leaves the page with the parameters: keeps the login values of a page with exactly
    // one password input; not for "https:" pages.
    virtual void CapturePage(MQZPage* page, const NameValueList& params) = 0;
    // Forgets every saved login.
    virtual void ClearAll() = 0;
};

// What a loader calls as a form or a page of fields ends; nothing without a store or a form.
inline void FillSavedForm(MHtmlForm* form, const CString& pageUrl)
{
    if (MAutoFormMan* store = ServiceSlot<MAutoFormMan>::Get(); store && form)
        store->FillForm(form, pageUrl);
}
inline void FillSavedPage(MQZPage* page)
{
    if (MAutoFormMan* store = ServiceSlot<MAutoFormMan>::Get(); store && page)
        store->FillPage(page);
}

// What a script action calls before a form or a page's fields leave; nothing without a store or a form.
inline void CaptureSavedForm(MHtmlForm* form, const CString& pageUrl)
{
    if (MAutoFormMan* store = ServiceSlot<MAutoFormMan>::Get(); store && form)
        store->CaptureForm(form, pageUrl);
}
inline void CaptureSavedPage(MQZPage* page, const NameValueList& params)
{
    if (MAutoFormMan* store = ServiceSlot<MAutoFormMan>::Get(); store && page)
        store->CapturePage(page, params);
}
