// The cookie jar on hostile Set-Cookie values and saved jars: "URL\nSET-COOKIE\nSET-COOKIE..." as bytes.
#include "net/http/CookieRecord.h"
#include "base/text/TextConversion.h"
#include "platform/net/detail/CookieJar.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

constexpr std::int64_t kNow = 1767225600;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    tovix::net::CookieUrl url;
    if (!tovix::net::ParseCookieUrl(input.substr(0, newline), url))
        url = {"h.example", "/a/b", false};
    input = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    tovix::net::CookieJar jar;
    while (!input.empty())
    {
        const size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        RemoveHttpOnlyAttribute(Utf8ToString(line));
        jar.SetCookie(url, line, kNow);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    jar.GetCookieHeader(url, kNow);
    if (jar.Count() > tovix::net::CookieJar::kMaxCookies)
        std::abort();

    // What the jar saves, it reads back as it was.
    const std::string saved = jar.SavePersistent(kNow);
    tovix::net::CookieJar restarted;
    restarted.LoadPersistent(saved, kNow);
    if (restarted.SavePersistent(kNow) != saved)
        std::abort();
    // Any text read as a saved jar is harmless too.
    restarted.LoadPersistent(std::string_view(reinterpret_cast<const char*>(data), size), kNow);
    std::int64_t seconds = 0;
    tovix::net::ParseCookieDate(std::string_view(reinterpret_cast<const char*>(data), size), seconds);
    return 0;
}
