#pragma once

#include "base/NameValue.h"
#include "platform/mfc/CString.h"

// The session of a local page: the parameters of its "ext:page:" text (decoded, in order) and the base text
// before the "?".
class MPageSession : public NameValueList
{
public:
    // Takes the text before the first "?" as the base and appends every decoded query parameter.
    void ParseUrl(const CString& url);

    const CString& GetBase() const { return m_base; }

private:
    CString m_base;
};
