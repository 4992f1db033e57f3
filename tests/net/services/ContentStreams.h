#pragma once

// Content-item records and item data as the maker's proxy servers write them on the big-endian server stream,
// for the tests: a record's own type code is left out where the server-page reader has read it already.

#include "base/stream/MBufInputStream.h"

#include <string>
#include <utility>
#include <vector>

namespace tovix::test
{

class ServerStream
{
public:
    ServerStream& Short(int value)
    {
        m_bytes += static_cast<char>((value >> 8) & 0xFF);
        m_bytes += static_cast<char>(value & 0xFF);
        return *this;
    }
    ServerStream& Int(int value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            m_bytes += static_cast<char>((value >> shift) & 0xFF);
        return *this;
    }
    ServerStream& Bytes(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // A type code, then a text: its 16-bit byte count and its UTF-8 bytes.
    ServerStream& Text(const std::string& utf8, int type = 3000)
    {
        return Short(type).Short(static_cast<int>(utf8.size())).Bytes(utf8);
    }
    // A type code, then a blob: its 32-bit length and its bytes.
    ServerStream& Blob(const std::string& bytes, int type = 4000)
    {
        return Short(type).Int(static_cast<int>(bytes.size())).Bytes(bytes);
    }
    // A count and as many sizes (their values are not read).
    ServerStream& Sizes(int count, int last = 0)
    {
        Short(count);
        for (int i = 0; i < count; ++i)
            Int(i + 1 == count ? last : 0);
        return *this;
    }
    ServerStream& NameVersion(const std::string& name, const std::string& version)
    {
        return Short(10000).Sizes(2).Text(name).Text(version);
    }

    const std::string& Get() const { return m_bytes; }

private:
    std::string m_bytes;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// One item record after its type code: the sizes (the last the data length), the name/version element, the
// data.
inline std::string ItemRecord(const std::string& name, const std::string& version, const std::string& data)
{
    return ServerStream()
        .Sizes(2, static_cast<int>(data.size()))
        .NameVersion(name, version)
        .Bytes(data)
        .Get();
}

// An update list after its type code.
inline std::string UpdateList(const Pairs& versions)
{
    ServerStream stream;
    stream.Sizes(static_cast<int>(versions.size()));
    for (const auto& [name, version] : versions)
        stream.NameVersion(name, version);
    return stream.Get();
}

// Item data of the name/value form.
inline std::string NameValueData(const Pairs& pairs)
{
    ServerStream stream;
    stream.Short(10001).Sizes(static_cast<int>(pairs.size()));
    for (const auto& [name, value] : pairs)
        stream.Short(10002).Short(2).Int(0).Int(0).Text(name).Text(value);
    return stream.Get();
}

// Item data of the link form: each entry's first text, second text and image.
struct LinkEntry
{
    std::string first;
    std::string second;
    std::string image;
};

inline std::string LinkListData(const std::vector<LinkEntry>& entries)
{
    ServerStream stream;
    stream.Short(20001).Sizes(static_cast<int>(entries.size()));
    for (const LinkEntry& entry : entries)
        stream.Short(10003).Sizes(3).Text(entry.second).Text(entry.first).Blob(entry.image);
    return stream.Get();
}

// A reader over the bytes.
inline void SetStream(MBufInputStream& stream, const std::string& bytes)
{
    stream.SetData(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

} // namespace tovix::test
