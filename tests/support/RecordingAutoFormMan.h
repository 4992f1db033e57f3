#pragma once

// A saved-login store that fills and keeps nothing and records what it was asked to fill ("form ACTION on
// \"PAGE\"", "page") and to keep (the same, "page N params"); it registers itself while it lives. Header
// only.

#include "contracts/MAutoFormMan.h"

#include "base/stream/NameValue.h"
#include "render/page/MHtmlForm.h"
#include "tests/support/Utf8Text.h"

#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

class RecordingAutoFormMan : public MAutoFormMan
{
public:
    RecordingAutoFormMan() { ServiceSlot<MAutoFormMan>::Set(this); }
    ~RecordingAutoFormMan() override { ServiceSlot<MAutoFormMan>::Set(nullptr); }

    void FillForm(MHtmlForm* form, const CString& pageUrl) override { Record(FormLine(form, pageUrl)); }
    void FillPage(MQZPage*) override { Record("page"); }
    void CaptureForm(MHtmlForm* form, const CString& pageUrl) override { Keep(FormLine(form, pageUrl)); }
    void CapturePage(MQZPage*, const NameValueList& params) override
    {
        Keep("page " + std::to_string(params.GetCount()) + " params");
    }
    void ClearAll() override { Keep("clear all"); }

    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_fills.clear();
    }

    std::vector<std::string> Fills()
    {
        std::lock_guard guard(m_lock);
        return m_fills;
    }
    std::vector<std::string> Captures()
    {
        std::lock_guard guard(m_lock);
        return m_captures;
    }

private:
    static std::string FormLine(MHtmlForm* form, const CString& pageUrl)
    {
        return "form " + Utf8(form->GetAction()) + " on \"" + Utf8(pageUrl) + "\"";
    }
    void Record(const std::string& line)
    {
        std::lock_guard guard(m_lock);
        m_fills.push_back(line);
    }
    void Keep(const std::string& line)
    {
        std::lock_guard guard(m_lock);
        m_captures.push_back(line);
    }

    std::mutex m_lock;
    std::vector<std::string> m_fills;
    std::vector<std::string> m_captures;
};

} // namespace tovix::test
