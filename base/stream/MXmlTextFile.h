#pragma once

#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"

// A whole UTF-8 text file and the texts of its elements: the reader of OMA download descriptors.
class MXmlTextFile : public CFile
{
public:
    // The largest file read.
    static constexpr int kMaxFileBytes = 1 << 20;

    // Reads the whole file as UTF-8 text (the file stays open until the object dies). false when it cannot be
    // opened or read whole, or is larger than kMaxFileBytes.
    bool Load(const CString& path);

    // The text between the first startTag ("<size>") and the first matching end tag ("</size>"); empty when
    // nothing is loaded, a tag is missing, or the end tag does not come after the start tag.
    CString GetElementText(const CString& startTag) const;

    CString GetObjectUri() const;
    CString GetInstallNotifyUri() const;
    CString GetVendor() const;
    CString GetName() const;
    // The "<size>" text's leading digits as a number (saturating at INT_MAX); -1 when it is empty.
    int GetSize() const;

private:
    bool m_opened = false;
    CString m_text;
};
