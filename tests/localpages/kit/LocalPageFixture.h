#pragma once

// Pages built in code as the loader builds them, shown by the view window of the page model's tests (whose
// command texts the fixture hands back to the current page's action, as a browser window does), and a small
// page of numbered lines whose verbs, hooks and children write to one journal.

#include "localpages/kit/MLocalPage.h"

#include "base/url/ExtUrlParts.h"
#include "render/page/MQZPage.h"
#include "render/zone/MBtnBar.h"
#include "contracts/MMenuItemList.h"
#include "render/typeset/MTypeSet.h"
#include "tests/render/page/PageFixture.h"
#include "tests/support/RecordingUINotify.h"

#include <string>
#include <vector>

namespace tovix::test
{

using Journal = std::vector<std::string>;

// A child action made by every build of its page: "ext:script:child:<n>" asks child n. Its verb "reload"
// reloads the host page through the view, keeping the position, and then writes to the journal with its own
// name: that it is still alive.
class JournalChild : public IScriptAction
{
public:
    JournalChild(Journal& journal, int number)
        : m_journal(journal), m_number(number), m_name("child " + std::to_string(number))
    {
        m_journal.push_back(m_name + " made");
    }
    ~JournalChild() override { m_journal.push_back(m_name + " gone"); }

    int DoUrl(LPCWSTR text, IUINotify*) override
    {
        const ExtUrlParts parts{CString(text)};
        if (parts.command != u"child")
            return -1;
        CString number;
        number.Format(u"%d", m_number);
        if (parts.argument != number)
            return -1;
        m_journal.push_back(m_name + " runs");
        MSuperScriptAction::MakeReloadUrlKeepView();
        m_journal.push_back(m_name + " after reload");
        return -1;
    }
    int DoCommand(UINT command, UINT_PTR, IUINotify*) override
    {
        if (command != kReloadCommand)
            return -1;
        MSuperScriptAction::MakeReloadUrlKeepView();
        m_journal.push_back(m_name + " after reload");
        return 1;
    }
    int DoEvent(int, IUINotify*) override
    {
        MSuperScriptAction::MakeReloadUrlKeepView();
        m_journal.push_back(m_name + " after reload");
        return 0;
    }

    static constexpr UINT kReloadCommand = 0x7001;

private:
    Journal& m_journal;
    int m_number;
    std::string m_name;
};

// "lines" (the session's parameter, 60 by default) numbered text lines and one JournalChild per build.
// Verbs: "ext:script:go:<text>" runs the text through the window; everything else is left to the base.
class LinesPage : public MLocalPage
{
public:
    explicit LinesPage(Journal& journal) : m_journal(journal) {}

    int DoUrl(LPCWSTR text, IUINotify*) override
    {
        const ExtUrlParts parts{CString(text)};
        if (parts.command != u"go")
            return -1;
        return static_cast<int>(ExecuteUrl(parts.argument));
    }
    void OnBeforeCreate() override { m_journal.push_back("before create"); }
    void OnBeforeBuild() override { m_journal.push_back("before build"); }
    void BuildPage(MTypeSet* typesetter) override
    {
        ++m_builds;
        int lines = 60;
        GetSession()->GetIntValue(u"lines", lines);
        for (int line = 0; line < lines; ++line)
        {
            CString text;
            text.Format(u"build %d line %d", m_builds, line);
            typesetter->AddText(text);
            typesetter->AddLineBreak();
        }
        AddChild(std::make_unique<JournalChild>(m_journal, m_builds));
    }

    int GetBuilds() const { return m_builds; }

private:
    Journal& m_journal;
    int m_builds = 0;
};

class LocalPageFixture : public PageFixture
{
protected:
    // The page's regions, then one line "button LABEL NAME COMMAND ICON TYPE" per row of its button table and
    // one "menu LABEL TEXT" per item of its own menu.
    static std::string DumpWithButtons(MQZPage& page)
    {
        std::string out = Dump(page);
        const MBtnBar* buttons = page.GetButtonTable();
        for (int index = 0; buttons && index < buttons->GetCount(); ++index)
        {
            const MBtnItem& item = *buttons->GetItem(index);
            out += "button \"" + Utf8(item.label) + "\" \"" + Utf8(item.name) + "\" " +
                   std::to_string(item.command) + " " + std::to_string(item.icon) + " " +
                   std::to_string(item.type) + "\n";
        }
        const MMenuItemList* menu = page.GetMenu();
        for (int index = 0; menu && index < menu->GetCount(); ++index)
            out += "menu \"" + Utf8(menu->GetItem(index)->text) + "\" \"" +
                   Utf8(menu->GetItem(index)->commandText) + "\"\n";
        return out;
    }

    void SetUp() override
    {
        PageFixture::SetUp();
        // The view hands command texts to the current page's action, as the window does, and reads the text
        // again afterwards, as a window does that offers it on along the listener chain.
        onUrl = [this](LPCWSTR text, LPARAM)
        {
            LRESULT answer = -1;
            if (m_current)
            {
                IScriptAction* action = m_current->GetScriptAction();
                action->SetNotify(&window);
                answer = action->Execute(text, &window);
            }
            urls.push_back(Utf8(CString(text)));
            return answer;
        };
        onCommand = [this](MCommandRecord& record, LPARAM)
        {
            commands.push_back(record.command);
            commandArguments.push_back(record.argument);
            return LRESULT{1};
        };
    }
    void TearDown() override
    {
        m_current = nullptr;
        PageFixture::TearDown();
    }

    // The page built from the text, then the view's current page.
    zentlib::RefPtr<MQZPage> Open(std::unique_ptr<MLocalPage> page, const CString& text)
    {
        zentlib::RefPtr<MQZPage> made = MLocalPage::CreatePage(std::move(page), text, &window);
        m_current = made;
        return made;
    }

    // Before the pages: the children of the current page write to it as they go.
    Journal journal;
    RecordingUINotify window;
    std::vector<UINT> commands;
    std::vector<UINT_PTR> commandArguments;

private:
    zentlib::RefPtr<MQZPage> m_current;
};

} // namespace tovix::test
