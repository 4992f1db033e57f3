#include "device/SystemFavorites.h"

#include "base/stream/FileUtil.h"
#include "base/store/MRegEditer.h"
#include "base/text/TextConversion.h"
#include "base/text/TextSearch.h"
#include "device/FavoritesIterator.h"
#include "platform/fs/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/shell/SpecialFolders.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{

// A shortcut file is a few lines; anything larger is not read.
constexpr DWORD kMaxShortcutBytes = 64 * 1024;
const WCHAR* const kRegistryFavorites = u"Software\\Microsoft\\Internet Explorer\\Main\\FavoritesEntries";

// NOTE: an address ends at the first carriage return or line feed (files with bare line feeds would otherwise
// drag their next lines in), and blanks around it go.
CString FirstLine(const CString& text)
{
    const int end = text.FindOneOf(u"\r\n");
    CString line = end < 0 ? text : text.Left(end);
    line.Trim();
    return line;
}

// Where the shortcut's address begins: after the first "=" of the file. NOTE: a file that has a line
// beginning with "URL=" gives that line's value, so that lines before it ("Prop3=19,2", "BASEURL=") are not
// taken for the address.
int ShortcutUrlStart(const CString& text)
{
    if (StartsWith(text, u"URL="))
        return 4;
    const int line = text.Find(u"\nURL=");
    if (line >= 0)
        return line + 5;
    const int equals = text.Find(u'=');
    return equals < 0 ? -1 : equals + 1;
}

bool IsFolderEntry(const FavoriteRecord& record)
{
    return record.url.IsEmpty() && record.folder.IsEmpty();
}

CString SchemeOf(const CString& url)
{
    const int colon = url.Find(u':');
    return colon > 0 ? url.Left(colon) : CString();
}

void AppendRegistryFavorites(std::vector<FavoriteRecord>& out)
{
    MRegEditer list;
    if (!list.Open(kRegistryFavorites, HKEY_CURRENT_USER))
        return;
    CString name;
    for (int index = 0; list.EnumKeyName(index, name); index++)
    {
        std::unique_ptr<MRegEditer> entry(list.OpenSubKey(name));
        CString url;
        if (entry && entry->GetString(u"URL", url))
            out.push_back({FirstLine(url), CString(), name});
    }
}

void ChangeWspToHttp(FavoriteRecord& record)
{
    const CString scheme = SchemeOf(record.url);
    if (!scheme.IsEmpty() && scheme.CompareNoCase(u"WSP") == 0)
        record.url = u"http" + record.url.Mid(scheme.GetLength());
}

// NOTE: only web addresses are taken over; an imported "ext:" or "file:" text would run as a command or open
// a local file when the favourite is chosen.
bool IsWebFavorite(const FavoriteRecord& record)
{
    const CString scheme = SchemeOf(record.url);
    return scheme.CompareNoCase(u"http") == 0 || scheme.CompareNoCase(u"https") == 0;
}

void AddMissingFolderEntries(std::vector<FavoriteRecord>& list)
{
    for (size_t i = 0; i < list.size(); i++)
    {
        if (list[i].url.IsEmpty() || list[i].folder.IsEmpty() || list[i].name.IsEmpty())
            continue;
        const CString folder = list[i].folder;
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [&folder](const FavoriteRecord& record)
                                        { return IsFolderEntry(record) && record.name == folder; });
        if (!listed)
            list.push_back({CString(), CString(), folder});
    }
}

} // namespace

bool ParseUrlFile(const FileItem& item, FavoriteRecord& out)
{
    if (item.name.Find(u".url") < 0 || item.size > kMaxShortcutBytes)
        return false;
    int length = 0;
    const std::unique_ptr<unsigned char[]> bytes = ReadFileData(FileItem::GetFullPath(item), length);
    if (!bytes)
        return false;
    const CString text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(bytes.get()), length));
    const int value = ShortcutUrlStart(text);
    out.url = value < 0 ? CString() : FirstLine(text.Mid(value));
    out.name = item.name.Left(item.name.GetLength() - 4);
    const int slash = item.directory.ReverseFind(u'\\');
    out.folder = item.directory.Mid(slash + 1);
    return true;
}

void ImportSystemFavorites(std::vector<FavoriteRecord>& out)
{
    const auto first = static_cast<std::ptrdiff_t>(out.size());
    FavoritesIterator iterator;
    FavoriteRecord record;
    while (iterator.Next(record))
        out.push_back(record);
    AppendRegistryFavorites(out);
    std::for_each(out.begin() + first, out.end(), ChangeWspToHttp);
    out.erase(std::remove_if(out.begin() + first, out.end(),
                             [](const FavoriteRecord& favorite) { return !IsWebFavorite(favorite); }),
              out.end());
    AddMissingFolderEntries(out);
}

bool AddFavoriteShortcut(const FavoriteRecord& record)
{
    WCHAR folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPath(nullptr, folder, CSIDL_FAVORITES, FALSE))
        return false;
    // NOTE: the title names a file: it keeps only a leaf, and the address cannot add lines to the shortcut.
    const CString path = CString(folder) + u"\\" + MakeLeafFileName(record.name) + u".url";
    const std::string text =
        "[InternetShortcut]\r\nURL=" + ToUtf8String(FirstLine(record.url).View()) + "\r\n";
    return WriteFileData(path, text.data(), static_cast<int>(text.size()));
}
