#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

class IStreamReader;

// One byte read as a signed value (-128 to 127), as the server page records send their small numbers.
bool ReadSignedByte(IStreamReader& stream, int& value);

// One element record of a server page's text block: a signed code (a positive one opens the element, its
// negation closes it) and the attribute slots its typesetter call reads.
struct MQZElement
{
    static constexpr int kAttributeOffset = 60; // a code byte of 60 or more carries attributes
    static constexpr int kMaxListValues = 18;   // an integer list keeps at most this many values

    // Element codes.
    static constexpr int kTextRun = 0;
    static constexpr int kParagraph = 1;
    static constexpr int kTitle = 2;
    static constexpr int kForm = 3;
    static constexpr int kLink = 4;
    static constexpr int kImage = 6;
    static constexpr int kBold = 8;
    static constexpr int kItalic = 10;
    static constexpr int kBigFont = 11;
    static constexpr int kField = 12;
    static constexpr int kSelect = 14;
    static constexpr int kOption = 16;
    static constexpr int kTextArea = 18;
    static constexpr int kMeta = 19;
    static constexpr int kEndOfRecords = 26;
    static constexpr int kRule = 27;
    static constexpr int kButton = 28;
    static constexpr int kStrike = 30;
    static constexpr int kIndent = 32;
    static constexpr int kAnchor = 34;
    static constexpr int kColor = 38;
    static constexpr int kColorBlock = 40;
    static constexpr int kFormLinks = 41;
    static constexpr int kBlock = 43;
    static constexpr int kDiv = 44;
    static constexpr int kDroppedText = 50;
    static constexpr int kDroppedTextAlso = 51;

    enum class ReadResult
    {
        Read,
        End,    // the data ended before the code byte
        Failed, // the data ended inside the record
    };

    // Reads the next record: the code byte, the attributes up to the tag -1 and the text that follows codes
    // 0, 50 and 51. Every slot starts empty for each record.
    ReadResult Read(IStreamReader& stream);

    int code = 0;
    CString s[5];
    int i[10] = {};
    BYTE b[2] = {};
    BYTE f[4] = {};
    CString text;

private:
    bool ReadAttributes(IStreamReader& stream);
    bool ReadAttribute(IStreamReader& stream, int tag);
};
