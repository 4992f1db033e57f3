/*
 * Holds a document as a deck that owns its cards and cards that own their tags. Text passes run
 * card by card over the tags, and the current card is kept as an index, which SelectCard sets and
 * GetCurrentCard may move on.
 */
#include "markup/deck/MWapDeck.h"

namespace
{

void AppendIndent(CString& out, int depth)
{
    for (int i = 0; i < depth; i++)
        out += u"  ";
}

} // namespace

int MWapCard::AddTag(MTag* tag)
{
    // Null tags are dropped here, so the passes can call each stored tag without a check.
    if (tag)
        m_tags.emplace_back(tag);
    return 1;
}

MTag* MWapCard::FindNextTag(int& index, int id) const
{
    // Starting from -1 gives the first tag, and each further call goes on behind the last hit. The
    // lower bound keeps an index below -1 away from GetTag.
    for (index++; index >= 0 && index < GetTagCount(); index++)
    {
        MTag* tag = GetTag(index);
        if (id == -1 || tag->GetElementId() == id)
            return tag;
    }
    return nullptr;
}

void MWapCard::ReplaceText(const CString& from, const CString& to)
{
    for (auto& tag : m_tags)
        tag->ReplaceText(from, to);
}

void MWapCard::ReplaceVariable(const CString& name, const CString& value)
{
    // Two passes are needed, since "$(name)" does not contain "$name" and neither search finds the
    // other form.
    ReplaceText(u"$(" + name + u")", value);
    ReplaceText(u"$" + name, value);
}

void MWapCard::StripUnresolvedVariables()
{
    for (auto& tag : m_tags)
        tag->StripUnresolvedVariables();
}

CString MWapCard::Dump(int depth) const
{
    CString out;
    AppendIndent(out, depth);
    out += u"MWapCard ";
    AppendDumpQuoted(out, m_id);
    out += u' ';
    AppendDumpQuoted(out, m_title);
    out += u'\n';
    for (const auto& tag : m_tags)
    {
        AppendIndent(out, depth + 1);
        out += tag->Dump() + u"\n";
    }
    return out;
}

int MWapDeck::AddCard(MWapCard* card)
{
    // The root card is a member of the deck; owning it through m_cards as well would delete it
    // twice.
    if (card && card != &m_rootCard)
        m_cards.emplace_back(card);
    return 1;
}

void MWapDeck::SelectCard(const CString& id)
{
    // Set before the search, so an unknown id leaves the first card selected.
    m_currentCard = 0;
    for (int i = 0; i < GetCardCount(); i++)
    {
        if (GetCard(i)->GetId() == id)
        {
            m_currentCard = i;
            return;
        }
    }
}

MWapCard* MWapDeck::GetCurrentCard()
{
    // The move lasts: with the template at 0 and a card "main" at 1, the index goes from 0 to 1
    // and stays there.
    while (m_currentCard < GetCardCount() && GetCard(m_currentCard)->GetId() == kTemplateCardId)
        m_currentCard++;
    return m_currentCard < GetCardCount() ? GetCard(m_currentCard) : &m_rootCard;
}

MWapCard* MWapDeck::FindCard(const CString& id) const
{
    for (const auto& card : m_cards)
        if (card->GetId() == id)
            return card.get();
    return nullptr;
}

CString MWapDeck::Dump()
{
    CString out = u"MWapDeck ";
    AppendDumpQuoted(out, m_url);
    out.AppendFormat(u" current %d\n", m_currentCard);
    out += m_rootCard.Dump(1);
    for (const auto& card : m_cards)
        out += card->Dump(1);
    return out;
}
