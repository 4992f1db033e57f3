#pragma once

#include "markup/tag/MTagRouter.h"
#include "platform/mfc/CString.h"

#include <memory>

class MTagOutListener;
class MWAPGoTask;
class MWAPPrevTask;
class MWAPRefreshTask;
class MWapCard;
class MWapDeck;

// The deck builder: sorts the tokenizer's tags into the cards of a deck. Tags outside WML cards go to the
// root card, each card and the template get a card of their own; empty elements arrive as a start tag and its
// end tag. A go, prev or refresh element with its setvar and postfield children becomes a task, left in its
// card as one task tag (MWAPScriptTag); the anchor, do, onevent or option around it and the task share one
// task id, "ext:script:card<card id>:task<n>" (or "card<card count>" when no card is current), n counting
// those elements' end tags. Belongs to one loading thread.
class MWAPTagRouter : public MTagRouter
{
public:
    // Neither is owned; the listener may be null and is kept, not called.
    MWAPTagRouter(MWapDeck* deck, MTagOutListener* listener);
    ~MWAPTagRouter() override;
    MWAPTagRouter(const MWAPTagRouter&) = delete;
    MWAPTagRouter& operator=(const MWAPTagRouter&) = delete;

    // Takes the tag; 0 for a null tag, else 1.
    int OnTag(MTag* tag) override;
    MTagOutListener* GetListener() const { return m_listener; }

private:
    void AddToCurrentCard(MTag* tag);
    void SplitEmptyTag(MTag* tag);
    void OnStartTag(MTag* tag);
    void OnEndTag(MTag* tag);
    // A new card, made current and added to the deck.
    MWapCard* StartCard();
    CString NewTaskId() const;
    // The builders of the open task: each takes every tag while its task is open (and the tag that opens
    // it), and deletes it.
    void OnGoTaskTag(MTag* tag);
    void OnPrevTaskTag(MTag* tag);
    void OnRefreshTaskTag(MTag* tag);
    // A start of the task's own element opens a new task in place of the open one; answers whether it did.
    template <class Task> bool OpenTask(std::unique_ptr<Task>& open, const MTag& tag, int elementId);
    // A setvar adds to the open task; the end of the task's own element (or its empty element) closes the
    // task into a task tag of the current card.
    template <class Task> void FinishTaskTag(std::unique_ptr<Task>& open, const MTag& tag, int elementId);

    MWapDeck* m_deck;
    MWapCard* m_currentCard;
    std::unique_ptr<MWAPRefreshTask> m_refreshTask;
    std::unique_ptr<MWAPGoTask> m_goTask;
    std::unique_ptr<MWAPPrevTask> m_prevTask;
    MWapCard* m_rootCard;
    MTagOutListener* m_listener;
    int m_taskCounter = 0;
};
