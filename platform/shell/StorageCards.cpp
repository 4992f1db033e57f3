/*
 * Finds the device's storage cards by walking the folders under the root and keeping those whose
 * names the profile lists, and lists the files in a card's project folders. A card's number is its
 * place in that list counted from 1: the search writes it to dwOID and EnumProjectsFiles turns it
 * back into a name. Both sides build the list anew through CardNames, so the numbers agree as long
 * as the profile's list stays the same.
 */
#include "platform/shell/StorageCards.h"

#include "platform/fs/detail/PhonePath.h"
#include "platform/kernel/LastError.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <string>
#include <vector>

namespace
{

std::vector<std::u16string> CardNames()
{
    std::vector<std::u16string> names;
    for (const std::string& card : tovix::profile::GetList("storage", "cards"))
    {
        std::u16string name;
        // A name that cannot be converted is left out and takes no number, so the cards after it
        // move up by one.
        if (tovix::fs::ToUtf16(card, name))
            names.push_back(name);
    }
    return names;
}

// The card's number (from 1) when the entry is a card's folder, else 0.
DWORD CardOid(const WIN32_FIND_DATAW& entry)
{
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    const std::vector<std::u16string> cards = CardNames();
    for (size_t i = 0; i < cards.size(); i++)
    {
        // The number follows the profile's order, not the order in which the search meets the
        // folders: with cards "A" and "B", folder "B" gets 2 even if it is found first.
        if (tovix::fs::SameName(cards[i], entry.cFileName))
            return static_cast<DWORD>(i + 1);
    }
    return 0;
}

// Moves the search on from the current entry to the first card entry.
BOOL SkipToCard(HANDLE search, LPWIN32_FIND_DATAW findData, bool current)
{
    // current says whether findData already holds an entry not yet looked at: true after
    // FindFirstFileW, false when the caller has had that entry and the search must step on first.
    // When the entries run out, the last error is the one FindNextFileW left.
    while (true)
    {
        if (current)
        {
            if (const DWORD oid = CardOid(*findData))
            {
                findData->dwOID = oid;
                return TRUE;
            }
        }
        current = true;
        if (!FindNextFileW(search, findData))
            return FALSE;
    }
}

// Calls back for the files matching pattern in one folder; false when the callback stopped.
bool EnumFolderFiles(const std::u16string& folder, const std::u16string& pattern,
                     PFN_ENUMPROJECTSFILESPROC callback, LPARAM parameter,
                     std::vector<std::u16string>* subfolders)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + u"\\" + pattern).c_str(), &entry);
    // A folder that is missing or has no match counts as finished, not as stopped, so the
    // enumeration goes on with the next one.
    if (search == INVALID_HANDLE_VALUE)
        return true;
    bool goOn = true;
    do
    {
        const std::u16string path = folder + u"\\" + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            // Folders never reach the callback; they are collected when the caller asks for them
            // and skipped otherwise.
            if (subfolders)
                subfolders->push_back(path);
        }
        else if (!callback(path.c_str(), parameter))
        {
            goOn = false;
        }
    } while (goOn && FindNextFileW(search, &entry));
    FindClose(search);
    return goOn;
}

} // namespace

HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW findData)
{
    if (!findData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE search = FindFirstFileW(u"\\*", findData);
    if (search == INVALID_HANDLE_VALUE || !SkipToCard(search, findData, true))
    {
        // The search is closed here because the caller gets no handle to close, and before the
        // error is set so that closing cannot replace it.
        if (search != INVALID_HANDLE_VALUE)
            FindClose(search);
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    return search;
}

BOOL FindNextFlashCard(HANDLE flashCard, LPWIN32_FIND_DATAW findData)
{
    if (!findData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SkipToCard(flashCard, findData, false);
}

BOOL EnumProjectsFiles(PFN_ENUMPROJECTSFILESPROC callback, DWORD flashCardOid, LPCWSTR fileName,
                       LPCWSTR projectName, LPARAM parameter)
{
    const std::vector<std::u16string> cards = CardNames();
    if (!callback || flashCardOid == 0 || flashCardOid > cards.size())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string card = u"\\" + cards[flashCardOid - 1];
    const std::u16string pattern = fileName && *fileName ? fileName : u"*.*";
    if (projectName && *projectName)
        return EnumFolderFiles(card + u"\\" + projectName, pattern, callback, parameter, nullptr) ? TRUE
                                                                                                  : FALSE;
    std::vector<std::u16string> projects;
    // The first pass only gathers the card's folders, with a callback that accepts each file. It
    // uses "*.*" and not the caller's pattern, since a pattern such as "*.txt" would miss most
    // project folders.
    if (!EnumFolderFiles(
            card, u"*.*", [](LPCWSTR, LPARAM) -> BOOL { return TRUE; }, 0, &projects))
        return FALSE;
    // The card's top folder holds the files of no project.
    if (!EnumFolderFiles(card, pattern, callback, parameter, nullptr))
        return FALSE;
    for (const std::u16string& project : projects)
    {
        if (!EnumFolderFiles(project, pattern, callback, parameter, nullptr))
            return FALSE;
    }
    return TRUE;
}
