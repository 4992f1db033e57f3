#pragma once

#include "pageload/request/MFileDataResourceRequest.h"

// A style sheet of a page: the fetched file as text, always read as UTF-8 whatever charset the answer named.
class MCSSLinkRequest : public MFileDataResourceRequest
{
public:
    // A sheet is taken up to this size.
    static constexpr int kMaxSheetBytes = 256 * 1024;

    MCSSLinkRequest();
    ~MCSSLinkRequest() override;

    // After kDone: the sheet's text; empty when none came.
    const CString& GetText() const { return m_text; }

protected:
    // Answers 0 when the file cannot be read.
    int OnDone() override;
    int GetMaxBytes() const override { return kMaxSheetBytes; }

private:
    CString m_text;
};
