#include "net/http/UnZip.h"

#include "base/stream/IStreamReader.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <new>

namespace
{

using Code = UnZip::Code;
using Alphabet = UnZip::Alphabet;

constexpr int kWindowSize = 32768; // RFC 1951 2: distances reach at most 32 KiB back
constexpr int kMaxMatch = 258;
// A match is copied 8 bytes at a time and may write up to 7 bytes past its end.
constexpr int kCopyOverrun = 8;
constexpr int kMinRoom = kMaxMatch + kCopyOverrun;
// NOTE: a linear window several times 32 KiB, slid back when full, keeps the decoder free of wrap tests.
constexpr int kWindowCapacity = 5 * kWindowSize;
// NOTE: compressed bytes are pulled 32 KiB at a time, so that large bodies need fewer source calls and the
// fast decoder seldom stops at the end of the input.
constexpr int kInputSize = 32768;
// The fast decoder loads the input 8 bytes at a time.
constexpr int kFastInput = 8;
// Bytes decoded ahead of a small read, so that reads of a few bytes do not run the decoder for each one.
constexpr int kMinBatch = 4096;

constexpr int kLiteralBits = 10;
constexpr int kDistanceBits = 8;
constexpr int kLengthCodeBits = 7;
constexpr int kMaxCodeLength = 15;
constexpr int kLiteralSymbols = 288;
constexpr int kDistanceSymbols = 32;
constexpr int kLengthCodeSymbols = 19;

// RFC 1952 2.3.1: the flag bits.
constexpr unsigned char kFlagHeaderCrc = 0x02;
constexpr unsigned char kFlagExtra = 0x04;
constexpr unsigned char kFlagName = 0x08;
constexpr unsigned char kFlagComment = 0x10;
constexpr unsigned char kFlagReserved = 0xE0;

enum Kind : std::uint8_t
{
    kLiteral = 0,
    kBase = 1, // a length or distance base with extra bits
    kEnd = 2,
    kLink = 3,
    kInvalid = 4,
};

// RFC 1951 3.2.5: lengths of the symbols 257-285 and distances of the symbols 0-29.
constexpr std::uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// RFC 1951 3.2.7: the order of the code-length code lengths.
constexpr std::uint8_t kLengthCodeOrder[kLengthCodeSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr Code MakeCode(std::uint16_t value, Kind kind, int extra = 0)
{
    return Code{value, 0, static_cast<std::uint8_t>(kind << 4 | extra)};
}

constexpr Kind KindOf(const Code& code)
{
    return static_cast<Kind>(code.info >> 4);
}

constexpr int ExtraOf(const Code& code)
{
    return code.info & 0x0F;
}

// What a symbol of an alphabet decodes to; the symbols 286, 287, 30 and 31 are data errors when they occur.
Code SymbolCode(Alphabet alphabet, int symbol)
{
    switch (alphabet)
    {
    case Alphabet::Literals:
        if (symbol < 256)
            return MakeCode(static_cast<std::uint16_t>(symbol), kLiteral);
        if (symbol == 256)
            return MakeCode(0, kEnd);
        if (symbol <= 285)
            return MakeCode(kLengthBase[symbol - 257], kBase, kLengthExtra[symbol - 257]);
        return MakeCode(0, kInvalid);
    case Alphabet::Distances:
        if (symbol < 30)
            return MakeCode(kDistanceBase[symbol], kBase, kDistanceExtra[symbol]);
        return MakeCode(0, kInvalid);
    case Alphabet::LengthCodes:
        return MakeCode(static_cast<std::uint16_t>(symbol), kLiteral);
    }
    return MakeCode(0, kInvalid);
}

unsigned ReverseBits(unsigned code, int length)
{
    unsigned reversed = 0;
    for (int i = 0; i < length; ++i)
    {
        reversed = reversed << 1 | (code & 1);
        code >>= 1;
    }
    return reversed;
}

// A complete set, or (for literals and distances, as common inflaters allow) no code at all or one code of
// one bit; anything else over-subscribed or incomplete is refused (RFC 1951 3.2.2).
bool IsUsableCodeSet(const int* counts, Alphabet alphabet)
{
    int left = 1;
    int used = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length)
    {
        left = (left << 1) - counts[length];
        if (left < 0)
            return false;
        used += counts[length];
    }
    if (left == 0)
        return true;
    const bool single = used == 1 && counts[1] == 1;
    return alphabet != Alphabet::LengthCodes && (used == 0 || single);
}

std::uint64_t LoadLittleEndian64(const unsigned char* bytes)
{
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little)
    {
        std::memcpy(&word, bytes, sizeof word);
    }
    else
    {
        for (int i = 7; i >= 0; --i)
            word = word << 8 | bytes[i];
    }
    return word;
}

std::uint64_t LowBits(int count)
{
    return (std::uint64_t{1} << count) - 1;
}

// An LZ77 copy within the window (RFC 1951 3.2.3); a copy that overlaps its own output repeats it.
void CopyMatch(unsigned char* out, int distance, int length)
{
    const unsigned char* from = out - distance;
    if (distance >= kCopyOverrun)
    {
        for (int done = 0; done < length; done += kCopyOverrun)
            std::memcpy(out + done, from + done, kCopyOverrun);
    }
    else if (distance == 1)
    {
        std::memset(out, *from, length);
    }
    else
    {
        for (int i = 0; i < length; ++i)
            out[i] = from[i];
    }
}

// The entry of the next code at the head of bits, first-level entry given, with the code's bits taken: a link
// leads to its sub-table. The caller has made sure that the bits hold the whole code.
inline Code SubTableCode(const Code* table, int primaryBits, Code code, std::uint64_t& bits, int& count)
{
    int used = code.length;
    if (KindOf(code) == kLink)
    {
        code = table[code.value + ((bits >> primaryBits) & LowBits(ExtraOf(code)))];
        used = primaryBits + code.length;
    }
    bits >>= used;
    count -= used;
    return code;
}

} // namespace

// Longer codes than primaryBits go to sub-tables sized for the longest code under their prefix; entries that
// no code reaches stay invalid.
bool UnZip::BuildTree(const std::uint8_t* lengths, int count, Alphabet alphabet, int primaryBits,
                      std::vector<Code>& table)
{
    int counts[kMaxCodeLength + 1] = {};
    for (int symbol = 0; symbol < count; ++symbol)
        counts[lengths[symbol]]++;
    counts[0] = 0;
    if (!IsUsableCodeSet(counts, alphabet))
        return false;

    unsigned next[kMaxCodeLength + 1] = {};
    unsigned code = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length)
    {
        code = (code + counts[length - 1]) << 1;
        next[length] = code;
    }
    const unsigned primarySize = 1u << primaryBits;
    unsigned reversed[kLiteralSymbols] = {};
    std::uint8_t subBits[1u << kLiteralBits] = {};
    for (int symbol = 0; symbol < count; ++symbol)
    {
        const int length = lengths[symbol];
        if (length == 0)
            continue;
        reversed[symbol] = ReverseBits(next[length]++, length);
        if (length > primaryBits)
        {
            std::uint8_t& bits = subBits[reversed[symbol] & (primarySize - 1)];
            bits = std::max<std::uint8_t>(bits, static_cast<std::uint8_t>(length - primaryBits));
        }
    }
    size_t total = primarySize;
    for (unsigned prefix = 0; prefix < primarySize; ++prefix)
        total += subBits[prefix] ? size_t{1} << subBits[prefix] : 0;
    try
    {
        table.assign(total, MakeCode(0, kInvalid));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    unsigned offset = primarySize;
    for (unsigned prefix = 0; prefix < primarySize; ++prefix)
    {
        if (subBits[prefix] == 0)
            continue;
        table[prefix] = MakeCode(static_cast<std::uint16_t>(offset), kLink, subBits[prefix]);
        table[prefix].length = static_cast<std::uint8_t>(primaryBits);
        offset += 1u << subBits[prefix];
    }
    for (int symbol = 0; symbol < count; ++symbol)
    {
        const int length = lengths[symbol];
        if (length == 0)
            continue;
        Code entry = SymbolCode(alphabet, symbol);
        if (length <= primaryBits)
        {
            entry.length = static_cast<std::uint8_t>(length);
            for (unsigned i = reversed[symbol]; i < primarySize; i += 1u << length)
                table[i] = entry;
        }
        else
        {
            const Code& link = table[reversed[symbol] & (primarySize - 1)];
            const unsigned subSize = 1u << ExtraOf(link);
            entry.length = static_cast<std::uint8_t>(length - primaryBits);
            for (unsigned i = reversed[symbol] >> primaryBits; i < subSize; i += 1u << entry.length)
                table[link.value + i] = entry;
        }
    }
    return true;
}

std::vector<UnZip::Code> UnZip::BuildFixedTree(Alphabet alphabet)
{
    std::uint8_t lengths[kLiteralSymbols];
    int count = 0;
    int bits = 0;
    if (alphabet == Alphabet::Literals)
    {
        // RFC 1951 3.2.6
        std::fill(lengths, lengths + 144, 8);
        std::fill(lengths + 144, lengths + 256, 9);
        std::fill(lengths + 256, lengths + 280, 7);
        std::fill(lengths + 280, lengths + 288, 8);
        count = kLiteralSymbols;
        bits = kLiteralBits;
    }
    else
    {
        std::fill(lengths, lengths + kDistanceSymbols, 5);
        count = kDistanceSymbols;
        bits = kDistanceBits;
    }
    std::vector<Code> table;
    BuildTree(lengths, count, alphabet, bits, table);
    return table;
}

const std::vector<UnZip::Code>& UnZip::FixedLiterals()
{
    static const std::vector<Code> table = BuildFixedTree(Alphabet::Literals);
    return table;
}

const std::vector<UnZip::Code>& UnZip::FixedDistances()
{
    static const std::vector<Code> table = BuildFixedTree(Alphabet::Distances);
    return table;
}

UnZip::UnZip(IStreamReader& source)
    : m_source(source), m_input(new (std::nothrow) unsigned char[kInputSize]),
      m_window(new (std::nothrow) unsigned char[kWindowCapacity])
{
}

UnZip::~UnZip() = default;

void UnZip::SetLimit(int limit)
{
    m_limit = std::max(limit, 0);
}

int UnZip::Read(unsigned char* buffer, int offset, int length)
{
    if (buffer == nullptr || offset < 0 || length < 1)
        return 0;
    if (!m_headerDone)
    {
        m_headerDone = true;
        if (!m_input || !m_window || !ReadHeader() || FixedLiterals().empty() || FixedDistances().empty())
            m_ended = true;
    }
    unsigned char* out = buffer + offset;
    int delivered = 0;
    while (delivered < length)
    {
        if (Pending() > 0)
        {
            const int count = std::min(Pending(), length - delivered);
            std::memcpy(out + delivered, m_window.get() + m_delivered, count);
            m_delivered += count;
            delivered += count;
            continue;
        }
        if (m_ended)
            break;
        Decode(std::max(length - delivered, kMinBatch));
    }
    return delivered > 0 ? delivered : -1;
}

bool UnZip::ReadSourceByte(unsigned char& byte)
{
    if (m_taken >= m_limit || m_source.Read(&byte, 1) != 1)
        return false;
    m_taken++;
    return true;
}

bool UnZip::ReadHeader()
{
    // RFC 1952 2.3: ID1 ID2 CM FLG MTIME(4) XFL OS, then the optional fields in this order.
    unsigned char header[10];
    for (unsigned char& byte : header)
    {
        if (!ReadSourceByte(byte))
            return false;
    }
    const unsigned char flags = header[3];
    if (header[0] != 0x1F || header[1] != 0x8B || header[2] != 8 || (flags & kFlagReserved) != 0)
        return false;
    unsigned char byte = 0;
    if (flags & kFlagExtra)
    {
        unsigned char low = 0;
        unsigned char high = 0;
        if (!ReadSourceByte(low) || !ReadSourceByte(high))
            return false;
        for (int left = low | high << 8; left > 0; --left)
        {
            if (!ReadSourceByte(byte))
                return false;
        }
    }
    for (const unsigned char textFlag : {kFlagName, kFlagComment})
    {
        if ((flags & textFlag) == 0)
            continue;
        do
        {
            if (!ReadSourceByte(byte))
                return false;
        } while (byte != 0);
    }
    if (flags & kFlagHeaderCrc)
    {
        if (!ReadSourceByte(byte) || !ReadSourceByte(byte))
            return false;
    }
    return true;
}

bool UnZip::Pull()
{
    assert(m_inputPos == m_inputEnd);
    const int room = std::min(kInputSize, m_limit - m_taken);
    if (m_inputEnded || room <= 0)
    {
        m_inputEnded = true;
        return false;
    }
    const int count = m_source.Read(m_input.get(), room);
    if (count <= 0 || count > room)
    {
        m_inputEnded = true;
        return false;
    }
    m_inputPos = 0;
    m_inputEnd = count;
    m_taken += count;
    return true;
}

void UnZip::Refill()
{
    if (m_inputEnd - m_inputPos >= 8)
    {
        // Takes as many whole bytes as fit; the bits above m_bitCount then already hold the next bytes.
        m_bits |= LoadLittleEndian64(m_input.get() + m_inputPos) << m_bitCount;
        const int bytes = (63 - m_bitCount) >> 3;
        m_inputPos += bytes;
        m_bitCount += bytes << 3;
    }
    else
    {
        RefillSlow();
    }
}

void UnZip::RefillSlow()
{
    while (m_bitCount <= 55)
    {
        if (m_inputPos == m_inputEnd && !Pull())
            return;
        m_bits |= std::uint64_t{m_input[m_inputPos++]} << m_bitCount;
        m_bitCount += 8;
    }
}

bool UnZip::Need(int bits)
{
    if (m_bitCount < bits)
        Refill();
    return m_bitCount >= bits;
}

std::uint32_t UnZip::TakeBits(int bits)
{
    const auto value = static_cast<std::uint32_t>(m_bits & LowBits(bits));
    m_bits >>= bits;
    m_bitCount -= bits;
    return value;
}

void UnZip::AlignToByte()
{
    TakeBits(m_bitCount & 7);
    // Bytes are now taken from the input directly, so the bits above m_bitCount must not hold any.
    m_bits &= LowBits(m_bitCount);
}

bool UnZip::GetSymbol(const Code* table, int primaryBits, Code& code)
{
    code = table[m_bits & LowBits(primaryBits)];
    int used = code.length;
    if (KindOf(code) == kLink)
    {
        code = table[code.value + ((m_bits >> primaryBits) & LowBits(ExtraOf(code)))];
        used = primaryBits + code.length;
    }
    if (used > m_bitCount)
        return false; // the input ended inside the code
    m_bits >>= used;
    m_bitCount -= used;
    return true;
}

void UnZip::Decode(int want)
{
    if (kWindowCapacity - m_write < kMinRoom)
        SlideWindow();
    while (!m_ended && Pending() < want && kWindowCapacity - m_write >= kMinRoom)
    {
        bool ok = true;
        switch (m_mode)
        {
        case Mode::BlockHeader:
            ok = DecodeBlockHeader();
            break;
        case Mode::Stored:
            ok = CopyStored(want);
            break;
        case Mode::Huffman:
            ok = DecodeHuffman(want);
            break;
        case Mode::Trailer:
            if (Pending() > 0)
                return;
            ReadTrailer();
            ok = false;
            break;
        }
        if (!ok)
            m_ended = true;
    }
}

void UnZip::SlideWindow()
{
    assert(Pending() == 0);
    const int keep = std::min(m_write, kWindowSize);
    std::memmove(m_window.get(), m_window.get() + m_write - keep, keep);
    m_write = keep;
    m_delivered = keep;
}

bool UnZip::DecodeBlockHeader()
{
    // RFC 1951 3.2.3: BFINAL, then BTYPE.
    if (m_lastBlock)
    {
        m_mode = Mode::Trailer;
        return true;
    }
    if (!Need(3))
        return false;
    m_lastBlock = TakeBits(1) != 0;
    switch (TakeBits(2))
    {
    case 0:
    {
        // RFC 1951 3.2.4: LEN and NLEN from the next byte boundary.
        AlignToByte();
        if (!Need(32))
            return false;
        const std::uint32_t length = TakeBits(16);
        if (TakeBits(16) != (length ^ 0xFFFF))
            return false;
        m_storedLeft = static_cast<int>(length);
        m_mode = Mode::Stored;
        return true;
    }
    case 1:
        m_literals = FixedLiterals().data();
        m_distances = FixedDistances().data();
        m_mode = Mode::Huffman;
        return true;
    case 2:
        if (!DecodeDynamicHeader())
            return false;
        m_mode = Mode::Huffman;
        return true;
    default:
        return false;
    }
}

bool UnZip::DecodeDynamicHeader()
{
    // RFC 1951 3.2.7
    if (!Need(14))
        return false;
    const int literalCount = static_cast<int>(TakeBits(5)) + 257;
    const int distanceCount = static_cast<int>(TakeBits(5)) + 1;
    const int lengthCodeCount = static_cast<int>(TakeBits(4)) + 4;
    std::uint8_t lengthCodeLengths[kLengthCodeSymbols] = {};
    for (int i = 0; i < lengthCodeCount; ++i)
    {
        if (!Need(3))
            return false;
        lengthCodeLengths[kLengthCodeOrder[i]] = static_cast<std::uint8_t>(TakeBits(3));
    }
    std::vector<Code> lengthCodes;
    if (!BuildTree(lengthCodeLengths, kLengthCodeSymbols, Alphabet::LengthCodes, kLengthCodeBits,
                   lengthCodes))
        return false;
    std::uint8_t lengths[kLiteralSymbols + kDistanceSymbols] = {};
    if (!DecodeCodeLengths(lengthCodes, literalCount + distanceCount, lengths))
        return false;
    if (lengths[256] == 0)
        return false; // a block that cannot end
    if (!BuildTree(lengths, literalCount, Alphabet::Literals, kLiteralBits, m_dynamicLiterals) ||
        !BuildTree(lengths + literalCount, distanceCount, Alphabet::Distances, kDistanceBits,
                   m_dynamicDistances))
        return false;
    m_literals = m_dynamicLiterals.data();
    m_distances = m_dynamicDistances.data();
    return true;
}

bool UnZip::DecodeCodeLengths(const std::vector<Code>& lengthCodes, int total, std::uint8_t* lengths)
{
    int i = 0;
    while (i < total)
    {
        if (m_bitCount < 16)
            Refill();
        Code code;
        if (!GetSymbol(lengthCodes.data(), kLengthCodeBits, code) || KindOf(code) != kLiteral)
            return false;
        if (code.value < 16)
        {
            lengths[i++] = static_cast<std::uint8_t>(code.value);
            continue;
        }
        // 16 repeats the previous length 3-6 times, 17 gives 3-10 zeros, 18 gives 11-138 zeros.
        std::uint8_t value = 0;
        int repeat = 0;
        if (code.value == 16)
        {
            if (i == 0 || !Need(2))
                return false;
            value = lengths[i - 1];
            repeat = 3 + static_cast<int>(TakeBits(2));
        }
        else if (code.value == 17)
        {
            if (!Need(3))
                return false;
            repeat = 3 + static_cast<int>(TakeBits(3));
        }
        else
        {
            if (!Need(7))
                return false;
            repeat = 11 + static_cast<int>(TakeBits(7));
        }
        if (repeat > total - i)
            return false;
        std::fill(lengths + i, lengths + i + repeat, value);
        i += repeat;
    }
    return true;
}

bool UnZip::CopyStored(int want)
{
    // Reading LEN and NLEN may have refilled the bits; the data bytes are then taken from the input directly.
    m_bits &= LowBits(m_bitCount);
    unsigned char* window = m_window.get();
    while (m_storedLeft > 0 && Pending() < want && m_write < kWindowCapacity)
    {
        if (m_bitCount >= 8)
        {
            window[m_write++] = static_cast<unsigned char>(TakeBits(8));
            m_storedLeft--;
            continue;
        }
        if (m_inputPos == m_inputEnd && !Pull())
            return false;
        const int count =
            std::min({m_storedLeft, kWindowCapacity - m_write, m_inputEnd - m_inputPos, want - Pending()});
        std::memcpy(window + m_write, m_input.get() + m_inputPos, count);
        m_inputPos += count;
        m_write += count;
        m_storedLeft -= count;
    }
    if (m_storedLeft == 0)
        m_mode = Mode::BlockHeader;
    return true;
}

bool UnZip::DecodeHuffman(int want)
{
    // The window is written up to limit (inclusive) at the most: room for a whole match stays after it.
    const int limit = static_cast<int>(
        std::min<long long>(kWindowCapacity - kMinRoom, static_cast<long long>(m_delivered) + want - 1));
    Step step = Step::More;
    while (step == Step::More && m_write <= limit)
        step = m_inputEnd - m_inputPos >= kFastInput ? DecodeFast(limit) : DecodeSymbol();
    if (step == Step::BlockEnd)
        m_mode = Mode::BlockHeader;
    return step != Step::Error;
}

UnZip::Step UnZip::DecodeFast(int limit)
{
    // While a refill can load 8 input bytes at once and the window has room for a whole match, the bit buffer
    // lives in locals and every refill leaves at least 56 bits: enough for a length, its extra bits, a
    // distance and its extra bits (15 + 5 + 15 + 13), so no code is read bit-count checked.
    unsigned char* const window = m_window.get();
    const unsigned char* const input = m_input.get();
    const unsigned char* in = input + m_inputPos;
    const unsigned char* const lastLoad = input + m_inputEnd - kFastInput;
    const Code* const literals = m_literals;
    const Code* const distances = m_distances;
    std::uint64_t bits = m_bits;
    int count = m_bitCount;
    int write = m_write;
    Step step = Step::More;
    while (write <= limit && in <= lastLoad)
    {
        bits |= LoadLittleEndian64(in) << count;
        in += (63 - count) >> 3;
        count |= 56;
        Code code = literals[bits & LowBits(kLiteralBits)];
        if (KindOf(code) == kLiteral)
        {
            bits >>= code.length;
            count -= code.length;
            window[write++] = static_cast<unsigned char>(code.value);
            // A second literal needs no refill: at least 41 bits are left.
            code = literals[bits & LowBits(kLiteralBits)];
            if (KindOf(code) != kLiteral)
                continue;
            bits >>= code.length;
            count -= code.length;
            window[write++] = static_cast<unsigned char>(code.value);
            continue;
        }
        code = SubTableCode(literals, kLiteralBits, code, bits, count);
        Kind kind = KindOf(code);
        if (kind == kLiteral)
        {
            window[write++] = static_cast<unsigned char>(code.value);
            continue;
        }
        if (kind != kBase)
        {
            step = kind == kEnd ? Step::BlockEnd : Step::Error;
            break;
        }
        const int length = code.value + static_cast<int>(bits & LowBits(ExtraOf(code)));
        bits >>= ExtraOf(code);
        count -= ExtraOf(code);
        code = SubTableCode(distances, kDistanceBits, distances[bits & LowBits(kDistanceBits)], bits, count);
        kind = KindOf(code);
        const int distance = code.value + static_cast<int>(bits & LowBits(ExtraOf(code)));
        bits >>= ExtraOf(code);
        count -= ExtraOf(code);
        // NOTE: a distance before the first byte of the output is a data error, never a read of unwritten
        // memory.
        if (kind != kBase || distance > write)
        {
            step = Step::Error;
            break;
        }
        CopyMatch(window + write, distance, length);
        write += length;
    }
    m_bits = bits;
    m_bitCount = count;
    m_inputPos = static_cast<int>(in - input);
    m_write = write;
    return step;
}

UnZip::Step UnZip::DecodeSymbol()
{
    if (m_bitCount < 48)
        Refill();
    Code code;
    if (!GetSymbol(m_literals, kLiteralBits, code))
        return Step::Error;
    const Kind kind = KindOf(code);
    if (kind == kLiteral)
    {
        m_window[m_write++] = static_cast<unsigned char>(code.value);
        return Step::More;
    }
    if (kind == kEnd)
        return Step::BlockEnd;
    if (kind != kBase || ExtraOf(code) > m_bitCount)
        return Step::Error;
    const int length = code.value + static_cast<int>(TakeBits(ExtraOf(code)));
    if (m_bitCount < 28)
        Refill();
    if (!GetSymbol(m_distances, kDistanceBits, code) || KindOf(code) != kBase || ExtraOf(code) > m_bitCount)
        return Step::Error;
    const int distance = code.value + static_cast<int>(TakeBits(ExtraOf(code)));
    if (distance > m_write)
        return Step::Error; // see DecodeFast
    CopyMatch(m_window.get() + m_write, distance, length);
    m_write += length;
    return Step::More;
}

void UnZip::ReadTrailer()
{
    // RFC 1952 2.3: CRC32 and ISIZE, read but not compared.
    AlignToByte();
    int left = 8;
    while (left > 0 && m_bitCount >= 8)
    {
        TakeBits(8);
        left--;
    }
    while (left > 0)
    {
        if (m_inputPos == m_inputEnd && !Pull())
            return;
        const int count = std::min(left, m_inputEnd - m_inputPos);
        m_inputPos += count;
        left -= count;
    }
    m_complete = true;
}
