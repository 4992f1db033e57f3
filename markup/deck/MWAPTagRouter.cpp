/*
 * Sorts a stream of tags into the cards of a deck, with the current card and the open task as its
 * state. While a task is open, its builder reads and deletes every tag; otherwise the tag's kind
 * and element decide which card takes it or whether it is dropped. An empty tag outside a task is
 * split into a start and an end that run through the same routing. The task counter ties an
 * element to the task inside it, as both take their id before the element's end tag moves the
 * counter on.
 */
#include "markup/deck/MWAPTagRouter.h"

#include "markup/deck/IScriptTask.h"
#include "markup/deck/MWAPScriptTag.h"
#include "markup/deck/MWapDeck.h"
#include "markup/tag/MTagBuider.h"

namespace
{

const WCHAR* const kTaskIdAttribute = u"TaskID";

// An empty tag passes both this test and IsClosing. That matters inside an open task, where OnTag
// does not split tags: an empty setvar or postfield is still read there.
bool IsOpening(const MTag& tag)
{
    return tag.GetKind() == kTagStart || tag.GetKind() == kTagEmpty;
}

bool IsClosing(const MTag& tag)
{
    return tag.GetKind() == kTagEnd || tag.GetKind() == kTagEmpty;
}

} // namespace

MWAPTagRouter::MWAPTagRouter(MWapDeck* deck, MTagOutListener* listener)
    : m_deck(deck), m_currentCard(deck->GetRootCard()), m_rootCard(deck->GetRootCard()), m_listener(listener)
{
}

// NOTE: a task still open at the end of the input goes with the router instead of being leaked.
MWAPTagRouter::~MWAPTagRouter() = default;

int MWAPTagRouter::OnTag(MTag* tag)
{
    if (!tag)
        return 0;
    // The open task is asked before the tag's kind, so text and foreign elements inside a task
    // never reach a card. At most one of the three is open, since the start of another kind of
    // task goes to the open one's builder, which only deletes it.
    if (m_refreshTask)
        OnRefreshTaskTag(tag);
    else if (m_goTask)
        OnGoTaskTag(tag);
    else if (m_prevTask)
        OnPrevTaskTag(tag);
    else if (tag->GetKind() == kTagText)
        AddToCurrentCard(tag);
    else if (tag->GetKind() == kTagEnd)
        OnEndTag(tag);
    else if (tag->GetKind() == kTagEmpty)
        SplitEmptyTag(tag);
    else if (tag->GetKind() == kTagStart)
        OnStartTag(tag);
    else
        delete tag;
    return 1;
}

void MWAPTagRouter::AddToCurrentCard(MTag* tag)
{
    (m_currentCard ? m_currentCard : m_rootCard)->AddTag(tag);
}

void MWAPTagRouter::SplitEmptyTag(MTag* tag)
{
    // The end tag has to be made first, because OnTag takes the start tag and may delete it. An
    // empty go thus opens its task in the first call and closes it in the second.
    MTag* end = tag->MakeEndTag();
    tag->SetStartKind();
    OnTag(tag);
    OnTag(end);
}

MWapCard* MWAPTagRouter::StartCard()
{
    m_currentCard = new MWapCard();
    // The deck owns the card from here on; the router keeps a plain pointer to it.
    m_deck->AddCard(m_currentCard);
    return m_currentCard;
}

void MWAPTagRouter::OnStartTag(MTag* tag)
{
    switch (tag->GetElementId())
    {
    case kElementCard:
        // After a head, a body or a finished card this starts a new card. A card start while
        // another card is still open reuses that one and overwrites its id and title.
        if (!m_currentCard || m_currentCard == m_rootCard)
            StartCard();
        m_currentCard->SetId(tag->GetAttribute(u"id"));
        m_currentCard->SetTitle(tag->GetAttribute(u"title"));
        m_currentCard->AddTag(tag);
        return;
    case kElementTemplate:
        // The template's start and end tags are both deleted, so its card holds only what stands
        // between them.
        StartCard()->SetId(kTemplateCardId);
        delete tag;
        return;
    case kElementBody:
    case kElementHead:
        m_currentCard = m_rootCard;
        m_currentCard->AddTag(tag);
        return;
    case kElementAnchor:
    case kElementDo:
    case kElementOnEvent:
        // NOTE: the id replaces a "TaskID" of the page's own in any letter case, so that the link the tag
        // handler makes of the element always carries the id of its task.
        tag->SetAttributeNoCase(kTaskIdAttribute, NewTaskId());
        break;
    case kElementOption:
        // An option with an onpick of its own keeps it; an empty one gets the id that a task
        // inside the option will also get.
        if (tag->GetAttribute(u"onpick").IsEmpty())
            tag->SetAttributeNoCase(u"onpick", NewTaskId());
        break;
    case kElementGo:
        OnGoTaskTag(tag);
        return;
    case kElementPrev:
        OnPrevTaskTag(tag);
        return;
    case kElementRefresh:
        OnRefreshTaskTag(tag);
        return;
    default:
        break;
    }
    AddToCurrentCard(tag);
}

void MWAPTagRouter::OnEndTag(MTag* tag)
{
    if (!m_currentCard)
    {
        m_rootCard->AddTag(tag);
        return;
    }
    switch (tag->GetElementId())
    {
    case kElementAnchor:
    case kElementOption:
    case kElementDo:
    case kElementOnEvent:
        // Counted at the end tag, so that the element and the task inside it read the same number:
        // the first anchor and its task both take task0, the next pair task1.
        m_taskCounter++;
        break;
    case kElementCard:
    case kElementBody:
    case kElementHead:
        m_currentCard->AddTag(tag);
        // Cleared after the end tag is stored; tags between two cards then go to the root card.
        m_currentCard = nullptr;
        return;
    case kElementTemplate:
        m_currentCard = nullptr;
        delete tag;
        return;
    default:
        break;
    }
    m_currentCard->AddTag(tag);
}

CString MWAPTagRouter::NewTaskId() const
{
    CString id;
    // With card id "main" and the counter at 2 this gives "ext:script:cardmain:task2"; with no
    // current card and three cards in the deck, "ext:script:card3:task2".
    if (m_currentCard)
        id.Format(u"ext:script:card%s:task%d", m_currentCard->GetId(), m_taskCounter);
    else
        id.Format(u"ext:script:card%d:task%d", m_deck->GetCardCount(), m_taskCounter);
    return id;
}

template <class Task>
bool MWAPTagRouter::OpenTask(std::unique_ptr<Task>& open, const MTag& tag, int elementId)
{
    if (tag.GetElementId() != elementId || !IsOpening(tag))
        return false;
    open = std::make_unique<Task>(NewTaskId());
    return true;
}

template <class Task>
void MWAPTagRouter::FinishTaskTag(std::unique_ptr<Task>& open, const MTag& tag, int elementId)
{
    if (!open)
        return;
    if (tag.GetElementId() == kElementSetVar && IsOpening(tag))
        open->GetSetVars().Add(tag.GetAttribute(u"name"), tag.GetAttribute(u"value"));
    if (tag.GetElementId() == elementId && IsClosing(tag))
        AddToCurrentCard(new MWAPScriptTag(open.release()));
}

void MWAPTagRouter::OnGoTaskTag(MTag* tag)
{
    // Frees the tag on return, so whatever the task needs is copied out of it before then.
    const std::unique_ptr<MTag> owned(tag);
    if (OpenTask(m_goTask, *tag, kElementGo))
    {
        m_goTask->SetHref(tag->GetAttribute(u"href"));
        m_goTask->SetMethod(tag->GetAttribute(u"method"));
        m_goTask->SetSendReferer(tag->GetAttribute(u"sendreferer").CompareNoCase(u"true") == 0);
    }
    else if (m_goTask && tag->GetElementId() == kElementPostField && IsOpening(*tag))
    {
        m_goTask->GetPostFields().Add(tag->GetAttribute(u"name"), tag->GetAttribute(u"value"));
    }
    // Runs on the tag that opened the task too: an empty go inside an open go replaces the open
    // task and is closed in the same call.
    FinishTaskTag(m_goTask, *tag, kElementGo);
}

void MWAPTagRouter::OnPrevTaskTag(MTag* tag)
{
    const std::unique_ptr<MTag> owned(tag);
    OpenTask(m_prevTask, *tag, kElementPrev);
    FinishTaskTag(m_prevTask, *tag, kElementPrev);
}

void MWAPTagRouter::OnRefreshTaskTag(MTag* tag)
{
    const std::unique_ptr<MTag> owned(tag);
    OpenTask(m_refreshTask, *tag, kElementRefresh);
    FinishTaskTag(m_refreshTask, *tag, kElementRefresh);
}
