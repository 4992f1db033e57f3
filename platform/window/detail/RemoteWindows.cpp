/*
 * Lets processes of one user reach each other's windows through Unix sockets in the device folder.
 * Publishing a window binds a socket named after its class and starts a thread that answers text
 * lines, one connection at a time. Finding a window connects once to prove that somebody answers,
 * then hands out a made-up handle that stands for the socket's path. Each later request looks up
 * that path, opens a fresh connection, exchanges "hello" and "ok", sends one line and reads a
 * number back. One mutex guards both tables and is not held while waiting for a peer.
 */
#include "platform/window/detail/RemoteWindows.h"

#include "platform/kernel/detail/Utf8Text.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tovix::window
{
namespace
{

constexpr int kReplyTimeout = 10000; // ms a client waits for the peer's answer

// A value of 0 or more replaces the client's user id in the server's check; -1 leaves the real
// one.
std::atomic<long long> g_peerUserIdForTests{-1};

// The name becomes part of a file path, so only 1 to 64 letters, digits, "-" and "_" pass; a slash
// or dot could lead to another place. The cast is needed because isalnum is undefined for negative
// values.
bool PlainName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (char ch : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_')
            return false;
    }
    return true;
}

// windows/<class in lower case> of the device folder, without extension; empty for a name that is no plain
// name or without a device.
std::string BasePath(const std::u16string& className)
{
    std::string name;
    if (!tovix::kernel::Utf16ToUtf8(className, name) || !PlainName(name))
        return {};
    // Class names compare without case, so "MyFrame" and "MYFRAME" must lead to the same file,
    // myframe.
    for (char& ch : name)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string folder = tovix::profile::DeviceFolder();
    if (folder.empty())
        return {};
    ::mkdir((folder + "/windows").c_str(), 0700);
    return folder + "/windows/" + name;
}

// The kernel reports the user at the other end of the socket, so the peer cannot simply claim one.
// When it cannot be read, the peer counts as another user.
bool SameUser(int socket, bool peerIsClient)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    long long peer = credentials.uid;
    const long long pretended = g_peerUserIdForTests.load();
    if (peerIsClient && pretended >= 0)
        peer = pretended;
    return peer == static_cast<long long>(::getuid());
}

bool WriteLine(int socket, const std::string& line)
{
    const std::string text = line + "\n";
    for (std::size_t done = 0; done < text.size();)
    {
        // MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE that would end
        // the process. A send may take only part of the text, hence the loop.
        const ssize_t wrote = ::send(socket, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// One line without its "\n"; false at the end, after the time-out, when `stop` becomes readable, or for a
// line longer than kMaxLine.
bool ReadLine(int socket, int stop, int timeout, std::string& line)
{
    line.clear();
    for (;;)
    {
        // Without a stop descriptor (-1) only the socket is polled. The time-out starts anew for
        // each character, so it limits a silence, not the whole line.
        pollfd fds[2] = {{socket, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(fds, stop >= 0 ? 2 : 1, timeout) <= 0 || (stop >= 0 && fds[1].revents))
            return false;
        char ch = 0;
        // Reading one character at a time leaves whatever follows the "\n" in the socket for the
        // next call, so no buffer has to be kept between calls.
        if (::recv(socket, &ch, 1, 0) != 1)
            return false;
        if (ch == '\n')
            return true;
        if (line.size() >= kMaxLine)
            return false;
        line += ch;
    }
}

sockaddr_un Address(const std::string& path, bool& fits)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte must stay free for the closing NUL, which the zeroed structure already holds.
    fits = path.size() < sizeof address.sun_path;
    if (fits)
        path.copy(address.sun_path, path.size());
    return address;
}

// Owns all that serves one window. A descriptor of -1 was not opened, so the destructor also
// clears up after a Bind that failed halfway.
struct Publication
{
    HWND window = nullptr;
    int lock = -1;
    int listener = -1;
    int stop[2] = {-1, -1};
    std::thread thread;

    ~Publication()
    {
        // The byte is never read, so the pipe stays readable and ends both the wait for
        // connections and the wait for a line. The thread must be joined before the descriptors it
        // polls are closed; a request being answered is finished first. The lock goes last, so no
        // other process takes the name while the listener is still open.
        if (stop[1] >= 0)
            ::write(stop[1], "x", 1);
        if (thread.joinable())
            thread.join();
        for (int descriptor : {listener, stop[0], stop[1], lock})
        {
            if (descriptor >= 0)
                ::close(descriptor);
        }
    }
};

// Runs on the publication's thread, so SendMessageW crosses to the window's own thread and waits
// there. A line that is neither request gets "0", which the client cannot tell from a real answer
// of 0.
std::string Answer(HWND window, const std::string& request)
{
    unsigned message = 0;
    unsigned long long wParam = 0;
    long long lParam = 0;
    if (request == "foreground")
        return std::to_string(SetForegroundWindow(window));
    if (std::sscanf(request.c_str(), "send %u %llu %lld", &message, &wParam, &lParam) == 3 &&
        message == kRemoteMessage)
        return std::to_string(
            SendMessageW(window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)));
    return "0";
}

// Checks the user before reading anything, then answers line by line until the client closes,
// stays silent for the time-out, or the publication stops. Other clients wait in the listen queue
// meanwhile.
void Serve(Publication& publication, int connection)
{
    std::string line;
    if (!SameUser(connection, true) || !ReadLine(connection, publication.stop[0], kReplyTimeout, line) ||
        line != "hello" || !WriteLine(connection, "ok"))
        return;
    while (ReadLine(connection, publication.stop[0], kReplyTimeout, line) &&
           WriteLine(connection, Answer(publication.window, line)))
    {
    }
}

void Listen(Publication& publication)
{
    for (;;)
    {
        pollfd fds[2] = {{publication.listener, POLLIN, 0}, {publication.stop[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        const int connection = ::accept4(publication.listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Serve(publication, connection);
        ::close(connection);
    }
}

struct Tables
{
    std::mutex lock;
    std::map<HWND, std::unique_ptr<Publication>> published;
    std::map<HWND, std::string> remote; // handle -> socket path
    // Handles go up by 4 (0x7F000000, 0x7F000004), which keeps the low bit clear;
    // SetForegroundWindow ignores that bit.
    std::uintptr_t nextRemote = 0x7F000000;
};

Tables& TheTables()
{
    static Tables* tables = new Tables; // published windows may end as late as the process
    return *tables;
}

bool Bind(Publication& publication, const std::string& base)
{
    publication.lock = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The file lock decides who owns the name. The kernel drops it when its process ends, even by
    // a crash, so a lock file left behind blocks nobody. Only its holder may remove the socket
    // file below; otherwise a live publisher's socket could be deleted.
    if (publication.lock < 0 || ::flock(publication.lock, LOCK_EX | LOCK_NB) != 0)
        return false;
    bool fits = false;
    const std::string path = base + ".sock";
    const sockaddr_un address = Address(path, fits);
    publication.listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!fits || publication.listener < 0)
        return false;
    ::unlink(path.c_str()); // a stale socket: its lock is ours now
    // 0777 without 0177 leaves 0600, so the socket file is private from the moment bind creates
    // it. The mask belongs to the whole process and is put back at once.
    const mode_t old = ::umask(0177);
    const bool bound =
        ::bind(publication.listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    // listen comes after chmod, so nobody can connect before the permissions are set.
    return bound && ::chmod(path.c_str(), 0600) == 0 && ::listen(publication.listener, 4) == 0 &&
           ::pipe2(publication.stop, O_CLOEXEC) == 0;
}

// A connection to the socket after the handshake, or -1.
int Connect(const std::string& path)
{
    bool fits = false;
    const sockaddr_un address = Address(path, fits);
    const int connection = fits ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    std::string line;
    if (connection >= 0 &&
        ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        SameUser(connection, false) && WriteLine(connection, "hello") &&
        ReadLine(connection, -1, kReplyTimeout, line) && line == "ok")
        return connection;
    if (connection >= 0)
        ::close(connection);
    return -1;
}

// One request over a fresh connection; false when the peer cannot be reached or gives no answer.
bool Request(HWND window, const std::string& request, long long& answer)
{
    std::string path;
    {
        // The lock is held only to copy the path; connecting and waiting may take seconds and
        // would hold up every other user of the tables.
        Tables& tables = TheTables();
        std::lock_guard<std::mutex> guard(tables.lock);
        const auto found = tables.remote.find(window);
        if (found == tables.remote.end())
            return false;
        path = found->second;
    }
    const int connection = Connect(path);
    std::string line;
    const bool answered = connection >= 0 && WriteLine(connection, request) &&
                          ReadLine(connection, -1, kReplyTimeout, line) &&
                          std::sscanf(line.c_str(), "%lld", &answer) == 1;
    if (connection >= 0)
        ::close(connection);
    return answered;
}

} // namespace

bool PublishWindow(HWND window, const std::u16string& className)
{
    const std::string base = BasePath(className);
    if (base.empty())
        return false;
    auto publication = std::make_unique<Publication>();
    publication->window = window;
    if (!Bind(*publication, base))
        return false;
    // The thread keeps a plain pointer, which stays good when the unique_ptr moves into the table,
    // since the object itself does not move.
    Publication* serving = publication.get();
    publication->thread = std::thread([serving] { Listen(*serving); });
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    tables.published[window] = std::move(publication);
    return true;
}

void UnpublishWindow(HWND window)
{
    std::unique_ptr<Publication> ending;
    {
        Tables& tables = TheTables();
        std::lock_guard<std::mutex> guard(tables.lock);
        const auto found = tables.published.find(window);
        if (found == tables.published.end())
            return;
        ending = std::move(found->second);
        tables.published.erase(found);
    }
    // ending's destructor stops and joins the thread, outside the table's lock
}

HWND FindRemoteWindow(const std::u16string& className)
{
    const std::string base = BasePath(className);
    if (base.empty())
        return nullptr;
    // The handshake tells a live publisher from a socket file left behind. The handle may still
    // outlive its publisher; requests through it then fail.
    const int connection = Connect(base + ".sock");
    if (connection < 0)
        return nullptr;
    ::close(connection);
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    const HWND handle = reinterpret_cast<HWND>(tables.nextRemote);
    tables.nextRemote += 4;
    tables.remote[handle] = base + ".sock";
    return handle;
}

bool IsRemoteWindow(HWND window)
{
    Tables& tables = TheTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    return tables.remote.count(window) != 0;
}

LRESULT SendRemote(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only plain numbers cross to the other process, where a pointer in wParam or lParam would
    // mean nothing.
    if (message != kRemoteMessage)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    long long answer = 0;
    const std::string request = "send " + std::to_string(message) + " " +
                                std::to_string(static_cast<unsigned long long>(wParam)) + " " +
                                std::to_string(static_cast<long long>(lParam));
    return Request(window, request, answer) ? static_cast<LRESULT>(answer) : 0;
}

BOOL ForegroundRemote(HWND window)
{
    long long answer = 0;
    // FALSE stands both for a refusal by the peer and for a peer that cannot be reached.
    return Request(window, "foreground", answer) && answer != 0;
}

void SetPeerUserIdForTests(std::optional<unsigned> userId)
{
    g_peerUserIdForTests = userId ? static_cast<long long>(*userId) : -1;
}

} // namespace tovix::window
