#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>

// The digest that turns a text into a stable 16-byte key for records this program stores itself (saved login
// forms keyed by their field names). It has MD5's shape and step table, with initial values of its own;
// stored keys depend on both, so neither may change.
class MNameDigest
{
public:
    MNameDigest();

    // Appends bytes; every full 64-byte block is compressed.
    static void Update(MNameDigest& state, const unsigned char* bytes, size_t length);
    // Pads as MD5 does and writes the four chaining words, each little-endian. The state is spent afterwards.
    static void Final(unsigned char digest[16], MNameDigest& state);
    static void Digest(unsigned char digest[16], const unsigned char* bytes, size_t length);

private:
    void Compress(const unsigned char block[64]);

    std::uint32_t m_state[4];
    std::uint32_t m_bitCount[2]; // low word first
    unsigned char m_block[64];
    size_t m_pending;
};

// The digest of the text's UTF-16LE bytes as 16 characters, one per digest byte (values 0 to 255).
void NameDigestKey(const CString& text, CString& out);
