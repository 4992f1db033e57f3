#include "device/PhoneHandOff.h"

#include "base/text/CharClasses.h"
#include "platform/kernel/Kernel.h"
#include "platform/shell/Process.h"
#include "platform/shell/ShellExecute.h"

namespace
{

bool StartPhoneProgram(const WCHAR* program, const CString& commandLine)
{
    CString arguments = commandLine;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program, arguments.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// NOTE: the body is one quoted argument of the command line: its double quotes are left out, and backslashes
// at its end are doubled so that they cannot take the closing quote into the text.
CString SmsBody(const CString& body)
{
    CString text = body;
    text.Remove(u'"');
    int trailing = 0;
    while (trailing < text.GetLength() && text[text.GetLength() - 1 - trailing] == u'\\')
        trailing++;
    return text + CString(u'\\', trailing);
}

} // namespace

bool SendSms(const CString& number, const CString& body)
{
    CString commandLine;
    commandLine.Format(u"-service \"SMS\"  -body \"%s\" -to \"%s\"", SmsBody(body), MessageNumber(number));
    return StartPhoneProgram(u"\\Windows\\tmail.exe", commandLine);
}

void DialNumber(const CString& number)
{
    CString commandLine;
    commandLine.Format(u"-n -url tel:%s", DialedDigits(number));
    StartPhoneProgram(u"\\Windows\\cprog.exe", commandLine);
}

CString DialedDigits(const CString& number)
{
    CString digits;
    for (int i = 0; i < number.GetLength(); i++)
    {
        if (IsDigitChar(number[i]))
            digits += number[i];
    }
    return digits;
}

CString MessageNumber(const CString& number)
{
    CString reduced;
    for (int i = 0; i < number.GetLength(); i++)
    {
        const WCHAR ch = number[i];
        if (IsDigitChar(ch) || ch == u',' || (ch == u'+' && reduced.IsEmpty()))
            reduced += ch;
    }
    return reduced;
}

bool OpenWithShell(const CString& path, bool quiet)
{
    SHELLEXECUTEINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = quiet ? SEE_MASK_FLAG_NO_UI : 0;
    // NOTE: no owner window: the shell shows no window of its own for an open.
    info.hwnd = nullptr;
    info.lpVerb = u"open";
    info.lpFile = path;
    info.nShow = SW_SHOW;
    return ShellExecuteEx(&info) != FALSE;
}
