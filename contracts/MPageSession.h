#pragma once

#include "base/stream/NameValue.h"
#include "base/url/UrlQueryReader.h"
#include "platform/mfc/CString.h"

// The session of a local page: the parameters of its "ext:page:" text (decoded, in order) and the base text
// before the "?". Header-only, so that the server-page actions below the local pages can hold one.
class MPageSession : public NameValueList
{
public:
    // Takes the text before the first "?" as the base and appends every decoded query parameter.
    void ParseUrl(const CString& url)
    {
        UrlQueryReader reader(url);
        m_base = reader.GetBase();
        NameValue param;
        while (reader.NextParam(param))
            Add(param.name, param.value);
    }

    const CString& GetBase() const { return m_base; }

private:
    CString m_base;
};
