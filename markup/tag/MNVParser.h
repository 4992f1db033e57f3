#pragma once

#include "markup/reader/MStringReader.h"
#include "markup/tag/MTag.h"

// The attribute parser of a tag text: name=value pairs, quoted or not. It never fails: missing quotes run to
// the end, a name without "=" gets an empty value, stray characters in names are dropped.
class MNVParser
{
public:
    MNVParser() = default;
    virtual ~MNVParser() = default;

    // Appends one entry per pair to output, in order (nothing happens without output). A negative length
    // reads up to the terminating zero.
    void Parse(const WCHAR* text, int length, NameValueArray* output);

private:
    enum Part
    {
        kCollectingName = 0,
        kNameComplete = 1,
        kCollectingValue = 2,
    };
    enum Quote
    {
        kNoQuote = 0,
        kDoubleQuote = 1,
        kSingleQuote = 2,
    };

    void Step();
    void StepUnquoted();
    void StepQuoted();
    void EmitPair();

    MStringReader m_reader{nullptr, 0};
    int m_current = -1;
    Part m_part = kCollectingName;
    Quote m_quote = kNoQuote;
    CharBuffer m_name;
    CharBuffer m_value;
    NameValueArray* m_output = nullptr;
};
