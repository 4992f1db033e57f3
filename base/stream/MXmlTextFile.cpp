/*
 * Loads a whole UTF-8 file into one string and answers element queries by plain text search.
 * Nothing is parsed as XML, so attributes, entities and nesting are not interpreted and a start
 * tag has to match character for character. Load must succeed before the getters are of use; until
 * then they answer with an empty text, and GetSize with -1.
 */
#include "base/stream/MXmlTextFile.h"

#include "base/stream/FileUtil.h"
#include "base/text/CharClasses.h"
#include "base/text/TextConversion.h"

#include <string>

bool MXmlTextFile::Load(const CString& path)
{
    m_opened = false;
    m_text.Empty();
    if (!OpenFileForRead(*this, path))
        return false;
    const ULONGLONG length = GetLength();
    // Checked before the buffer is allocated; the bound also keeps the casts to size_t and UINT
    // below lossless.
    if (length == kFailed || length > static_cast<ULONGLONG>(kMaxFileBytes))
    {
        Close();
        return false;
    }
    try
    {
        std::string bytes(static_cast<size_t>(length), '\0');
        if (length > 0 && Read(bytes.data(), static_cast<UINT>(length)) != length)
        {
            Close();
            return false;
        }
        m_text = Utf8ToString(bytes);
    }
    catch (...)
    {
        Close();
        return false;
    }
    // Set last, so after a failed load the getters still see nothing loaded.
    m_opened = true;
    return true;
}

CString MXmlTextFile::GetElementText(const CString& startTag) const
{
    if (!m_opened || startTag.GetLength() < 2)
        return CString();
    // "<size>" becomes "</size>": the first character, a slash, then the rest.
    const CString endTag = startTag.Left(1) + u"/" + startTag.Mid(1);
    const int start = m_text.Find(startTag);
    const int end = m_text.Find(endTag);
    const int textStart = start + startTag.GetLength();
    // A missing end tag is -1, and textStart is at least 1 here, so the second test covers that
    // case too.
    if (start < 0 || end < textStart)
        return CString();
    return m_text.Mid(textStart, end - textStart);
}

CString MXmlTextFile::GetObjectUri() const
{
    return GetElementText(u"<objectURI>");
}

CString MXmlTextFile::GetInstallNotifyUri() const
{
    return GetElementText(u"<installNotifyURI>");
}

CString MXmlTextFile::GetVendor() const
{
    return GetElementText(u"<vendor>");
}

CString MXmlTextFile::GetName() const
{
    return GetElementText(u"<name>");
}

int MXmlTextFile::GetSize() const
{
    CString size = GetElementText(u"<size>");
    if (size.IsEmpty())
        return -1;
    size.Trim(); // a descriptor may put the number on a line of its own
    // NOTE: a size past 31 bits is read as the largest one, never wrapped.
    return ParseLeadingDigits(size);
}
