#pragma once

#include "render/zone/ILayoutAble.h"

// A layout algorithm over a list of items: a short-lived object made on the stack around the list it
// arranges. Each kind adds its own (non-virtual) Layout.
class ILayouter
{
public:
    virtual ~ILayouter() = default;

    virtual int GetCount() = 0;
    virtual ILayoutAble* GetItem(int index) = 0;
};

// A layouter over an ILayoutAbleList it does not own.
class MBaseListLayouter : public ILayouter
{
public:
    explicit MBaseListLayouter(ILayoutAbleList* list) : m_list(list) {}

    int GetCount() override { return m_list->GetCount(); }
    ILayoutAble* GetItem(int index) override { return m_list->GetItem(index); }

private:
    ILayoutAbleList* m_list;
};
