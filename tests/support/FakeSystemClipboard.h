#pragma once

// The phone's clipboard as the process's clipboard service, for tests: it holds the last text set until the
// test lets it go (held = false). It registers itself while it exists. Header only.

#include "base/thread/ServiceSlot.h"
#include "contracts/ISystemClipboard.h"

namespace tovix::test
{

class FakeSystemClipboard : public ISystemClipboard
{
public:
    FakeSystemClipboard() { ServiceSlot<ISystemClipboard>::Set(this); }
    ~FakeSystemClipboard() override { ServiceSlot<ISystemClipboard>::Set(nullptr); }
    FakeSystemClipboard(const FakeSystemClipboard&) = delete;
    FakeSystemClipboard& operator=(const FakeSystemClipboard&) = delete;

    bool SetClipboardText(const CString& value) override
    {
        text = value;
        held = true;
        return true;
    }
    bool GetClipboardText(CString& out) override
    {
        out = held ? text : CString();
        return held;
    }

    CString text;
    bool held = false;
};

} // namespace tovix::test
