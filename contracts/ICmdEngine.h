#pragma once

#include "contracts/CommandArgument.h"
#include "base/thread/ServiceSlot.h"
#include "platform/win/WinTypes.h"

class IUINotify;

// What the lower subsystems reach of the shell's command chain (MCmdEngine): a command with its argument
// offered to the ordered chain of command listeners. The engine registers itself in ServiceSlot<ICmdEngine>
// at start-up; it accepts the call from any thread (handing the work to the UI thread where needed).
class ICmdEngine
{
public:
    virtual ~ICmdEngine() = default;

    // The first listener's answer other than -1; -1 when none takes the command.
    virtual LRESULT OnCommand(UINT command, UINT_PTR argument, IUINotify* notify) = 0;
};

// Offers the command to the registered chain; -1 while there is none.
inline LRESULT OfferCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    ICmdEngine* engine = ServiceSlot<ICmdEngine>::Get();
    return engine ? engine->OnCommand(command, argument, notify) : -1;
}

// OfferCommand with the argument the command carries.
template <UINT Command> LRESULT Offer(CommandArgumentType<Command> value, IUINotify* notify)
{
    return OfferCommand(Command, ArgumentFor<Command>(value), notify);
}
