#pragma once

#include "platform/window/Messages.h"

// The dialogs open no context menu for a held pen, so a held stroke must not reach their controls either
// (it would press the drawn button or pick the row under it): its pen down, its moves and its pen up are
// all swallowed. A plain tap passes.
class TapAndHoldFilter
{
public:
    // True for the messages of a held stroke over a dialog. Pen downs on the dialogs' scroll bar are left to
    // it: its arrows repeat while held.
    bool Swallows(const MSG& message);
    // The same for one control; canHold false: this pen down is never taken for a hold.
    bool Swallows(const MSG& message, bool canHold);

private:
    bool m_held = false;
};
