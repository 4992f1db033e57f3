#pragma once

#include "base/stream/NameValue.h"

// The address replacement rules of the content items (name: an address, value: what opens instead), used
// for mobile sites while they are fetched directly.
class MCDataURLChangList : public NameValueList
{
public:
    // An address, or the address part of an "ext:" text, replaced when the setting is on, the address looks
    // like a mobile site's and the content items hold a rule for it: 1; else 0 and the text unchanged.
    int ReplaceUrl(CString& text);
    // The rules of this list, with the setting and the content items left aside.
    int ApplyRules(CString& text) const;

private:
    static CString GetAddress(const CString& text);
};
