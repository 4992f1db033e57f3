#pragma once

#include "base/thread/MUIBridge.h"
#include "contracts/CommandArgument.h"

// The UI bridge's SendCommand and PostCommand with the argument the command carries: the number is named once
// and a value of the wrong type for it does not compile.
template <UINT Command> LRESULT SendToView(CommandArgumentType<Command> value)
{
    return MUIBridge::GetInstance().SendCommand(Command, ArgumentFor<Command>(value));
}

template <UINT Command> LRESULT PostToView(CommandArgumentType<Command> value)
{
    return MUIBridge::GetInstance().PostCommand(Command, ArgumentFor<Command>(value));
}
