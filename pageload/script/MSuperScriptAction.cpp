/*
 * Passes texts, commands and events through a tree of script actions and reloads the page.
 * Execute, OnCommand and OnEvent each open a CallScope and reach the children through AskChildren.
 * The scope's depth count and the child generation let a child call ReleaseChildren while it runs.
 * Reload works beside this, keeping view states on a stack around Rebuild.
 */
#include "pageload/script/MSuperScriptAction.h"

#include "base/text/TextSearch.h"
#include "contracts/WindowCommands.h"
#include "render/gfx/MUIBridge.h"
#include "render/page/MQZPage.h"

namespace
{

constexpr const WCHAR* kReloadVerb = u"ext:script:reload";

// The option appears after the text's first character.
bool HasReloadOption(const CString& text, const WCHAR* option)
{
    return text.Find(option, 1) >= 0;
}

} // namespace

// One call of the action under way; the outermost one, as it ends, deletes the children released meanwhile.
class MSuperScriptAction::CallScope
{
public:
    explicit CallScope(MSuperScriptAction& action) : m_action(action) { ++m_action.m_callDepth; }
    ~CallScope()
    {
        // Calls can nest, so only the return to depth 0 shows that no released child is still
        // running.
        if (--m_action.m_callDepth == 0)
            m_action.m_releasedChildren.clear();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    MSuperScriptAction& m_action;
};

MSuperScriptAction::MSuperScriptAction(MQZPage* page) : m_page(page) {}

MSuperScriptAction::~MSuperScriptAction() = default;

template <class Ask> int MSuperScriptAction::AskChildren(Ask ask)
{
    const unsigned generation = m_childGeneration;
    // Goes by index because a running child may add another, and the growing vector would break
    // iterators. The generation is needed as well as the size: after a release and refill the same
    // index would point into the new list.
    for (size_t index = 0; index < m_children.size() && generation == m_childGeneration; ++index)
    {
        const int answer = ask(*m_children[index]);
        if (answer != -1)
            return answer;
    }
    return -1;
}

int MSuperScriptAction::Execute(LPCWSTR text, IUINotify* notify)
{
    // Declared before anything is asked, so it ends after the last handler has returned.
    CallScope scope(*this);
    const int own = DoUrl(text, notify);
    if (own != -1)
        return own;
    // A child that is itself a composite runs its whole Execute here, so it takes a reload text
    // before this action can.
    const int child = AskChildren([&](IScriptAction& action) { return action.Execute(text, notify); });
    if (child != -1)
        return child;
    const CString command(text ? text : u"");
    if (!StartsWith(command, kReloadVerb))
        return -1;
    Reload(HasReloadOption(command, u"pushview"), HasReloadOption(command, u"popview"),
           HasReloadOption(command, u"change"));
    return 1;
}

int MSuperScriptAction::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    CallScope scope(*this);
    const int own = DoCommand(command, argument, notify);
    if (own != -1)
        return own;
    return AskChildren([&](IScriptAction& action) { return action.OnCommand(command, argument, notify); });
}

int MSuperScriptAction::OnEvent(int event, IUINotify* notify)
{
    CallScope scope(*this);
    AskChildren(
        [&](IScriptAction& action)
        {
            // The answer is dropped and -1 returned, so the walk goes on to the next child.
            action.OnEvent(event, notify);
            return -1;
        });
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
    ++m_childGeneration;
    if (m_callDepth == 0)
    {
        m_children.clear();
        return;
    }
    // Moving the pointers leaves the objects where they are, so a child that is running stays
    // valid.
    for (auto& child : m_children)
        m_releasedChildren.push_back(std::move(child));
    m_children.clear();
}

int MSuperScriptAction::Reload(bool push, bool pop, bool change)
{
    // Kept before Rebuild, which may replace what the view shows. With push and pop both set, the
    // state saved here is the one restored below, so the view stays in place and the stack keeps
    // its size.
    if (push && m_page)
    {
        ViewState state{};
        m_page->GetViewState(state.values);
        m_viewStack.push_back(state);
    }
    Rebuild();
    if (pop && m_page && !m_viewStack.empty())
    {
        m_page->SetViewState(m_viewStack.back().values);
        m_viewStack.pop_back();
    }
    MUIBridge& bridge = MUIBridge::GetInstance();
    // Push alone gives mode 1 and pop alone mode 2; with both or neither there is no mode to send.
    const bool redrawWithMode = change && push != pop;
    if (redrawWithMode)
        bridge.SendCommand(WindowCommand::kRedrawWithMode, push ? 1 : 2);
    bridge.Redraw(redrawWithMode);
    return 1;
}

int MSuperScriptAction::ReloadPage(int mode, bool keep)
{
    // change is false, so Reload sends no mode of its own and the one below is the only one.
    Reload(keep, keep, false);
    MUIBridge& bridge = MUIBridge::GetInstance();
    if (mode != -1)
        bridge.Send<WindowCommand::kRedrawWithMode>(mode);
    bridge.Redraw(true);
    return 1;
}

LRESULT MSuperScriptAction::MakeReloadUrl(bool push, bool pop, bool change)
{
    // Execute searches for these same words: push and pop give
    // "ext:script:reload:pushview:popview".
    CString text(kReloadVerb);
    if (push)
        text += u":pushview";
    if (pop)
        text += u":popview";
    if (change)
        text += u":change";
    return MUIBridge::GetInstance().OpenUrl(text, 0);
}
