/*
 * Reads a page text in one pass, the base first, then its parameters.
 */
#include "localpages/MPageSession.h"

#include "base/UrlQueryReader.h"

void MPageSession::ParseUrl(const CString& url)
{
    UrlQueryReader reader(url);
    m_base = reader.GetBase();
    NameValue param;
    while (reader.NextParam(param))
        Add(param.name, param.value);
}
