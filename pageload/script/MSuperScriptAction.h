#pragma once

#include "contracts/IScriptAction.h"

#include <deque>
#include <memory>
#include <vector>

class MQZPage;
class MTypeSet;

// The composite script action: a page's own verbs first, then its children in the order they were added
// (actions the page embeds, a timed jump), then the reload verb "ext:script:reload" with its ":pushview",
// ":popview" and ":change" options. It owns its children and drives a page that owns it. The base of the
// server-page actions and of the program's own pages. UI thread, except that a page being built on a loading
// thread gets its children there, before the window shows it.
//
// NOTE: a child may rebuild the page while it runs (a verb that reloads its own list). Released children are
// kept until the outermost Execute, OnCommand or OnEvent of this action returns, so no running child is
// deleted under itself, and the released children are not asked on.
class MSuperScriptAction : public IScriptAction
{
public:
    explicit MSuperScriptAction(MQZPage* page = nullptr);
    ~MSuperScriptAction() override;
    MSuperScriptAction(const MSuperScriptAction&) = delete;
    MSuperScriptAction& operator=(const MSuperScriptAction&) = delete;

    // Own DoUrl, then each child's Execute, then the reload verb (1); -1 when nobody took the text.
    int Execute(LPCWSTR text, IUINotify* notify) override;
    // Own DoCommand, then each child's OnCommand; the first answer other than -1.
    int OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) override;
    // Every child's OnEvent (answers ignored), then own DoEvent, whose answer is returned.
    int OnEvent(int event, IUINotify* notify) override;
    // Takes the child; answers 1 (0 for null).
    int AddChild(std::unique_ptr<IScriptAction> child) override;

    // Here nothing: the program's own pages build and rebuild their documents.
    virtual void BuildPage(MTypeSet* typesetter) {}
    virtual void Rebuild() {}

    // Deletes every child; while a call of this action runs, they go when its outermost call returns.
    void ReleaseChildren();
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    IScriptAction* GetChild(int index) const { return m_children[static_cast<size_t>(index)].get(); }

    // push: the page's view state is kept; Rebuild; pop: the last kept state comes back (none: nothing). With
    // change and push differing from pop, the window redraws with mode 1 (push) or 2, painted at once;
    // otherwise it is invalidated. Answers 1.
    int Reload(bool push, bool pop, bool change);
    // Reload with push and pop both keep; then, unless mode is -1, the window redraws with the mode; the view
    // is painted at once. Answers 1.
    int ReloadPage(int mode, bool keep);
    // Sends "ext:script:reload" with ":pushview", ":popview" and ":change" as asked to the view, which hands
    // it to the current page's action. Answers the view's answer.
    static LRESULT MakeReloadUrl(bool push, bool pop, bool change);
    // The reload that keeps the view position (push and pop).
    static LRESULT MakeReloadUrlKeepView() { return MakeReloadUrl(true, true, false); }

    MQZPage* GetPage() const { return m_page; }
    void SetPage(MQZPage* page) { m_page = page; }

private:
    struct ViewState
    {
        int values[3];
    };
    class CallScope;

    // Asks the children in order until one answers other than -1; stops when they are released meanwhile.
    template <class Ask> int AskChildren(Ask ask);

    std::vector<std::unique_ptr<IScriptAction>> m_children;
    std::vector<std::unique_ptr<IScriptAction>> m_releasedChildren;
    int m_callDepth = 0;
    unsigned m_childGeneration = 0;
    std::deque<ViewState> m_viewStack;
    MQZPage* m_page = nullptr;
};
