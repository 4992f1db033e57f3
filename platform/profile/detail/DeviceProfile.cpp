/*
 * Keeps the process's one device: the path of its folder and the lines of its profile.ini, both
 * guarded by one mutex. Opening a device prepares the folder, writes a default profile if there is
 * none, loads the lines and makes the expected folders. The getters open the default device when
 * none is open, then search the lines in memory, so a change made to the file by hand shows only
 * after the device is opened again. The mutex is not recursive: code holding it must not call
 * DeviceFolder or the getters.
 */
#include "platform/profile/detail/DeviceProfile.h"

#include "platform/profile/detail/DefaultProfileText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

namespace tovix::profile
{
namespace
{

namespace stdfs = std::filesystem;

// 1 MiB (1048576 bytes); a larger profile.ini makes opening the device fail.
constexpr std::uintmax_t kMaxProfileBytes = 1 << 20;

// An empty folder means that no device is open. Both folder and lines are read and changed with
// the lock held.
struct Device
{
    std::mutex lock;
    std::string folder;
    std::vector<std::string> lines; // profile.ini as it stands, one entry a line
};

Device& TheDevice()
{
    static Device device;
    return device;
}

std::string Trim(std::string_view text)
{
    // '\r' counts as blank so that a profile saved with CRLF line ends gives the same names and
    // values.
    const auto isBlank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Folds only A to Z, whatever the locale; other bytes, UTF-8 ones included, must match exactly.
bool SameNoCase(std::string_view left, std::string_view right)
{
    const auto lower = [](char ch)
    { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; };
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(),
                                                     [&](char a, char b) { return lower(a) == lower(b); });
}

// Expects a trimmed line, since only the first character is looked at. A blank line counts as a
// comment too.
bool IsComment(const std::string& line)
{
    return line.empty() || line[0] == ';' || line[0] == '#';
}

// The section name of a "[name]" line, or false.
bool SectionOf(const std::string& line, std::string& name)
{
    const std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return false;
    // Blanks inside the brackets go as well: "[ screen ]" names the section "screen".
    name = Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2));
    return true;
}

// The index of the line holding key in section, or -1; sectionEnd gets the index after the section's last
// line (-1 when the section is missing).
long FindKey(const std::vector<std::string>& lines, const std::string& section, const std::string& key,
             long& sectionEnd)
{
    // The loop runs on after a match so that sectionEnd is complete. If a section or key appears
    // twice, the first matching key wins, while sectionEnd belongs to the section's last
    // appearance.
    sectionEnd = -1;
    bool inSection = false;
    long found = -1;
    for (size_t index = 0; index < lines.size(); index++)
    {
        std::string name;
        if (SectionOf(lines[index], name))
        {
            inSection = SameNoCase(name, section);
            if (inSection)
                sectionEnd = static_cast<long>(index) + 1;
            continue;
        }
        if (!inSection)
            continue;
        const std::string trimmed = Trim(lines[index]);
        // Comments and blank lines do not move the end, so a new key lands right after the last
        // entry. With "[a]", "x=1", "", "[b]" the end of a is 2, and a line inserted there goes
        // before the blank one.
        if (!IsComment(trimmed))
            sectionEnd = static_cast<long>(index) + 1;
        const size_t equals = trimmed.find('=');
        if (!IsComment(trimmed) && equals != std::string::npos && found < 0 &&
            SameNoCase(Trim(std::string_view(trimmed).substr(0, equals)), key))
            found = static_cast<long>(index);
    }
    return found;
}

bool ReadLines(const std::string& file, std::vector<std::string>& lines)
{
    std::string text;
    if (!ReadWholeFile(file, kMaxProfileBytes, text))
        return false;
    // Cleared only once the file has been read, so a failed read leaves the caller's lines alone.
    lines.clear();
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines. A '\r'
        // stays in the line and is written back with it.
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool WriteLines(const std::string& file, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return SaveWholeFile(file, text);
}

// One line on standard error: the phone's only word to whoever runs it.
void Complain(const std::string& text)
{
    std::fprintf(stderr, "tovix: %s\n", text.c_str());
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    // With <=, a text that is empty or ends in a comma gets one last pass with an empty item,
    // which is dropped; start then lies past the end. "a,,b," gives a and b.
    while (start <= text.size())
    {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        std::string item = Trim(std::string_view(text).substr(start, comma - start));
        if (!item.empty())
            items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

// The caller holds the device's lock. found separates a key with an empty value from a missing
// one, as both return an empty string.
std::string Lookup(const Device& device, const std::string& section, const std::string& key, bool& found)
{
    long sectionEnd = 0;
    const long index = FindKey(device.lines, section, key, sectionEnd);
    found = index >= 0;
    if (!found)
        return {};
    const std::string& line = device.lines[static_cast<size_t>(index)];
    // FindKey matched this line by its '=', so the find succeeds. The first '=' splits it: "k=a=b"
    // has the value "a=b".
    return Trim(std::string_view(line).substr(line.find('=') + 1));
}

// A storage card is one folder directly under root/ whose name the phone can hold.
bool IsCardName(const std::string& card)
{
    constexpr size_t kMaxNameBytes = 255;
    // Refusing separators and the dot names keeps a card from leading out of root/ or into a
    // deeper folder. The cast matters where char is signed: UTF-8 bytes would otherwise be
    // negative and count as control characters.
    return card.size() <= kMaxNameBytes && card != "." && card != ".." &&
           std::none_of(card.begin(), card.end(),
                        [](char ch)
                        { return ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20; });
}

// Makes a folder the device expects below the device folder. A symlink or a file in the way is left alone
// and the folder not made (true): the file calls judge such an entry when the phone reaches it.
bool MakeExpectedFolder(int deviceFolder, const std::string& path, mode_t mode)
{
    const Descriptor made = MakeFolders(deviceFolder, path, mode);
    // Making a folder leaves the mode of an existing one as it was, so a mode other than 0755 is
    // set explicitly. The chmod goes through the /proc path because fchmod does not accept an
    // O_PATH descriptor.
    if (made.IsOpen())
        return mode == 0755 || ::chmod(DescriptorPath(made.Get()).c_str(), mode) == 0;
    return errno == ELOOP || errno == ENOTDIR;
}

// The folders the program expects, and one per storage card of the profile.
bool CreateFolders(const Device& device)
{
    const Descriptor folder = OpenFolder(AT_FDCWD, device.folder);
    if (!folder.IsOpen())
        return false;
    for (const char* sub : {"root/Program Files/TOVIX", "root/My Documents", "root/Windows/Favorites"})
        if (!MakeExpectedFolder(folder.Get(), sub, 0755))
            return false;
    if (!MakeExpectedFolder(folder.Get(), "keys", 0700))
        return false;
    bool found = false;
    // NOTE: a card whose folder cannot be made (a name too long for the host, ...) is skipped, not fatal.
    for (const std::string& card : SplitList(Lookup(device, "storage", "cards", found)))
        if (IsCardName(card))
            MakeFolders(folder.Get(), "root/" + card, 0755);
    return true;
}

// The device folder at the path, made (0700) when missing; false, with a line on standard error, when it is a
// symlink or its root/ is: the phone's files must not lead elsewhere.
bool PrepareDeviceFolder(const std::string& path)
{
    std::error_code error;
    // A new device folder is the user's alone: it will hold cookies, the registry and saved logins.
    if (stdfs::create_directories(path, error) && ::chmod(path.c_str(), 0700) != 0)
        return false;
    if (error)
        return false;
    const Descriptor folder = OpenFolder(AT_FDCWD, path);
    if (!folder.IsOpen())
    {
        if (errno == ELOOP)
            Complain("the device folder " + path + " is a symbolic link: refused");
        return false;
    }
    // A root that already exists is fine here; whether it is a real folder is settled by the open
    // below.
    if (::mkdirat(folder.Get(), "root", 0755) != 0 && errno != EEXIST)
        return false;
    if (OpenFolder(folder.Get(), "root").IsOpen())
        return true;
    if (errno == ELOOP)
        Complain("root/ of the device folder " + path + " is a symbolic link: refused");
    return false;
}

// Needs the device's lock held by the caller. A failure before the new folder is stored leaves the
// device opened earlier in place; one in CreateFolders leaves no device open.
bool OpenLocked(Device& device, const std::string& hostPath)
{
    std::error_code error;
    stdfs::path folder = stdfs::absolute(stdfs::path(hostPath), error).lexically_normal();
    if (error || hostPath.empty())
        return false;
    std::string text = folder.string();
    // A trailing slash would make the system follow a symlink in the last name in spite of
    // O_NOFOLLOW. "/tmp/dev/" becomes "/tmp/dev", and "/" itself stays.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    if (!PrepareDeviceFolder(text))
        return false;
    const std::string profile = text + "/profile.ini";
    struct stat info;
    // lstat sees a dangling symlink as an existing entry, so the default profile is written only
    // when nothing at all has that name.
    if (::lstat(profile.c_str(), &info) != 0 &&
        (errno != ENOENT || !SaveWholeFile(profile, kDefaultProfileText)))
        return false;
    std::vector<std::string> lines;
    if (!ReadLines(profile, lines))
        return false;
    // Stored before CreateFolders, which takes the path and the list of cards from the device.
    device.folder = text;
    device.lines = std::move(lines);
    if (CreateFolders(device))
        return true;
    device.folder.clear();
    device.lines.clear();
    return false;
}

// An environment variable that is set but empty counts as missing. With no choice left the path is
// empty, which OpenLocked refuses.
std::string DefaultDevicePath(const std::string& commandLineDevice)
{
    if (!commandLineDevice.empty())
        return commandLineDevice;
    if (const char* chosen = std::getenv("TOVIX_DEVICE"); chosen && *chosen)
        return chosen;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/tovix/device";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tovix/device";
    return {};
}

} // namespace

bool OpenDevice(const std::string& hostPath)
{
    Device& device = TheDevice();
    std::lock_guard guard(device.lock);
    try
    {
        return OpenLocked(device, hostPath);
    }
    catch (...)
    {
        return false;
    }
}

bool OpenDefaultDevice(const std::string& commandLineDevice)
{
    return OpenDevice(DefaultDevicePath(commandLineDevice));
}

std::string DeviceFolder()
{
    Device& device = TheDevice();
    {
        // The lock is given up at the end of this block, because OpenDefaultDevice takes it again
        // and would deadlock if it were still held.
        std::lock_guard guard(device.lock);
        if (!device.folder.empty())
            return device.folder;
    }
    if (!OpenDefaultDevice())
        return {};
    std::lock_guard guard(device.lock);
    return device.folder;
}

std::string RootFolder()
{
    const std::string folder = DeviceFolder();
    return folder.empty() ? std::string() : folder + "/root";
}

Descriptor OpenRootFolder()
{
    const std::string folder = DeviceFolder();
    if (folder.empty())
    {
        errno = ENOENT;
        return Descriptor();
    }
    // Two opens, one name each: O_NOFOLLOW guards only the last name of a path, so a single open
    // of folder + "/root" would follow a symlink in the folder's own name.
    const Descriptor device = OpenFolder(AT_FDCWD, folder);
    return device.IsOpen() ? OpenFolder(device.Get(), "root") : Descriptor();
}

std::string GetString(const std::string& section, const std::string& key, const std::string& fallback)
{
    // Called for its effect too: it opens the default device if needed, and must come before the
    // lock is taken.
    if (DeviceFolder().empty())
        return fallback;
    Device& device = TheDevice();
    std::lock_guard guard(device.lock);
    bool found = false;
    std::string value = Lookup(device, section, key, found);
    return found ? value : fallback;
}

int GetInt(const std::string& section, const std::string& key, int fallback)
{
    const std::string text = GetString(section, key);
    int value = 0;
    // from_chars takes a minus but no plus or leading blank. "12" gives 12, while "12px", "+5" and
    // a number too large for int give the fallback.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (text.empty() || error != std::errc() || end != text.data() + text.size()) ? fallback : value;
}

std::vector<std::string> GetList(const std::string& section, const std::string& key)
{
    return SplitList(GetString(section, key));
}

bool GetHostPort(const std::string& section, const std::string& key, HostPort& out)
{
    const std::string text = GetString(section, key);
    // The last colon splits the value, so a host may contain colons itself: "::1:80" gives the
    // host "::1" and port 80.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    int port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, port);
    if (first == last || error != std::errc() || end != last || port < 1 || port > 65535)
        return false;
    // out is written only after the port has passed its checks, so a false return leaves it as it
    // was.
    out.host = text.substr(0, colon);
    out.port = port;
    return true;
}

bool SetString(const std::string& section, const std::string& key, const std::string& value)
{
    // A newline in the value would split the entry into two lines of the file.
    if (DeviceFolder().empty() || value.find('\n') != std::string::npos)
        return false;
    Device& device = TheDevice();
    std::lock_guard guard(device.lock);
    try
    {
        // The change is made on a copy, so a failed save leaves the values in memory matching the
        // file.
        std::vector<std::string> lines = device.lines;
        long sectionEnd = 0;
        const long index = FindKey(lines, section, key, sectionEnd);
        const std::string line = key + "=" + value;
        if (index >= 0)
            lines[static_cast<size_t>(index)] = line;
        else if (sectionEnd >= 0)
            lines.insert(lines.begin() + sectionEnd, line);
        else
        {
            lines.push_back("[" + section + "]");
            lines.push_back(line);
        }
        if (!WriteLines(device.folder + "/profile.ini", lines))
            return false;
        device.lines = std::move(lines);
        // The value is saved by now: a false from here means that an expected folder could not be
        // made.
        return CreateFolders(device);
    }
    catch (...)
    {
        return false;
    }
}

} // namespace tovix::profile
