#pragma once

#include "contracts/ISystemClipboard.h"

// The phone's own clipboard, as Unicode text: what the browser copies reaches the other programs, and what
// they copied can be pasted here.
class MSystemClipboard : public ISystemClipboard
{
public:
    bool SetClipboardText(const CString& text) override;
    bool GetClipboardText(CString& out) override;
};
