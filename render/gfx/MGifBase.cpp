#include "render/gfx/MGifBase.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr BYTE kTrailer = 0x3B;
constexpr BYTE kExtensionIntroducer = 0x21;
constexpr BYTE kImageSeparator = 0x2C;

constexpr BYTE kPlainTextLabel = 0x01;
constexpr BYTE kGraphicControlLabel = 0xF9;
constexpr BYTE kCommentLabel = 0xFE;
constexpr BYTE kApplicationLabel = 0xFF;

constexpr int kScreenDescriptorSize = 13;
constexpr int kImageDescriptorSize = 9;
constexpr int kMaxCodeSize = 12;
constexpr int kTableSize = 1 << kMaxCodeSize;
// Strings of up to this many indices are copied in two fixed moves, which may write this far past the end.
constexpr std::size_t kCopySlack = 16;

int ReadU16(const BYTE* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

// GIF89a 18, 21: a colour table of 2^(n+1) entries when bit 7 of the packed byte is set.
int TableEntries(BYTE packed)
{
    return (packed & 0x80) ? 2 << (packed & 7) : 0;
}

// Copies an LZW string that ends at or before `to`: short ones in two 8-byte moves (both read before either
// is written, so bytes read past the string's end may only land past the copy's end, where later strings
// overwrite them).
inline void CopyString(BYTE* to, const BYTE* from, std::size_t length)
{
    if (length <= kCopySlack)
    {
        std::uint64_t first;
        std::uint64_t second;
        std::memcpy(&first, from, 8);
        std::memcpy(&second, from + 8, 8);
        std::memcpy(to, &first, 8);
        std::memcpy(to + 8, &second, 8);
    }
    else
    {
        std::memcpy(to, from, length);
    }
}

// A colour that no entry of palette but the one at `except` has: that entry's own when it is already unique.
std::uint32_t UniqueColor(const std::uint32_t* palette, int except)
{
    std::uint32_t others[255];
    int count = 0;
    for (int i = 0; i < 256; ++i)
        if (i != except)
            others[count++] = palette[i];
    std::sort(others, others + count);
    std::uint32_t candidate = palette[except];
    if (!std::binary_search(others, others + count, candidate))
        return candidate;
    // 255 colours leave one of any 256 candidates free.
    for (candidate = 0xFF00FF; std::binary_search(others, others + count, candidate); --candidate)
    {
    }
    return candidate;
}

} // namespace

MGifBase::MGifBase() = default;

MGifBase::~MGifBase() = default;

bool MGifBase::ParseHeader(const BYTE* data, int length)
{
    if (!data || length < kScreenDescriptorSize + 1)
        return false;
    const int entries = TableEntries(data[10]);
    if (entries * 3 > length - kScreenDescriptorSize)
        return false;
    m_data = data;
    m_dataLength = length;
    m_screenWidth = ReadU16(data + 6);
    m_screenHeight = ReadU16(data + 8);
    m_globalTable = entries ? data + kScreenDescriptorSize : nullptr;
    m_globalCount = entries;
    m_firstBlock = kScreenDescriptorSize + entries * 3;
    Rewind();
    return true;
}

void MGifBase::Rewind()
{
    m_position = m_firstBlock;
    m_frameIndex = 0;
}

HBITMAP MGifBase::NextFrame()
{
    if (!DecodeNextFrame())
        return nullptr;
    const HBITMAP bitmap = MakeFrameBitmap();
    if (!bitmap)
        m_frameIndex = -1;
    return bitmap;
}

HBITMAP MGifBase::MakeFrameBitmap() const
{
    // The frame as an 8-bit top-down DIB: its header, its 256 colours, then the rows of indices.
    struct FrameDib
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = m_width;
    dib.header.biHeight = -m_height;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = 256;
    dib.header.biClrImportant = 256;
    for (int i = 0; i < 256; ++i)
        dib.colours[i] = RGBQUAD{static_cast<BYTE>(m_palette[i]), static_cast<BYTE>(m_palette[i] >> 8),
                                 static_cast<BYTE>(m_palette[i] >> 16), 0};
    // An empty frame still gets a bitmap (1 x 1) so that the animation goes on; it draws nothing.
    const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, std::max(m_width, 1), std::max(m_height, 1));
    if (!bitmap || m_width == 0 || m_height == 0)
        return bitmap;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const int rows = StretchDIBits(dc, 0, 0, m_width, m_height, 0, 0, m_width, m_height, m_pixels.data(),
                                   reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (rows == 0)
    {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

void MGifBase::GetScreenSize(SIZE* size) const
{
    size->cx = m_screenWidth;
    size->cy = m_screenHeight;
}

bool MGifBase::DecodeNextFrame()
{
    while (m_position < m_dataLength)
    {
        const BYTE introducer = m_data[m_position++];
        if (introducer == 0 || introducer == kTrailer)
            break;
        if (introducer == kImageSeparator)
        {
            ++m_frameIndex;
            return DecodeFrame();
        }
        if (introducer != kExtensionIntroducer || !ReadExtension())
            return false;
    }
    // NOTE: data that ends without a trailer loops too, as a browser shows a cut-off animation.
    Rewind();
    return false;
}

bool MGifBase::ReadExtension()
{
    if (m_position >= m_dataLength)
        return false;
    const BYTE label = m_data[m_position++];
    switch (label)
    {
    case kPlainTextLabel:
    case kApplicationLabel:
    {
        // A fixed header (12 and 11 bytes after its own size byte) before the sub-blocks.
        const int header = label == kPlainTextLabel ? 13 : 12;
        if (header > m_dataLength - m_position)
            return false;
        m_position += header;
        return SkipSubBlocks();
    }
    case kGraphicControlLabel:
    {
        // GIF89a 23: block size (4), packed fields, delay time, transparent colour index, then the
        // terminator.
        if (m_position >= m_dataLength)
            return false;
        const int size = m_data[m_position];
        if (size < 4 || size >= m_dataLength - m_position)
            return false;
        const BYTE* block = m_data + m_position + 1;
        m_disposal = block[0] & 0x1C;
        m_transparent = (block[0] & 1) != 0;
        m_delay = static_cast<WORD>(ReadU16(block + 1));
        m_transparentIndex = block[3];
        m_position += 1 + size;
        return SkipSubBlocks();
    }
    case kCommentLabel:
        return SkipSubBlocks();
    default:
        return false;
    }
}

bool MGifBase::SkipSubBlocks()
{
    while (m_position < m_dataLength)
    {
        const int size = m_data[m_position++];
        if (size == 0)
            return true;
        if (size > m_dataLength - m_position)
            return false;
        m_position += size;
    }
    return false;
}

bool MGifBase::DecodeFrame()
{
    const BYTE* table = nullptr;
    int tableCount = 0;
    if (!ReadImageDescriptor(table, tableCount) || m_position >= m_dataLength)
    {
        m_frameIndex = -1;
        return false;
    }
    SetPalette(table, tableCount);
    const int minimumCodeSize = m_data[m_position++];
    const std::size_t frameBytes = static_cast<std::size_t>(m_stride) * m_height;
    const std::size_t count = static_cast<std::size_t>(m_width) * m_height;
    const bool interlaced = (m_imageFlags & 0x40) != 0;
    const bool direct = !interlaced && m_stride == m_width;
    if (minimumCodeSize < 1 || minimumCodeSize > 8 || !GatherCodeBytes())
    {
        m_frameIndex = -1;
        return false;
    }
    try
    {
        m_pixels.assign(frameBytes + kCopySlack, 0);
        if (!direct)
            m_stream.assign(count + kCopySlack, 0);
        if (m_table.empty())
            m_table.resize(kTableSize);
    }
    catch (const std::bad_alloc&)
    {
        m_frameIndex = -1;
        return false;
    }
    if (!DecodeLzw(minimumCodeSize, direct ? m_pixels.data() : m_stream.data(), count))
        return false;
    if (!direct)
        PlaceRows(m_stream.data());
    return true;
}

bool MGifBase::ReadImageDescriptor(const BYTE*& table, int& tableCount)
{
    if (kImageDescriptorSize > m_dataLength - m_position)
        return false;
    const BYTE* descriptor = m_data + m_position;
    m_left = ReadU16(descriptor);
    m_top = ReadU16(descriptor + 2);
    m_width = ReadU16(descriptor + 4);
    m_height = ReadU16(descriptor + 6);
    m_imageFlags = descriptor[8];
    m_position += kImageDescriptorSize;
    m_stride = (m_width + 3) & ~3;
    if (static_cast<long long>(m_stride) * m_height > kMaxFrameBytes)
        return false;
    tableCount = TableEntries(m_imageFlags);
    if (tableCount)
    {
        if (tableCount * 3 > m_dataLength - m_position)
            return false;
        table = m_data + m_position;
        m_position += tableCount * 3;
    }
    else
    {
        table = m_globalTable;
        tableCount = m_globalCount;
    }
    return true;
}

void MGifBase::SetPalette(const BYTE* table, int count)
{
    // NOTE: the frame's colours are a copy: the downloaded bytes are never written, whichever table the
    // transparent index falls in (or beyond). Without any table (count 0, table null) every colour is 0.
    for (int i = 0; i < 256; ++i)
    {
        const BYTE* entry = i < count ? table + i * 3 : nullptr;
        m_palette[i] = entry ? (entry[0] << 16) | (entry[1] << 8) | entry[2] : 0;
    }
    if (!m_transparent)
        return;
    const std::uint32_t key = UniqueColor(m_palette, m_transparentIndex);
    m_palette[m_transparentIndex] = key;
    m_keyColor = RGB(static_cast<BYTE>(key >> 16), static_cast<BYTE>(key >> 8), static_cast<BYTE>(key));
}

bool MGifBase::GatherCodeBytes()
{
    // The sub-blocks are joined first, so that codes are read from one run of bytes.
    m_codeBytes.clear();
    m_codesCutShort = false;
    while (true)
    {
        if (m_position >= m_dataLength)
        {
            m_codesCutShort = true;
            return true;
        }
        const int size = m_data[m_position++];
        if (size == 0)
            return true;
        const int present = std::min(size, m_dataLength - m_position);
        try
        {
            m_codeBytes.insert(m_codeBytes.end(), m_data + m_position, m_data + m_position + present);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        m_position += present;
        if (present < size)
        {
            m_codesCutShort = true;
            return true;
        }
    }
}

bool MGifBase::DecodeLzw(int minimumCodeSize, BYTE* out, std::size_t count)
{
    // GIF89a appendix F: variable-length codes, least significant bit first, from minimumCodeSize + 1 bits up
    // to 12.
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    int codeSize = minimumCodeSize + 1;
    int codeMask = (1 << codeSize) - 1;
    int nextFree = clearCode + 2;
    bool hasPrevious = false;
    std::size_t previousStart = 0;
    std::size_t previousLength = 0;
    LzwEntry* table = m_table.data();

    const BYTE* in = m_codeBytes.data();
    const BYTE* const inEnd = in + m_codeBytes.size();
    std::uint64_t bits = 0;
    int bitCount = 0;
    std::size_t written = 0;
    while (written < count)
    {
        if (bitCount < codeSize)
        {
            if (inEnd - in >= 8)
            {
                // Bits above the count are the same bytes again, so or-ing the next load over them is safe.
                std::uint64_t word;
                std::memcpy(&word, in, 8);
                bits |= word << bitCount;
                in += (63 - bitCount) >> 3;
                bitCount |= 56;
            }
            else
            {
                // Data that breaks off inside a sub-block reads on as bytes of 255.
                for (; bitCount <= 56 && (in < inEnd || m_codesCutShort); bitCount += 8)
                    bits |= static_cast<std::uint64_t>(in < inEnd ? *in++ : 0xFF) << bitCount;
                if (bitCount < codeSize)
                    break; // the codes ran out before the end code: the frame ends here
            }
        }
        const int code = static_cast<int>(bits) & codeMask;
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == clearCode)
        {
            codeSize = minimumCodeSize + 1;
            codeMask = (1 << codeSize) - 1;
            nextFree = clearCode + 2;
            hasPrevious = false;
            continue;
        }
        if (code == endCode)
            break;

        const std::size_t room = count - written;
        std::size_t length;
        if (code < clearCode)
        {
            out[written] = static_cast<BYTE>(code);
            length = 1;
        }
        else if (code < nextFree)
        {
            const LzwEntry& entry = table[code];
            length = entry.length;
            CopyString(out + written, out + entry.offset, std::min<std::size_t>(length, room));
        }
        else if (code == nextFree && hasPrevious)
        {
            // The code being defined: the previous string and its own first index.
            length = previousLength + 1;
            CopyString(out + written, out + previousStart, std::min(previousLength, room));
            if (previousLength < room)
                out[written + previousLength] = out[previousStart];
        }
        else
        {
            return false; // a code beyond the table: the frame is abandoned
        }

        // NOTE: a full table stays as it is until the next clear code (GIF89a allows the encoder to defer the
        // clear), instead of failing the frame.
        if (hasPrevious && nextFree < kTableSize)
        {
            table[nextFree] = {static_cast<std::uint32_t>(previousStart),
                               static_cast<std::uint32_t>(previousLength + 1)};
            if (++nextFree == codeMask + 1 && codeSize < kMaxCodeSize)
            {
                ++codeSize;
                codeMask = (1 << codeSize) - 1;
            }
        }
        hasPrevious = true;
        previousStart = written;
        previousLength = length;
        written += std::min(length, room);
    }
    return true;
}

void MGifBase::PlaceRows(const BYTE* stream)
{
    // GIF89a appendix E: interlaced rows come in four passes, every 8th row from 0, every 8th from 4, every
    // 4th from 2, every 2nd from 1.
    static constexpr int kPassStart[] = {0, 4, 2, 1};
    static constexpr int kPassStep[] = {8, 8, 4, 2};
    const bool interlaced = (m_imageFlags & 0x40) != 0;
    const int passes = interlaced ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass)
    {
        const int step = interlaced ? kPassStep[pass] : 1;
        for (int row = interlaced ? kPassStart[pass] : 0; row < m_height; row += step)
        {
            std::memcpy(m_pixels.data() + static_cast<std::size_t>(row) * m_stride, stream, m_width);
            stream += m_width;
        }
    }
}
