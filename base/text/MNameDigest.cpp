/*
 * Computes a 16-byte digest with MD5's steps but other starting words, so its results do not match
 * standard MD5. Update collects input in a 64-byte block and runs Compress whenever the block is
 * full; Final pads the message, appends its length and writes out the state. One object serves one
 * message, since Final does not restore the starting words. NameDigestKey drives the same path
 * with the UTF-16 units of a string and packs the digest into a string key.
 */
#include "base/text/MNameDigest.h"

#include <algorithm>
#include <cstring>

namespace
{

// MD5's step table (RFC 1321 3.4): the rotation of each step and the additive constants T[i] = floor(2^32 *
// abs(sin(i + 1))). The program keeps MD5's steps and changes only the initial chaining words.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::uint32_t kConstant[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

std::uint32_t RotateLeft(std::uint32_t value, int bits)
{
    // The bit count must be 1 to 31, as a shift by 32 is undefined; the table's rotations run from
    // 4 to 23.
    return (value << bits) | (value >> (32 - bits));
}

} // namespace

// These words enter every digest, so changing any of them changes all the keys made with
// NameDigestKey.
MNameDigest::MNameDigest()
    : m_state{0x23452301, 0x12232B89, 0x94343ADC, 0x10324364}, m_bitCount{0, 0}, m_block{}, m_pending(0)
{
}

void MNameDigest::Compress(const unsigned char block[64])
{
    std::uint32_t words[16];
    // Bytes are joined low byte first whatever the host's order: 01 02 03 04 gives 0x04030201. The
    // top byte is widened before its shift because a byte of 128 or more would otherwise reach the
    // sign bit of an int.
    for (int i = 0; i < 16; i++)
        words[i] = block[4 * i] | (block[4 * i + 1] << 8) | (block[4 * i + 2] << 16) |
                   (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);
    std::uint32_t a = m_state[0];
    std::uint32_t b = m_state[1];
    std::uint32_t c = m_state[2];
    std::uint32_t d = m_state[3];
    for (int step = 0; step < 64; step++)
    {
        std::uint32_t mixed;
        int word;
        // Each group of 16 steps reads all 16 words once, in its own order; step 16 takes word 81
        // % 16 = 1 and step 17 takes word 86 % 16 = 6.
        switch (step / 16)
        {
        case 0: // F
            mixed = (b & c) | (~b & d);
            word = step;
            break;
        case 1: // G
            mixed = (b & d) | (c & ~d);
            word = (5 * step + 1) % 16;
            break;
        case 2: // H
            mixed = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default: // I
            mixed = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        // Computed before the registers move, because it needs the old a and b.
        const std::uint32_t next = b + RotateLeft(a + mixed + kConstant[step] + words[word], kShift[step]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Added to the old state rather than stored over it, which chains each block to those before
    // it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MNameDigest::Update(MNameDigest& state, const unsigned char* bytes, size_t length)
{
    // A null pointer leaves even the bit count untouched, whatever the length says.
    if (!bytes)
        return;
    // The two halves are joined so that a carry out of the low word reaches the high one.
    const std::uint64_t bits = (static_cast<std::uint64_t>(state.m_bitCount[1]) << 32 | state.m_bitCount[0]) +
                               (static_cast<std::uint64_t>(length) << 3);
    state.m_bitCount[0] = static_cast<std::uint32_t>(bits);
    state.m_bitCount[1] = static_cast<std::uint32_t>(bits >> 32);
    while (length > 0)
    {
        // With 60 bytes pending and 10 new ones, 4 complete the block and the next round stores
        // the other 6.
        const size_t taken = std::min(length, sizeof state.m_block - state.m_pending);
        std::memcpy(state.m_block + state.m_pending, bytes, taken);
        state.m_pending += taken;
        bytes += taken;
        length -= taken;
        // Compressing as soon as the block is full keeps m_pending below 64 between calls, so
        // Final has room for at least its first padding byte.
        if (state.m_pending == sizeof state.m_block)
        {
            state.Compress(state.m_block);
            state.m_pending = 0;
        }
    }
}

void MNameDigest::Final(unsigned char digest[16], MNameDigest& state)
{
    // RFC 1321 3.1-3.2: a 1 bit, zeros to 56 bytes in the block, then the bit count, low word first.
    unsigned char length[8];
    // Taken before the padding goes in, because Update adds the padding to the bit count as well.
    for (int i = 0; i < 4; i++)
    {
        length[i] = static_cast<unsigned char>(state.m_bitCount[0] >> (8 * i));
        length[4 + i] = static_cast<unsigned char>(state.m_bitCount[1] >> (8 * i));
    }
    static const unsigned char padding[64] = {0x80};
    // Pads to 56 bytes in this block or, if those are already used, in the next: 3 pending need 53
    // bytes, and 56 pending need 64, the whole padding array.
    const size_t padLength = state.m_pending < 56 ? 56 - state.m_pending : 120 - state.m_pending;
    const std::uint32_t bitCount[2] = {state.m_bitCount[0], state.m_bitCount[1]};
    Update(state, padding, padLength);
    state.m_bitCount[0] = bitCount[0];
    state.m_bitCount[1] = bitCount[1];
    // These 8 bytes fill the block from 56 to 64, so Update runs the last Compress before the
    // state is read below.
    Update(state, length, sizeof length);
    for (int word = 0; word < 4; word++)
    {
        for (int i = 0; i < 4; i++)
            digest[4 * word + i] = static_cast<unsigned char>(state.m_state[word] >> (8 * i));
    }
}

void MNameDigest::Digest(unsigned char digest[16], const unsigned char* bytes, size_t length)
{
    MNameDigest state;
    Update(state, bytes, length);
    Final(digest, state);
}

void NameDigestKey(const CString& text, CString& out)
{
    MNameDigest state;
    for (WCHAR ch : text.Str())
    {
        // The low byte goes first on any host, so "A" is hashed as 41 00.
        const unsigned char bytes[2] = {static_cast<unsigned char>(ch & 0xFF),
                                        static_cast<unsigned char>(ch >> 8)};
        MNameDigest::Update(state, bytes, 2);
    }
    unsigned char digest[16];
    MNameDigest::Final(digest, state);
    std::u16string key(16, u'\0');
    // Each digest byte becomes one character from 0 to 255, not two hexadecimal digits. A byte may
    // be 0, so the key must be handled by its length of 16 and not as terminated text.
    for (int i = 0; i < 16; i++)
        key[static_cast<size_t>(i)] = digest[i];
    out = CString(std::move(key));
}
