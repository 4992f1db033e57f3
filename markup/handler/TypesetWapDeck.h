#pragma once

class MTypeSet;
class MWMLTagHandler;
class MWapDeck;

// Typesets the deck as its page: the meta tags of the root card, then the template card's tags (the soft
// keys every card shares) with a black dotted rule after them, then the tags of the current card, each handed
// to the handler in document order. The handler must be in a typeset over the typesetter (BeginTypeset); the
// card's variables are applied before (ApplyWapSession).
void TypesetWapDeck(MWapDeck& deck, MWMLTagHandler& handler, MTypeSet& typeset);
