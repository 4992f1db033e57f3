/*
 * Steps one tokenizer through a URL's query, a parameter per call; both read calls share its
 * position, and decoding happens only after the split, so an escaped "%26" stays inside its value.
 */
#include "base/url/UrlQueryReader.h"

#include "base/stream/NameValue.h"
#include "base/text/TextEscapes.h"

UrlQueryReader::UrlQueryReader(const CString& url) : m_url(url)
{
    const int query = m_url.Find(u'?');
    m_base = query < 0 ? m_url : m_url.Left(query);
    m_tokenizer.Init(m_url);
    // The first token is the base; the parameters follow its delimiter.
    m_tokenizer.Next(u"?");
}

bool UrlQueryReader::NextRawParam(NameValue& out)
{
    return m_tokenizer.NextNameValue(out, u"=", u"&");
}

bool UrlQueryReader::NextParam(NameValue& out)
{
    if (!NextRawParam(out))
        return false;
    out.name = UrlDecode(out.name);
    out.value = UrlDecode(out.value);
    return true;
}
