#pragma once

#include "contracts/CommandArgument.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

class MQZPage;

// The command by which the read-ahead tells the windows that the page behind a link is in the HTTP cache,
// sent synchronously through MUIBridge::SendCommand (from a pool worker or a loading thread) with a pointer
// to a PreReadReady that lives for the call. The shell's browser command listener finds the page in the
// windows' histories (a page that is gone is ignored: the pointer only names it), marks its links to the URL
// with MQZPage::SetLinkStateByUrl(url, state) and repaints when the page is shown; it answers 1, or -1
// without a record.
inline constexpr UINT kPreReadReadyCommand = 0x171F;

struct PreReadReady
{
    MQZPage* page = nullptr; // no reference is held
    CString url;
    int state = 1; // the link state argument: 1, read ahead
};

Carries<const PreReadReady*> CommandArgument(CommandNumber<kPreReadReadyCommand>);
