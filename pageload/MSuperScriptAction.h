#pragma once

#include "localpages/interfaces/IScriptAction.h"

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

    // Deletes every child.
    void ReleaseChildren();
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    IScriptAction* GetChild(int index) const { return m_children[static_cast<size_t>(index)].get(); }

    // push: the page's view state is kept; Rebuild; pop: the last kept state comes back (none: nothing). With
    // change and push differing from pop, the window redraws with mode 1 (push) or 2, painted at once;
    // otherwise it is invalidated. Answers 1.
    int Reload(bool push, bool pop, bool change);

    MQZPage* GetPage() const { return m_page; }
    void SetPage(MQZPage* page) { m_page = page; }

private:
    struct ViewState
    {
        int values[3];
    };

    std::vector<std::unique_ptr<IScriptAction>> m_children;
    std::deque<ViewState> m_viewStack;
    MQZPage* m_page = nullptr;
};
