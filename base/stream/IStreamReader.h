#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>

class MBinData;
class NameValueList;

// The one read-stream interface: every byte from the network or from a saved server page passes through it.
// Readers answer the end of their data with -1 or with 0 depending on the class. The field readers read the
// big-endian server formats through Read.
class IStreamReader
{
public:
    IStreamReader();
    virtual ~IStreamReader();
    IStreamReader(const IStreamReader&) = delete;
    IStreamReader& operator=(const IStreamReader&) = delete;

    // Reads up to n bytes into buffer and answers the count; the end is -1 or 0 depending on the reader.
    virtual int Read(unsigned char* buffer, int n) = 0;
    // Skips n bytes; the base skips nothing and answers false.
    virtual bool Skip(int n);
    // Ends the stream early; the base does nothing.
    virtual void Close();
    // Appends everything the stream holds to buffer; the base answers false.
    virtual bool ReadAll(MBinData& buffer);

    // True when one byte arrived.
    bool ReadByte(BYTE& value);
    // True when 2 bytes arrived; big-endian.
    bool ReadShort(WORD& value);
    // True when 4 bytes arrived; big-endian.
    bool ReadInt(int& value);
    // A 32-bit big-endian length (0 to 0x100000), then that many bytes into target. A length of 0 leaves the
    // target unchanged; a negative or larger length answers false without reading on.
    bool ReadBlob(MBinData& target);
    // A 16-bit big-endian byte count, then that many bytes of modified UTF-8 (1 to 3 bytes a character). A
    // malformed sequence cuts the text before it; a text of one space reads as empty. False when the bytes
    // run short, and then text is unchanged.
    bool ReadUTF(CString& text);
    // One line, one byte a character (0-255, no charset decoding): LF ends it, CR is dropped. At the end of
    // the stream, true when something was read.
    bool ReadLine(CString& line);
    // Bytes up to a terminator: once more bytes than the terminator's length were read and the text ends with
    // it, every trailing byte that occurs in the terminator is cut ("A\r\n" with "\n" gives "A\r"). A line of
    // the terminator alone runs on into the next. At the end of the stream, true when something was read.
    bool ReadLineA(std::string& line, const std::string& terminator);

private:
    // Exactly n bytes into buffer; false when the stream ends first.
    bool ReadFully(unsigned char* buffer, int n);

    std::unique_ptr<unsigned char[]> m_scratch; // for ReadUTF texts of at most 1024 bytes, made on first use
};

// Reads name and value texts with ReadUTF and adds each pair (no look-up of an existing name) until a read
// fails; answers true.
bool ReadNameValuePairs(IStreamReader& reader, NameValueList& list);

// Reads the stream to its end (a negative answer, or many 0 answers in a row) and answers all its bytes, null
// when there are none, with their count.
std::unique_ptr<unsigned char[]> ReadStreamToEnd(IStreamReader& reader, int& count);
