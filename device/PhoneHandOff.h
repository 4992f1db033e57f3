#pragma once

// Work handed to the phone's own programs: a text message, a call, a file opened by the shell.

#include "platform/mfc/CString.h"

// Starts the messaging program on the number (MessageNumber) with the body (without double quotes, one
// argument); false when it cannot be started.
bool SendSms(const CString& number, const CString& body);
// Starts the phone program on the number's digits (DialedDigits); nothing is reported.
void DialNumber(const CString& number);
// What the two programs are given of a number: its digits for a call; its digits, "," and a leading "+"
// for a message.
CString DialedDigits(const CString& number);
CString MessageNumber(const CString& number);
// Asks the shell to open the file; quiet keeps the shell's own error messages away. True when it accepted.
bool OpenWithShell(const CString& path, bool quiet);
