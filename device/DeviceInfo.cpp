/*
 * Answers questions about the device and the program's place on it from system calls, with fixed
 * fallbacks for a failed version or disk space query. The platform type and the program folder are
 * worked out once and kept, while the serial number, free space and storage folders are asked for
 * anew at each call. Storage folders come from two searches that feed one list without duplicates.
 */
#include "device/DeviceInfo.h"

#include "device/CImei.h"
#include "base/text/CharClasses.h"
#include "base/thread/MLock.h"
#include "base/text/TextConversion.h"
#include "base/text/TextSearch.h"
#include "platform/fs/FileSystem.h"
#include "platform/shell/StorageCards.h"
#include "platform/shell/SystemInfo.h"

#include <algorithm>

namespace
{

// Just under 768 MB, and also the answer when the query fails, so that a failure does not look
// like a full disk.
constexpr DWORD kFreeSpaceCap = 0x2FFFFFFF;
constexpr int kMaxStorageCards = 10;

zentlib::MLock& CacheLock()
{
    static zentlib::MLock lock;
    return lock;
}

bool QueryPocketPC(bool& pocketPC)
{
    WCHAR platform[64] = {};
    if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, 64, platform, 0))
        return false;
    pocketPC = CString(platform).CompareNoCase(u"PocketPC") == 0;
    return true;
}

void OfferStorageFolder(std::vector<CString>& list, const CString& name)
{
    if (name.IsEmpty() || name == u"My Documents" || name == u"Windows")
        return;
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

// The first folder of a phone path: the text after the leading character up to the next "\".
CString FirstFolderOf(const CString& path)
{
    // Searching from index 1 skips the leading "\": in "\Storage Card\a.txt" the next one is at
    // 13, and Mid(1, 12) gives "Storage Card".
    const int end = path.Find(u'\\', 1);
    return end < 0 ? path.Mid(1) : path.Mid(1, end - 1);
}

BOOL OfferProjectFile(LPCWSTR path, LPARAM parameter)
{
    OfferStorageFolder(*reinterpret_cast<std::vector<CString>*>(parameter), FirstFolderOf(path));
    return TRUE;
}

} // namespace

bool IsPocketPC()
{
    static int cached = -1; // not yet determined
    MLockGuard guard(&CacheLock());
    if (cached < 0)
    {
        bool pocketPC = false;
        // A failed query is not cached, so the next call asks again.
        if (!QueryPocketPC(pocketPC))
            return false;
        cached = pocketPC ? 1 : 0;
    }
    return cached == 1;
}

int GetOsVersionCode()
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    // Major version 4 and a failed query both count as 2003; major version 5 gives 2005.
    if (!GetVersionExW(&version) || version.dwMajorVersion == 4)
        return 2003;
    return 2000 + static_cast<int>(version.dwMajorVersion);
}

int GetPlatformKind()
{
    // Worked out at the first call and fixed from then on: Pocket PC gives 1 for 2003 and 2 for
    // later systems, other platforms 3 and 4.
    static const int kind = []
    {
        const bool later = GetOsVersionCode() != 2003;
        if (IsPocketPC())
            return later ? 2 : 1;
        return later ? 4 : 3;
    }();
    return kind;
}

void GetOemInfo(CString& out)
{
    WCHAR oem[50] = {};
    SystemParametersInfoW(SPI_GETOEMINFO, 50, oem, 0);
    oem[49] = u'\0';
    out = oem;
}

void AppendText(CString& text, const char* narrow)
{
    if (narrow)
        text += GbkToString(narrow); // the phone's ANSI code page
}

const CString& GetProgramDir()
{
    static const CString folder = []
    {
        WCHAR path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        const CString module(path);
        const int slash = module.ReverseFind(u'\\');
        // The folder has no trailing "\". For a program in the root the slash is at 0 and the
        // folder is empty, so a caller that adds "\" and a file name still gets a valid path.
        return slash > 0 ? module.Left(slash) : CString();
    }();
    return folder;
}

void GetImei(CString& out)
{
    out.Empty();
    CImei reader;
    CString serial;
    if (!reader.ReadSerial(serial))
        return;
    for (int i = 0; i < serial.GetLength(); i++)
    {
        // Separators and letters are dropped: "35-12 A7" becomes "35127".
        if (IsDigitChar(serial[i]))
            out += serial[i];
    }
}

DWORD GetFreeDiskSpace(const CString& path)
{
    ULARGE_INTEGER totalFree = {};
    if (!GetDiskFreeSpaceExW(path, nullptr, nullptr, &totalFree))
        return kFreeSpaceCap;
    // The limit is applied in 64 bits before narrowing; a plain cast would turn 5 GB into 1 GB.
    return static_cast<DWORD>(std::min<ULONGLONG>(totalFree.QuadPart, kFreeSpaceCap));
}

void ListStorageFolders(std::vector<CString>& out)
{
    std::vector<DWORD> cards;
    WIN32_FIND_DATAW card = {};
    HANDLE search = FindFirstFlashCard(&card);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            // The card's ID is kept for the second search below, which lists the files on that
            // card.
            cards.push_back(card.dwOID);
            OfferStorageFolder(out, card.cFileName);
        } while (cards.size() < kMaxStorageCards && FindNextFlashCard(search, &card));
        FindClose(search);
    }
    // Adds the first folder of each path found on a card; names already in the list are skipped,
    // and whatever the caller had in it stays.
    for (const DWORD oid : cards)
        EnumProjectsFiles(OfferProjectFile, oid, u"*.*", nullptr, reinterpret_cast<LPARAM>(&out));
}
