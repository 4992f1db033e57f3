/*
 * Writes the registry values that make the shell start this program for web addresses and saved
 * pages, and reads one back to tell whether the program is the current choice. The writers all go
 * through one helper that creates missing keys. Setting and checking the default browser build the
 * command with the same function, so the check is an exact comparison with the text that was
 * written.
 */
#include "device/DefaultBrowser.h"

#include "base/store/MRegEditer.h"
#include "device/DeviceInfo.h"
#include "platform/registry/Registry.h"

namespace
{

const WCHAR* const kOpenCommandKeys[] = {u"http\\Shell\\Open\\Command", u"https\\Shell\\Open\\Command",
                                         u"wsp\\Shell\\Open\\Command"};
const WCHAR* const kDefaultBrowserKey = u"Software\\Microsoft\\Shell\\Rai\\:DEFBROWSER";
const WCHAR* const kProgramFile = u"TOVIX.exe";

// NOTE: the folder and the file name are joined with "\", as the file-type registration does.
CString QuotedProgramPath()
{
    // The quotes keep a folder with spaces in one piece when the shell splits the command line.
    CString path;
    path.Format(u"\"%s\\%s\"", GetProgramDir(), kProgramFile);
    return path;
}

CString OpenCommand()
{
    return QuotedProgramPath() + u" %1";
}

// Opens (creating when missing) path under root and stores the value; false when either fails.
bool SetValue(HKEY root, const WCHAR* path, const WCHAR* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // A null name writes the key's default value, which is where the shell looks for open
    // commands, file classes and icons.
    const LONG result = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// A REG_SZ value with its terminating zero.
bool SetText(HKEY root, const WCHAR* path, const WCHAR* name, const CString& text)
{
    // The size is in bytes: "qzdfile" has 7 characters, so (7 + 1) * 2 = 16.
    const DWORD size = static_cast<DWORD>((text.GetLength() + 1) * sizeof(WCHAR));
    return SetValue(root, path, name, REG_SZ, text.GetString(), size);
}

} // namespace

bool SetDefaultBrowser(bool on)
{
    const CString command = on ? OpenCommand() : CString(u"iexplore.exe %1");
    for (const WCHAR* key : kOpenCommandKeys)
        SetText(HKEY_CLASSES_ROOT, key, nullptr, command);
    SetText(HKEY_LOCAL_MACHINE, kDefaultBrowserKey, u"0",
            on ? CString(u"TOVIX BROWSER") : CString(u"iexplore"));
    SetText(HKEY_LOCAL_MACHINE, kDefaultBrowserKey, u"1",
            on ? QuotedProgramPath() : CString(u"iexplore.exe"));
    return true;
}

bool IsDefaultBrowser()
{
    // Asking does not create the key: the editor would.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kOpenCommandKeys[0], 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    MRegEditer editer;
    CString command;
    // The http key stands for all three. The full path is compared, so a command naming the
    // program in another folder answers false.
    return editer.Open(kOpenCommandKeys[0], HKEY_CLASSES_ROOT) && editer.GetString(nullptr, command) &&
           command == OpenCommand();
}

int RegisterPageFileType(const CString& programFolder)
{
    if (!SetText(HKEY_CLASSES_ROOT, u".qzd", nullptr, u"qzdfile"))
        return 1;
    const DWORD editFlags = 0x10000;
    if (!SetText(HKEY_CLASSES_ROOT, u"qzdfile", nullptr, u"qzd file") ||
        !SetValue(HKEY_CLASSES_ROOT, u"qzdfile", u"EditFlags", REG_DWORD, &editFlags, sizeof(editFlags)))
        return 2;
    CString command;
    // Format turns "%%1" into "%1", which the shell replaces with the path of the file being
    // opened.
    command.Format(u"\"%s\\%s\" %%1", programFolder, kProgramFile);
    if (!SetText(HKEY_CLASSES_ROOT, u"qzdfile\\Shell\\Open\\command", nullptr, command))
        return 3;
    CString icon;
    // The shell reads a negative number after the comma as a resource ID, not as a position among
    // the icons.
    icon.Format(u"%s\\%s, -109", programFolder, kProgramFile);
    if (!SetText(HKEY_CLASSES_ROOT, u"qzdfile\\DefaultIcon", nullptr, icon))
        return 4;
    return 0;
}
