/*
 * Passes script texts, commands and events through a tree of actions. Texts and commands go to the
 * action's own handler first and then down the children until one answers something other than -1,
 * while an event reaches the children before the action itself. A reload text that nobody took
 * ends in Reload, which rebuilds the page and can save or restore its view state on a stack.
 */
#include "pageload/MSuperScriptAction.h"

#include "base/TextSearch.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MQZPage.h"
#include "ui/interfaces/WindowCommands.h"

namespace
{

constexpr const WCHAR* kReloadVerb = u"ext:script:reload";

// The option appears after the text's first character.
bool HasReloadOption(const CString& text, const WCHAR* option)
{
    return text.Find(option, 1) >= 0;
}

} // namespace

MSuperScriptAction::MSuperScriptAction(MQZPage* page) : m_page(page) {}

MSuperScriptAction::~MSuperScriptAction() = default;

int MSuperScriptAction::Execute(LPCWSTR text, IUINotify* notify)
{
    const int own = DoUrl(text, notify);
    // Only -1 means "not taken"; an answer of 0 also ends the search.
    if (own != -1)
        return own;
    for (const auto& child : m_children)
    {
        const int answer = child->Execute(text, notify);
        if (answer != -1)
            return answer;
    }
    const CString command(text ? text : u"");
    if (!StartsWith(command, kReloadVerb))
        return -1;
    Reload(HasReloadOption(command, u"pushview"), HasReloadOption(command, u"popview"),
           HasReloadOption(command, u"change"));
    return 1;
}

int MSuperScriptAction::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    const int own = DoCommand(command, argument, notify);
    if (own != -1)
        return own;
    for (const auto& child : m_children)
    {
        const int answer = child->OnCommand(command, argument, notify);
        if (answer != -1)
            return answer;
    }
    return -1;
}

int MSuperScriptAction::OnEvent(int event, IUINotify* notify)
{
    for (const auto& child : m_children)
        child->OnEvent(event, notify);
    return DoEvent(event, notify);
}

int MSuperScriptAction::AddChild(std::unique_ptr<IScriptAction> child)
{
    if (!child)
        return 0;
    m_children.push_back(std::move(child));
    return 1;
}

void MSuperScriptAction::ReleaseChildren()
{
    m_children.clear();
}

int MSuperScriptAction::Reload(bool push, bool pop, bool change)
{
    // The state is read before Rebuild, which an override may use to replace what the page shows.
    if (push && m_page)
    {
        ViewState state{};
        m_page->GetViewState(state.values);
        m_viewStack.push_back(state);
    }
    Rebuild();
    // With push and pop both set, the state saved above is restored here, so the view survives the
    // rebuild and the stack keeps its depth.
    if (pop && m_page && !m_viewStack.empty())
    {
        m_page->SetViewState(m_viewStack.back().values);
        m_viewStack.pop_back();
    }
    MUIApp& app = MUIApp::GetInstance();
    // For example, change with push alone sends mode 1 and change with pop alone sends mode 2;
    // with both or neither, no command goes out and Redraw gets false.
    const bool redrawWithMode = change && push != pop;
    if (redrawWithMode)
        app.SendCommand(WindowCommand::kRedrawWithMode, push ? 1 : 2);
    app.Redraw(redrawWithMode);
    return 1;
}
