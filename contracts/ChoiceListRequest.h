#pragma once

#include "contracts/CommandArgument.h"
#include "platform/win/WinTypes.h"

class MControl;

// Command 0x1709, for the window listener: show the multiple-choice list of a select field. Sent
// synchronously; the record and its arrays live for the call only. The listener shows the options with their
// flags and writes the user's choice back into the field (MHtmlSelect::SetSelection) before it answers.
constexpr UINT kChoiceListCommand = 0x1709;

struct ChoiceListRequest
{
    // What the select shows now.
    const WCHAR* displayText = nullptr;
    // The select control asking; its field is the select.
    MControl* control = nullptr;
    BYTE multiple = 0;
    int optionCount = 0;
    // optionCount texts and flags (1: selected).
    const WCHAR* const* optionTexts = nullptr;
    const BYTE* selected = nullptr;
};

Carries<const ChoiceListRequest*> CommandArgument(CommandNumber<kChoiceListCommand>);
