#pragma once

// A source of UTF-16 characters for the markup and style readers.
class IReader
{
public:
    virtual ~IReader() = default;
    // The next character, 0 to 0xFFFF; -1 at the end of the input or when a read fails.
    virtual int ReadChar() = 0;
};
