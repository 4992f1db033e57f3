/*
 * Converts whole strings in two passes over the code-page calls: the first has no buffer and only
 * measures, the second writes into a string of exactly that size. A second pass that returns
 * another length counts as a failure and leaves the result empty.
 */
#include "platform/kernel/detail/Utf8Text.h"

#include "platform/kernel/CodePage.h"
#include "platform/kernel/LastError.h"

#include <climits>

namespace tovix::kernel
{
namespace
{

// Puts the caller's last error back on the way out: these helpers are not phone calls.
class KeepLastError
{
public:
    KeepLastError() : m_saved(GetLastError()) {}
    ~KeepLastError() { SetLastError(m_saved); }
    KeepLastError(const KeepLastError&) = delete;
    KeepLastError& operator=(const KeepLastError&) = delete;

private:
    DWORD m_saved;
};

} // namespace

std::u16string Utf8ToUtf16(std::string_view text, DWORD flags)
{
    // The calls take the length as an int, so a longer text is turned away before the cast.
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX))
        return {};
    const KeepLastError keep;
    const int length = static_cast<int>(text.size());
    // The explicit length means no terminator is counted or needed. A refused text gives 0 here
    // and so an empty string.
    const int needed = MultiByteToWideChar(CP_UTF8, flags, text.data(), length, nullptr, 0);
    std::u16string out(static_cast<size_t>(needed), u'\0');
    if (needed > 0 && MultiByteToWideChar(CP_UTF8, flags, text.data(), length, out.data(), needed) != needed)
        out.clear();
    return out;
}

bool Utf16ToUtf8(std::u16string_view text, std::string& out)
{
    out.clear();
    if (text.empty())
        return true;
    if (text.size() > static_cast<size_t>(INT_MAX))
        return false;
    const KeepLastError keep;
    const int length = static_cast<int>(text.size());
    // Counts bytes, not characters: the two units of u"aé" need 3.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return false;
    out.resize(static_cast<size_t>(needed));
    if (WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), needed, nullptr, nullptr) == needed)
        return true;
    out.clear();
    return false;
}

} // namespace tovix::kernel
