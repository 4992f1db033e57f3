/*
 * Builds GIF files in memory as byte strings, block by block, from a layout the caller fills in.
 * Screen header and global palette come first; then each frame's indices, reordered if interlaced,
 * go through the LZW coder and are cut into sub-blocks. The palette size ties the parts together:
 * it sets the table size field, the padding of the table and the code size of the image data.
 * Layout values are written without range checks.
 */
#include "tests/support/GifWriter.h"

#include <algorithm>
#include <unordered_map>

namespace tovix::test
{
namespace
{

void PutU16(std::string& out, int value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Bits of the table size field: the table holds 2^(bits + 1) entries.
int TableBits(std::size_t colours)
{
    // 2 colours give 0, 3 give 1 and 256 give 7, the largest value the three-bit field can hold.
    int bits = 0;
    while ((2u << bits) < colours)
        ++bits;
    return bits;
}

void PutTable(std::string& out, const std::vector<std::uint32_t>& palette)
{
    // The table must have the full size its field announces, so 5 colours are padded with black to
    // 8 entries, 24 bytes.
    const std::size_t entries = 2u << TableBits(palette.size());
    for (std::size_t i = 0; i < entries; ++i)
    {
        const std::uint32_t colour = i < palette.size() ? palette[i] : 0;
        out += static_cast<char>(colour >> 16);
        out += static_cast<char>(colour >> 8);
        out += static_cast<char>(colour);
    }
}

class BitWriter
{
public:
    // Packs codes from the lowest bit up; a code must fit in size bits or it would spill into the
    // next one. Fewer than 8 bits stay pending between calls.
    void Put(int code, int size)
    {
        m_bits |= static_cast<std::uint64_t>(code) << m_count;
        m_count += size;
        while (m_count >= 8)
        {
            m_bytes += static_cast<char>(m_bits & 0xFF);
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    std::string Finish()
    {
        // The unused high bits of the last byte stay zero. The pending bits are not reset, so this
        // is called once, at the end.
        if (m_count > 0)
            m_bytes += static_cast<char>(m_bits & 0xFF);
        return m_bytes;
    }

private:
    std::uint64_t m_bits = 0;
    int m_count = 0;
    std::string m_bytes;
};

// Stores rows in the four-pass order: a height of 10 gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. The
// indices must hold width x height values.
std::vector<std::uint8_t> InterlacedOrder(const GifFrameLayout& frame)
{
    std::vector<std::uint8_t> out;
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = starts[pass]; row < frame.height; row += steps[pass])
            out.insert(out.end(), frame.indices.begin() + row * frame.width,
                       frame.indices.begin() + (row + 1) * frame.width);
    return out;
}

} // namespace

std::string EncodeImageData(const std::vector<std::uint8_t>& indices, int minimumCodeSize, bool deferClear)
{
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    BitWriter writer;
    // Maps a known string's code and the index that follows it to the code of the longer string.
    // Codes stay below 4096, so the shifted key fits 32 bits.
    std::unordered_map<std::uint32_t, int> table;
    int codeSize = minimumCodeSize + 1;
    int nextFree = clearCode + 2;
    writer.Put(clearCode, codeSize);
    int current = -1;
    int emitted = 0;
    for (const std::uint8_t index : indices)
    {
        if (current < 0)
        {
            current = index;
            continue;
        }
        const std::uint32_t key = (static_cast<std::uint32_t>(current) << 8) | index;
        const auto found = table.find(key);
        if (found != table.end())
        {
            current = found->second;
            continue;
        }
        writer.Put(current, codeSize);
        ++emitted;
        current = index;
        if (nextFree < 4096)
        {
            table[key] = nextFree++;
            // The entry just added is the first that needs another bit. With a minimum code size
            // of 2, new codes start at 6 and adding 8 widens the codes from 3 to 4 bits.
            if (nextFree - 1 == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        // The clear code still goes out at the old width, before the reset. The pending string is
        // a single index here, so its code stays valid afterwards.
        if (nextFree == 4096 && !deferClear)
        {
            writer.Put(clearCode, codeSize);
            table.clear();
            codeSize = minimumCodeSize + 1;
            nextFree = clearCode + 2;
            emitted = 0;
        }
    }
    if (current >= 0)
    {
        // The last string is still pending here; empty input has none. With a minimum code size of
        // 2 and two codes emitted before this one, nextFree is 8, so the end code takes 4 bits.
        writer.Put(current, codeSize);
        // The decoder adds one more entry on reading that code, which may widen the end code.
        if (emitted > 0 && nextFree < 4096 && nextFree == (1 << codeSize) && codeSize < 12)
            ++codeSize;
    }
    writer.Put(endCode, codeSize);
    const std::string codes = writer.Finish();
    std::string out(1, static_cast<char>(minimumCodeSize));
    // A sub-block's length is one byte, hence the limit of 255: 600 bytes become blocks of 255,
    // 255 and 90.
    for (std::size_t at = 0; at < codes.size(); at += 255)
    {
        const std::string block = codes.substr(at, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    out += '\0';
    return out;
}

std::string EncodeGif(const GifLayout& layout)
{
    std::string out = layout.gif87a ? "GIF87a" : "GIF89a";
    PutU16(out, layout.width);
    PutU16(out, layout.height);
    const bool global = !layout.globalPalette.empty();
    out += static_cast<char>(global ? 0x80 | 0x70 | TableBits(layout.globalPalette.size()) : 0);
    out += '\0'; // background index
    out += '\0'; // aspect ratio
    if (global)
        PutTable(out, layout.globalPalette);
    if (layout.withExtras)
    {
        // The explicit length keeps the zero bytes, at which a plain literal would end.
        out += std::string("\x21\xFF\x0B", 3) + "NETSCAPE2.0" + std::string("\x03\x01\x00\x00\x00", 5);
        out += std::string("\x21\xFE\x05", 3) + "hello" + std::string(1, '\0');
    }
    for (const GifFrameLayout& frame : layout.frames)
    {
        if (frame.withControl)
        {
            out += std::string("\x21\xF9\x04", 3);
            // Bit 0 says whether the transparent index counts: disposal 2 with transparency gives
            // 9.
            out += static_cast<char>((frame.disposal << 2) | (frame.transparentIndex >= 0 ? 1 : 0));
            PutU16(out, frame.delay);
            out += static_cast<char>(frame.transparentIndex >= 0 ? frame.transparentIndex : 0);
            out += '\0';
        }
        out += ',';
        PutU16(out, frame.left);
        PutU16(out, frame.top);
        PutU16(out, frame.width);
        PutU16(out, frame.height);
        const bool local = !frame.localPalette.empty();
        const std::size_t colours = local ? frame.localPalette.size() : layout.globalPalette.size();
        out += static_cast<char>((local ? 0x80 | TableBits(colours) : 0) | (frame.interlaced ? 0x40 : 0));
        if (local)
            PutTable(out, frame.localPalette);
        // GIF allows no code size below 2, so two colours also use 2; 256 colours use 8.
        const int minimumCodeSize = std::max(2, TableBits(colours) + 1);
        out += EncodeImageData(frame.interlaced ? InterlacedOrder(frame) : frame.indices, minimumCodeSize,
                               layout.deferClear);
    }
    if (layout.withTrailer)
        out += ';';
    return out;
}

GifFrameLayout PatternFrame(int left, int top, int width, int height, int colours, int seed)
{
    GifFrameLayout frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.indices.resize(static_cast<std::size_t>(width) * height);
    std::uint32_t state = 2166136261u ^ static_cast<std::uint32_t>(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Runs and stripes, with some noise, so that the coder finds both long and short strings.
            state = state * 1103515245u + 12345u;
            // About one pixel in eight gets noise. The seed must not be negative, or the remainder
            // could be, and colours must be from 1 to 256.
            const int noise = (state >> 16) % 8 == 0 ? static_cast<int>(state >> 20) : 0;
            frame.indices[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>((x / 3 + y / 5 + seed + noise) % colours);
        }
    return frame;
}

std::vector<std::uint32_t> TestPalette(int colours, int seed)
{
    std::vector<std::uint32_t> palette;
    // Blue is the entry's number, which keeps up to 256 colours distinct. Entry 1 with seed 1 is
    // 0x305C01.
    for (int i = 0; i < colours; ++i)
        palette.push_back((static_cast<std::uint32_t>(i * 37 + seed * 11) & 0xFF) << 16 |
                          (static_cast<std::uint32_t>(i * 91 + seed) & 0xFF) << 8 |
                          static_cast<std::uint32_t>(i));
    return palette;
}

std::string GifOfSize(int width, int height)
{
    GifLayout layout;
    layout.width = width;
    layout.height = height;
    layout.globalPalette = TestPalette(2, 1);
    layout.frames = {PatternFrame(0, 0, width, height, 2, 1)};
    return EncodeGif(layout);
}

} // namespace tovix::test
