#pragma once

#include "base/stream/MBufReader.h"
#include "markup/reader/IReader.h"

#include <cstring>
#include <memory>
#include <string>

namespace tovix::test
{

// A byte source over a copy of bytes.
inline std::unique_ptr<MBufReader> BytesSource(const std::string& bytes)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bytes.size() + 1]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return std::make_unique<MBufReader>(std::move(copy), static_cast<int>(bytes.size()));
}

// Every character up to the reader's end.
inline std::u16string ReadAllChars(IReader& reader)
{
    std::u16string text;
    for (int ch = reader.ReadChar(); ch != -1; ch = reader.ReadChar())
        text += static_cast<char16_t>(ch);
    return text;
}

} // namespace tovix::test
