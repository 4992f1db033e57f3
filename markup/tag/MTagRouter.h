#pragma once

class MTag;

// Where the tokenizer's tags go, one by one.
class MTagRouter
{
public:
    virtual ~MTagRouter() = default;
    // Takes the tag and owns it from then on.
    virtual int OnTag(MTag* tag) = 0;
};
