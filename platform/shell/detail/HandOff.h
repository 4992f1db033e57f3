#pragma once

// Hand-offs: work the program passes to the phone's own programs (text messages, calls) and to the desktop's
// opener. Nothing is ever given to a shell, and no file of the phone's storage is ever run.
// - Live (the default): the phone's programs are written to handoff.log in the device folder, one line each;
//   a file to open goes to `xdg-open` as its one argument.
// - Log ($TOVIX_HANDOFFS=log at start, or SetHandOffMode): everything goes to handoff.log, nothing is
// started.
// - Record (tests): everything is kept in memory for TakeRecordedHandOffs, nothing is written or started.
// A handoff.log line holds the program and then each argument, each in double quotes, with "\" and '"'
// written as \\ and \", a line feed as \n and a carriage return as \r (UTF-8).

#include <string>
#include <vector>

namespace tovix::shell
{

enum class HandOffMode
{
    Live,
    Log,
    Record
};

struct HandOff
{
    std::u16string program; // the phone path of the program, or "xdg-open"
    std::vector<std::u16string> arguments;
};

void SetHandOffMode(HandOffMode mode);
HandOffMode GetHandOffMode();
// The hand-offs recorded since the last call, oldest first; the record is emptied.
std::vector<HandOff> TakeRecordedHandOffs();

// The arguments of a command line by the phone's rules: blanks and tabs separate arguments, double quotes
// group (and "" inside quotes is one quote), 2n backslashes before a quote give n backslashes and the quote,
// 2n+1 give n backslashes and a literal quote; other backslashes stand as they are.
std::vector<std::u16string> SplitCommandLine(const std::u16string& commandLine);

// Hands a phone program over as the mode says (the log in Live mode); false when it cannot be written.
bool HandOffToPhoneProgram(const HandOff& handOff);
// Opens a host file with the desktop's opener as the mode says; false when the opener cannot be started.
bool HandOffToOpener(const std::string& hostPath);

} // namespace tovix::shell
