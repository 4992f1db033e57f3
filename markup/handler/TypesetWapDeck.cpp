/*
 * Feeds up to three runs of tags through one handler, so state the handler keeps carries over from
 * one run to the next.
 */
#include "markup/handler/TypesetWapDeck.h"

#include "markup/deck/MWapDeck.h"
#include "markup/handler/MWMLTagHandler.h"
#include "markup/tag/MTagBuider.h"
#include "render/typeset/MTypeSet.h"

namespace
{

constexpr int kRuleColour = 0; // black
constexpr int kRuleDotted = 2;

void TypesetCard(const MWapCard& card, MWMLTagHandler& handler)
{
    for (int i = 0; i < card.GetTagCount(); i++)
        handler.OnTag(*card.GetTag(i));
}

} // namespace

void TypesetWapDeck(MWapDeck& deck, MWMLTagHandler& handler, MTypeSet& typeset)
{
    // The search resumes from index, so it lives outside the loop; -1 stands before the first tag.
    int index = -1;
    while (MTag* meta = deck.GetRootCard()->FindNextTag(index, kElementMeta))
        handler.OnTag(*meta);
    // Without a template card, the rule is left out too.
    if (const MWapCard* shared = deck.FindCard(kTemplateCardId))
    {
        TypesetCard(*shared, handler);
        typeset.AddHorizontalRule(kRuleColour, kRuleDotted);
    }
    TypesetCard(*deck.GetCurrentCard(), handler);
}
