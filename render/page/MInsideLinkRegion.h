#pragma once

#include "render/page/MRegion.h"

// A named anchor: a zero-size mark at the cursor that fragment jumps scroll to.
class MInsideLinkRegion : public MRegion
{
public:
    explicit MInsideLinkRegion(const CString& name) : m_name(name) {}

    int GetKind() const override { return kAnchor; }
    const char16_t* GetClassName() const override { return u"MInsideLinkRegion"; }
    void DumpDetails(CString& out) const override;

    const CString& GetName() const { return m_name; }

private:
    CString m_name;
};
