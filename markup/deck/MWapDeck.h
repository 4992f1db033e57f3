#pragma once

#include "markup/css/MCSSStyleSheet.h"
#include "markup/tag/MTag.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

// The id of a deck's template card, whose tags (the soft keys every card shares) come before each card's.
inline const WCHAR* const kTemplateCardId = u"template";

// One card of a deck: its tags in document order (owned), its id ("template" for the template card, empty for
// the root card of an HTML page) and its title.
class MWapCard
{
public:
    MWapCard() = default;
    MWapCard(const MWapCard&) = delete;
    MWapCard& operator=(const MWapCard&) = delete;

    // Takes the tag; answers 1.
    int AddTag(MTag* tag);
    // Moves the index on by one and answers the first tag from there on whose element id is id (-1 matches
    // every tag); null, with the index past the last tag, when none does. A negative index after the step
    // answers null.
    MTag* FindNextTag(int& index, int id) const;
    // MTag::ReplaceText on every tag: element tags take to for a name or value that is exactly from, text
    // tags wherever from stands.
    void ReplaceText(const CString& from, const CString& to);
    // The variable's references, "$(name)" and then "$name", replaced by the value.
    void ReplaceVariable(const CString& name, const CString& value);
    // What is left of references after the variables: in text tags holding "$", "$$" becomes "$" and the
    // references go; in element tags, every name and value that begins with "$" and is longer than one
    // character is emptied.
    void StripUnresolvedVariables();

    int GetTagCount() const { return static_cast<int>(m_tags.size()); }
    MTag* GetTag(int index) const { return m_tags[static_cast<size_t>(index)].get(); }
    const CString& GetId() const { return m_id; }
    void SetId(const CString& id) { m_id = id; }
    const CString& GetTitle() const { return m_title; }
    void SetTitle(const CString& title) { m_title = title; }

    // "MWapCard", the id and the title in quotes; then a line per tag (MTag::Dump), two spaces deeper.
    CString Dump(int depth) const;

private:
    std::vector<std::unique_ptr<MTag>> m_tags;
    CString m_id;
    CString m_title;
};

// A markup document collected before it is typeset: the root card (everything outside WML cards: an HTML
// page's whole body, a WML deck's head), the cards in document order, which of them is current, the address
// and the document's style sheet. Belongs to one loading thread.
class MWapDeck
{
public:
    MWapDeck() = default;
    MWapDeck(const MWapDeck&) = delete;
    MWapDeck& operator=(const MWapDeck&) = delete;

    MWapCard* GetRootCard() { return &m_rootCard; }
    bool HasCards() const { return !m_cards.empty(); }
    // Takes the card and appends it, unless it is the root card; answers 1.
    int AddCard(MWapCard* card);
    // The first card whose id is exactly id becomes current; the first card when none is.
    void SelectCard(const CString& id);
    // From the current index on, cards named "template" are skipped (the index moves past them); the card at
    // the index, or the root card when the index has passed the last card.
    MWapCard* GetCurrentCard();
    // The first card whose id is exactly id, or null.
    MWapCard* FindCard(const CString& id) const;

    int GetCardCount() const { return static_cast<int>(m_cards.size()); }
    MWapCard* GetCard(int index) const { return m_cards[static_cast<size_t>(index)].get(); }
    const CString& GetUrl() const { return m_url; }
    void SetUrl(const CString& url) { m_url = url; }
    MCSSStyleSheet& GetStyleSheet() { return m_styleSheet; }

    // "MWapDeck", the address in quotes and the current index; then the root card and every card, each as
    // MWapCard::Dump one level deeper.
    CString Dump();

private:
    int m_currentCard = 0;
    std::vector<std::unique_ptr<MWapCard>> m_cards;
    MWapCard m_rootCard;
    CString m_url;
    MCSSStyleSheet m_styleSheet;
};
