/*
 * Decodes standard input with the reader chosen for a charset name and prints the text as UTF-8.
 * The characters are gathered as UTF-16 and converted in one go, so surrogate pairs stay together.
 */
#include "base/stream/MBufReader.h"
#include "base/text/TextConversion.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "tests/tools/Probe.h"

#include <cstring>
#include <memory>

namespace
{

int Run(const std::vector<std::string>& args)
{
    using namespace tovix::probe;
    if (args.size() != 1)
        return Fail("usage: decode CHARSET");
    const std::string bytes = ReadStdin();
    // The extra byte keeps the allocation non-empty for empty input. Ownership then moves to
    // source, which is declared before reader and so outlives it.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size() + 1]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    MBufReader source(std::move(copy), static_cast<int>(bytes.size()));
    // "auto" is no charset the program knows, so it gets the sniffing reader like any other unknown name.
    std::unique_ptr<IReader> reader(
        CreateCharReader(&source, args[0] == "auto" ? CString() : Utf8ToString(args[0])));
    if (!reader)
        return Fail("out of memory");
    std::u16string text;
    // -1 ends the text and cannot clash with a UTF-16 unit, which lies between 0 and 65535.
    for (int ch = reader->ReadChar(); ch != -1; ch = reader->ReadChar())
        text += static_cast<char16_t>(ch);
    WriteStdout(ToUtf8String(text));
    return 0;
}

const tovix::probe::Registration
    registration("decode", Run,
                 "decode CHARSET    bytes to UTF-8 through the reader for CHARSET "
                 "(\"auto\" sniffs)");

} // namespace
