#pragma once

#include "platform/mfc/CString.h"

// The maker's media player, found through the registry value "HOMEPATH" of HKEY_LOCAL_MACHINE
// "Software\QZLive" (its folder); its program is that folder and "\QZPLAYER.exe". Nothing is kept: every
// answer is read when asked.
// NOTE: the player gets exactly one argument, never through a shell, and only an http or https address or a
// file of the hand-off folder: a media address or path from a page or a download cannot add arguments or
// hand the player another file of the phone.
class MQZLiveMan
{
public:
    static constexpr const WCHAR* kRegistryKey = u"Software\\QZLive";
    static constexpr const WCHAR* kHomePathValue = u"HOMEPATH";
    static constexpr const WCHAR* kProgramName = u"\\QZPLAYER.exe";
    // The largest "HOMEPATH" read, in bytes with its terminator.
    static constexpr int kMaxHomeBytes = 2048;

    // The folder the hand-off files are written to: the program's temporary folder.
    static CString GetHandOffFolder();
    // The player's folder; false when the value is missing, too long or the key cannot be opened (it is
    // created when missing).
    static bool GetPlayerHome(CString& out);
    // The player's folder is known and its program exists.
    static bool IsPlayerInstalled();
    // Starts the player with the argument as its one argument and does not wait; false when the argument is
    // refused, the folder is unknown or the program cannot be started.
    static bool LaunchPlayer(const CString& argument);
    // An http or https address, or an existing file directly in the hand-off folder named by one leaf name.
    static bool IsPlayerArgument(const CString& argument);
    // The command line that the phone splits into exactly the argument again.
    static CString QuoteArgument(const CString& argument);
};
