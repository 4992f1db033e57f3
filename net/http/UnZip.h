#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class IStreamReader;

// Inflates one gzip member (RFC 1952) of raw DEFLATE data (RFC 1951) while it is still arriving from a source
// reader that it does not own. Every malformed stream ends with -1; nothing is read or written out of bounds.
// The CRC-32 and ISIZE of the trailer are read but not compared; a second member is not read.
// NOTE: its buffers and tables are owned by unique_ptr and vector members, so that they go with the object on
// every path, a failing one too.
class UnZip
{
public:
    explicit UnZip(IStreamReader& source);
    virtual ~UnZip();
    UnZip(const UnZip&) = delete;
    UnZip& operator=(const UnZip&) = delete;

    // Places 1 to length inflated bytes at buffer + offset and answers their count, or -1 when no more will
    // come (end of the member, end of the source or of the input limit, a data error). Bytes decoded before a
    // data error or a cut are delivered first; every later call answers -1. The first call reads the header.
    int Read(unsigned char* buffer, int offset, int length);
    // The number of compressed bytes (header included) that may be taken from the source; 0 until set, so an
    // inflater whose limit is never set yields nothing.
    void SetLimit(int limit);
    // Compressed bytes taken from the source so far.
    int GetTaken() const { return m_taken; }
    // True once the last block and the whole trailer have been read: the member was neither cut nor broken.
    bool IsComplete() const { return m_complete; }

    // One entry of a decoding table, indexed by the next input bits (RFC 1951 orders a code's bits from the
    // most significant, so the table is indexed by the reversed code).
    struct Code
    {
        std::uint16_t value; // literal, length or distance base, or the offset of a sub-table
        std::uint8_t length; // bits this entry consumes
        std::uint8_t info;   // kind << 4 | extra bits (or, for a sub-table link, the sub-table's index bits)
    };
    enum class Alphabet
    {
        Literals,
        Distances,
        LengthCodes,
    };

private:
    enum class Mode
    {
        BlockHeader,
        Stored,
        Huffman,
        Trailer,
    };

    bool ReadHeader();
    bool ReadSourceByte(unsigned char& byte);
    bool Pull();
    void Refill();
    void RefillSlow();
    bool Need(int bits);
    std::uint32_t TakeBits(int bits);
    void AlignToByte();
    bool GetSymbol(const Code* table, int primaryBits, Code& code);
    // Canonical codes (RFC 1951 3.2.2) of the lengths in a table indexed by the next primaryBits input bits;
    // false for a set of lengths that is over-subscribed or unusably incomplete.
    static bool BuildTree(const std::uint8_t* lengths, int count, Alphabet alphabet, int primaryBits,
                          std::vector<Code>& table);
    static std::vector<Code> BuildFixedTree(Alphabet alphabet);
    static const std::vector<Code>& FixedLiterals();
    static const std::vector<Code>& FixedDistances();

    // Decodes until want bytes wait to be delivered, the window has no room, or the stream ends.
    void Decode(int want);
    bool DecodeBlockHeader();
    bool DecodeDynamicHeader();
    bool DecodeCodeLengths(const std::vector<Code>& lengthCodes, int total, std::uint8_t* lengths);
    bool CopyStored(int want);
    // The end of one step of a coded block: more to decode, the block's end, or a data error.
    enum class Step
    {
        More,
        BlockEnd,
        Error,
    };
    bool DecodeHuffman(int want);
    // Symbols while the input holds a whole refill and the window is written up to limit at the most.
    Step DecodeFast(int limit);
    // One symbol, the input's end and bit counts checked.
    Step DecodeSymbol();
    void ReadTrailer();
    void SlideWindow();
    int Pending() const { return m_write - m_delivered; }

    IStreamReader& m_source;
    int m_limit = 0;
    int m_taken = 0;

    bool m_ended = false;
    bool m_complete = false;
    bool m_headerDone = false;
    bool m_inputEnded = false;
    Mode m_mode = Mode::BlockHeader;
    bool m_lastBlock = false;
    int m_storedLeft = 0;

    std::unique_ptr<unsigned char[]> m_input;
    int m_inputPos = 0;
    int m_inputEnd = 0;

    std::uint64_t m_bits = 0; // bits above m_bitCount may already hold the next input bytes
    int m_bitCount = 0;

    // The output: at least the last 32 KiB produced (what distances may reach), then the bytes not yet
    // delivered; slid back when the room after them runs short.
    std::unique_ptr<unsigned char[]> m_window;
    int m_write = 0;
    int m_delivered = 0;

    const Code* m_literals = nullptr;
    const Code* m_distances = nullptr;
    std::vector<Code> m_dynamicLiterals;
    std::vector<Code> m_dynamicDistances;
};
