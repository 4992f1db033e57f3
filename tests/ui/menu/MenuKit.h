#pragma once

// What the menu tests share: a page typeset in the current window (a recording sink as the window manager's
// current one), the marked clipboard phrases the test gives, and lists printed one item a line.

#include "contracts/IMarkedClipboard.h"
#include "contracts/MMenuItemList.h"

#include "tests/render/typeset/TypesetFixture.h"
#include "tests/support/RecordingUINotify.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tovix::test
{

// The marked phrases the menus offer, published while it exists.
class GivenMarkedClipboard : public IMarkedClipboard
{
public:
    explicit GivenMarkedClipboard(std::vector<CString> entries) : m_entries(std::move(entries))
    {
        ServiceSlot<IMarkedClipboard>::Set(this);
    }
    ~GivenMarkedClipboard() override { ServiceSlot<IMarkedClipboard>::Set(nullptr); }
    void LoadMarkedList(std::vector<CString>& out) override { out = m_entries; }

private:
    std::vector<CString> m_entries;
};

class MenuFixture : public TypesetFixture
{
protected:
    void SetUp() override
    {
        TypesetFixture::SetUp();
        MUIApp::GetInstance().SetCurrentNotifySource(&sink);
        onCommand = [this](MCommandRecord& record, LPARAM) -> LRESULT
        {
            const auto answer = answers.find(record.command);
            return answer == answers.end() ? -1 : answer->second;
        };
    }
    void TearDown() override
    {
        MUIApp::GetInstance().SetCurrentNotifySource(nullptr);
        TypesetFixture::TearDown();
    }

    // The page becomes the current window's, its request a proxy page's of a web address.
    void Show(MQZPage& page, const char16_t* url = u"http://127.0.0.1:8080/page")
    {
        page.GetRequest().url = url;
        page.GetRequest().mode = MPageRequest::kModeProxy;
        sink.SetPage(&page);
    }

    // The items one a line: the text, " *" when checked, then the command number in hex or the text.
    static std::string Lines(const MMenuItemList& list)
    {
        std::string out;
        for (int index = 0; index < list.GetCount(); ++index)
        {
            const MMenuItem& item = *list.GetItem(index);
            char command[16];
            std::snprintf(command, sizeof command, "0x%X", static_cast<unsigned>(item.command));
            out += Utf8(item.text) + (item.state & MMenuItemList::kChecked ? " *" : "") + " " +
                   (item.command == -1 ? Utf8(item.commandText) : command) + "\n";
        }
        return out;
    }

    // The texts only, joined by "|".
    static std::string Texts(const MMenuItemList& list)
    {
        std::string out;
        for (int index = 0; index < list.GetCount(); ++index)
            out += (index ? "|" : "") + Utf8(list.GetItem(index)->text);
        return out;
    }

    RecordingUINotify sink;
    std::map<UINT, LRESULT> answers;
};

} // namespace tovix::test
