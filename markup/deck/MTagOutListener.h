#pragma once

class MTag;

// Who hears of the tags a deck builder collects. The deck builder keeps its listener without calling it: the
// markup loader reaches its tag handler through its walk of the deck.
class MTagOutListener
{
public:
    virtual ~MTagOutListener() = default;
    virtual int OnTagOut(MTag* tag) = 0;
};
