/*
 * Converts standard input between GBK and UTF-8 with UTF-16 in the middle: Decode turns the input
 * into UTF-16, Encode turns that into the other code page, and Run picks the two code pages from
 * its one argument. Both helpers call the platform twice, first for the length and then for the
 * data. They refuse the whole input rather than substitute characters, so output is written only
 * when both steps succeed.
 */
#include "platform/kernel/CodePage.h"
#include "tests/tools/Probe.h"

#include <climits>
#include <string>

namespace
{

// Bytes of a code page to UTF-16, refusing what cannot be decoded.
bool Decode(UINT codePage, const std::string& bytes, std::u16string& text)
{
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (needed <= 0)
        return false;
    text.assign(static_cast<size_t>(needed), u'\0');
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, text.data(), needed) ==
           needed;
}

// UTF-16 to a code page; false when a character has no form there.
bool Encode(UINT codePage, const std::u16string& text, std::string& bytes)
{
    const int length = static_cast<int>(text.size());
    // WideCharToMultiByte takes WC_ERR_INVALID_CHARS for UTF-8, where a lone surrogate then fails
    // the call, but rejects a used-default pointer there. For GBK, usedDefault reports a replaced
    // character instead.
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0;
    BOOL usedDefault = FALSE;
    BOOL* used = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int needed = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, used);
    if (needed <= 0 || usedDefault)
        return false;
    bytes.assign(static_cast<size_t>(needed), '\0');
    return WideCharToMultiByte(codePage, flags, text.data(), length, bytes.data(), needed, nullptr, used) ==
               needed &&
           !usedDefault;
}

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (args.size() != 1 || (args[0] != "decode" && args[0] != "encode"))
        return Fail("usage: cp936 decode|encode");
    const bool decode = args[0] == "decode";
    const std::string input = ReadStdin();
    // MultiByteToWideChar fails on a length of 0, so empty input has to end here, as success with
    // empty output.
    if (input.empty())
        return 0;
    if (input.size() > INT_MAX)
        return Fail("input too large");
    std::u16string text;
    if (!Decode(decode ? CP_GBK : CP_UTF8, input, text))
        return Fail(decode ? "undecodable GBK bytes" : "invalid UTF-8");
    std::string output;
    if (!Encode(decode ? CP_UTF8 : CP_GBK, text, output))
        return Fail(decode ? "text UTF-8 cannot hold" : "characters GBK cannot hold");
    WriteStdout(output);
    return 0;
}

const tovix::probe::Registration
    registration("cp936", Run, "cp936 decode|encode    GBK on standard input to UTF-8, or back");

} // namespace
