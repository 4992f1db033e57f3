/*
 * Builds a request body in one growing string, with every write ending in the private Append.
 * Numbers are split into bytes by shifts, so the output does not depend on the processor's byte
 * order. An Append that fails leaves the earlier bytes as they were. A pointer from GetBuffer
 * holds only until the next write, which may move the string.
 */
#include "base/stream/MBufWriter.h"

#include "base/text/TextConversion.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace
{
constexpr size_t kMaxShortLength = 0xFFFF;
}

MBufWriter::MBufWriter(int maximumSize) : m_maximumSize(maximumSize) {}

MBufWriter::~MBufWriter() = default;

const unsigned char* MBufWriter::GetBuffer() const
{
    return reinterpret_cast<const unsigned char*>(m_bytes.c_str());
}

int MBufWriter::GetSize() const
{
    return static_cast<int>(m_bytes.size());
}

bool MBufWriter::SetData(const unsigned char* bytes, int length)
{
    return false;
}

bool MBufWriter::HasRoom(int n) const
{
    // The sum is widened to 64 bits so that a large n cannot wrap to a negative number and pass.
    return static_cast<long long>(m_bytes.size()) + n <= m_maximumSize;
}

void MBufWriter::Append(const char* bytes, size_t count)
{
    try
    {
        m_bytes.append(bytes, count);
    }
    catch (const std::exception&)
    {
        // out of memory or past the size a string can hold: the write is lost, as a full writer's would be
    }
}

void MBufWriter::WriteByte(BYTE value)
{
    const char byte = static_cast<char>(value);
    Append(&byte, 1);
}

void MBufWriter::WriteShort(short value)
{
    // Shifting the unsigned form keeps the sign out of it: -2 becomes 0xFFFE and is written as FF
    // FE.
    const auto bits = static_cast<unsigned short>(value);
    const char bytes[2] = {static_cast<char>(bits >> 8), static_cast<char>(bits)};
    Append(bytes, 2);
}

void MBufWriter::WriteInt(int value)
{
    const auto bits = static_cast<unsigned int>(value);
    const char bytes[4] = {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                           static_cast<char>(bits >> 8), static_cast<char>(bits)};
    Append(bytes, 4);
}

void MBufWriter::WriteBytes(const void* bytes, int n)
{
    if (bytes == nullptr || n == 0)
        return;
    const char* text = static_cast<const char*>(bytes);
    Append(text, n < 0 ? std::strlen(text) : static_cast<size_t>(n));
}

void MBufWriter::WriteStringA(const std::string& text)
{
    Append(text.data(), text.size());
}

void MBufWriter::WriteUTF8(const CString& text)
{
    WriteStringA(ToUtf8String(text));
}

void MBufWriter::WriteUTF(const CString& text)
{
    const std::string utf8 = ToUtf8String(text);
    // The count written and the bytes appended come from the same masked value, so a reader that
    // follows the count lands on the next field.
    const size_t count = utf8.size() & kMaxShortLength;
    WriteShort(static_cast<short>(count));
    Append(utf8.data(), count);
}

bool MBufWriter::WriteLengthString(const std::string& text)
{
    // The length is tested before the count goes out, so a refused text leaves no half-written
    // field behind.
    if (text.size() > kMaxShortLength)
        return false;
    WriteShort(static_cast<short>(text.size()));
    WriteStringA(text);
    return true;
}

void MBufWriter::WriteUTFPair(const CString& name, const CString& value)
{
    WriteUTF(name);
    WriteUTF(value);
}

void MBufWriter::AppendFormat(const char* format, ...)
{
    if (format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    va_list measure;
    // One pass uses up a va_list, and the text is formatted twice, so the measuring pass runs on a
    // copy.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0)
    {
        // The measured length leaves out the NUL that vsnprintf also writes, hence the extra byte:
        // "%d" with 42 measures 2, takes a block of 3 and appends 2.
        std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
        if (text)
        {
            std::vsnprintf(text.get(), static_cast<size_t>(length) + 1, format, args);
            Append(text.get(), static_cast<size_t>(length));
        }
    }
    va_end(args);
}
