#pragma once

// The local pages' services as tests need them: the start pages' buttons and the download pages' file search
// row as plain controls that show in a page dump what they were made with, a favourites module that typesets
// one line and a browsing history the test fills. Each registers itself while it exists. Header only: the
// test programs that use them link the page model through the libraries they test.

#include "contracts/ILocalPageControls.h"
#include "contracts/MHistoryInfoList.h"
#include "contracts/MPageRequest.h"

#include "render/gfx/IImageObject.h"
#include "render/page/MControl.h"
#include "render/typeset/MTypeSet.h"
#include "tests/support/NarrowText.h"
#include "tests/support/Utf8Text.h"

#include <mutex>
#include <string>
#include <vector>

namespace tovix::test
{

// A start-page button: a line of its own, 20 pixels high, whose dump says how it was made.
class RecordedButton : public MControl
{
public:
    RecordedButton(const char16_t* kind, const CString& text, const CString& command, bool icon, int value,
                   const CString& id)
        : m_kind(kind), m_text(text), m_command(command), m_icon(icon), m_value(value), m_id(id)
    {
    }
    void GetPreferredSize(SIZE& out) const override { out = SIZE{0, m_value}; }
    const WCHAR* GetCommand() const override { return m_command; }
    void DumpDetails(CString& out) const override
    {
        out.AppendFormat(u" %s \"%s\" -> \"%s\"", m_kind, m_text, m_command);
        if (!m_id.IsEmpty())
            out.AppendFormat(u" id %s", m_id);
        if (m_icon)
            out += u" icon";
    }

private:
    const char16_t* m_kind;
    CString m_text;
    CString m_command;
    bool m_icon;
    int m_value;
    CString m_id;
};

// The favourites module: one line of text; counts the pages it was built into.
class RecordedFavourites : public MSubLocalPage
{
public:
    RecordedFavourites(MPageSession* session, MQZPage* page, int& builds)
        : MSubLocalPage(session, page), m_builds(builds)
    {
    }
    int BuildPage(MTypeSet* typesetter) override
    {
        m_builds++;
        typesetter->AddTextChars(u"Избранное");
        return 1;
    }

private:
    int& m_builds;
};

class RecordingLocalPageControls : public ILocalPageControls
{
public:
    RecordingLocalPageControls() { ServiceSlot<ILocalPageControls>::Set(this); }
    ~RecordingLocalPageControls() override { ServiceSlot<ILocalPageControls>::Set(nullptr); }
    RecordingLocalPageControls(const RecordingLocalPageControls&) = delete;
    RecordingLocalPageControls& operator=(const RecordingLocalPageControls&) = delete;

    std::unique_ptr<MControl> CreateHomePageButton(const CString& text, const CString& command, MFont*,
                                                   IImageObject* icon, int value) override
    {
        return std::make_unique<RecordedButton>(u"home", text, command, icon != nullptr, value, CString());
    }
    std::unique_ptr<MControl> CreateSearchButton(const CString& text, const CString& command, MFont*,
                                                 int value) override
    {
        return std::make_unique<RecordedButton>(u"search", text, command, false, value, CString());
    }
    std::unique_ptr<MControl> CreateShortTitleButton(const CString& text, const CString& command, MFont*,
                                                     int value, const CString& id) override
    {
        return std::make_unique<RecordedButton>(u"row", text, command, false, value, id);
    }
    // The row's dump names the icon by its size.
    std::unique_ptr<MControl> CreateDownSearchButton(const CString& command, MFont*, IImageObject* icon,
                                                     int value) override
    {
        SIZE size = {};
        if (icon)
            icon->GetSize(size);
        CString id;
        id.Format(u"icon %dx%d", static_cast<int>(size.cx), static_cast<int>(size.cy));
        return std::make_unique<RecordedButton>(u"file-search", CString(), command, false, value, id);
    }
    std::unique_ptr<MSubLocalPage> CreateFavouritesAction(MPageSession* session, MQZPage* page) override
    {
        return std::make_unique<RecordedFavourites>(session, page, favouriteBuilds);
    }

    int favouriteBuilds = 0;
};

// A browsing history of the entries the test adds, newest first; the effective addresses and the titles
// (UTF-8) of the requests it is asked to record are kept apart, in order.
class FakeHistory : public MHistoryInfoList
{
public:
    FakeHistory() { ServiceSlot<MHistoryInfoList>::Set(this); }
    ~FakeHistory() override { ServiceSlot<MHistoryInfoList>::Set(nullptr); }
    FakeHistory(const FakeHistory&) = delete;
    FakeHistory& operator=(const FakeHistory&) = delete;

    void AddFromRequest(const MPageRequest& request) override
    {
        std::lock_guard guard(m_lock);
        recorded.push_back(Narrow(request.GetSourceUrl()));
        titles.push_back(Utf8(request.title));
    }
    int GetCount() override
    {
        std::lock_guard guard(m_lock);
        return static_cast<int>(entries.size());
    }
    bool GetEntry(int index, MHistoryInfo& out) override
    {
        std::lock_guard guard(m_lock);
        if (index < 0 || index >= static_cast<int>(entries.size()))
            return false;
        out = entries[static_cast<size_t>(index)];
        return true;
    }
    int Clear() override
    {
        std::lock_guard guard(m_lock);
        entries.clear();
        ++clears;
        return 1;
    }

    std::vector<MHistoryInfo> entries;
    std::vector<std::string> recorded;
    std::vector<std::string> titles;
    int clears = 0;

private:
    std::mutex m_lock;
};

} // namespace tovix::test
