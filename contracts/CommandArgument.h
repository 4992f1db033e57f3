#pragma once

#include "platform/win/WinTypes.h"

#include <type_traits>

// What a command carries in its UINT_PTR argument, bound to its number once: beside each number whose
// argument is a record, a text or a value, a declaration names that type
// (`Carries<const FooRecord*> CommandArgument(CommandNumber<kFoo>);`, never defined: only its type is read).
// Sending and reading go through ArgumentFor and ArgumentOf (and the roads' Send<Command> and Post<Command>
// and the bridge's SendToView<Command> and PostToView<Command>, which name the number once), so a record of
// the wrong type for the number does not compile, a number bound twice to two types does not compile, and a
// command that names no type carries nothing these helpers read.
template <UINT Command> struct CommandNumber
{
};

template <class Type> struct Carries
{
    using type = Type;
};

template <UINT Command>
using CommandArgumentType = typename decltype(CommandArgument(CommandNumber<Command>{}))::type;

// The argument of command Command, packed into the UINT_PTR the roads carry.
template <UINT Command> UINT_PTR ArgumentFor(CommandArgumentType<Command> value)
{
    if constexpr (std::is_pointer_v<CommandArgumentType<Command>>)
        return reinterpret_cast<UINT_PTR>(value);
    else
        return static_cast<UINT_PTR>(value);
}

// The argument of command Command as its sender packed it (null or 0 when it was sent without one). A handler
// that serves several numbers names them all; they must carry the same type.
template <UINT Command, UINT... Others> CommandArgumentType<Command> ArgumentOf(UINT_PTR argument)
{
    static_assert((std::is_same_v<CommandArgumentType<Command>, CommandArgumentType<Others>> && ...),
                  "the commands carry different arguments");
    if constexpr (std::is_pointer_v<CommandArgumentType<Command>>)
        return reinterpret_cast<CommandArgumentType<Command>>(argument);
    else
        return static_cast<CommandArgumentType<Command>>(argument);
}

// The text argument of a command whose number is known at run time only, from a record that promises a
// text-carrying command (a chooser's answer goes back as the command its asker named, with the path).
inline UINT_PTR TextArgumentFor(const WCHAR* text)
{
    return reinterpret_cast<UINT_PTR>(text);
}
