#pragma once

// A text file of "key SEP value" lines, optionally under "[section]" lines: the reader of Java application
// descriptors (separator ":"). It also knows a length-tagged form in which every value carries its length and
// a check byte: key SEP, the length as 3 bytes little-endian, the value, the check byte and "u", then "\n".

#include <optional>
#include <string>
#include <vector>

class MKeyValueFile
{
public:
    struct Line
    {
        std::optional<std::string> key;   // none for a line without the separator; "[name]" for a section
        std::optional<std::string> value; // none for sections, empty lines and a broken tagged line
    };

    // The largest file read.
    static constexpr int kMaxFileBytes = 1 << 20;
    // A tagged value this long or longer ends the reading.
    static constexpr int kMaxTaggedValue = 20480;

    // Keeps path (UTF-8, cut to 255 bytes) and separator (cut to 10 bytes) and reads the file; a missing file
    // gives no lines.
    MKeyValueFile(const std::string& path, const std::string& separator, bool tagged);

    // The value of the line found (see FindLine), or the fallback when none is found or it has no value.
    std::string GetValueCopy(const char* section, const std::string& key, const std::string& fallback) const;
    // The first line after the section's line (when a section is given: the first line whose key begins with
    // "[section]", without case) whose key begins with key, compared without case over key's length. null
    // when none. NOTE: with out, at most outSize - 1 bytes of the value are copied, then a zero.
    const Line* FindLine(const char* section, const std::string& key, char* out = nullptr,
                         int outSize = 0) const;
    // Writes every line back. Unless forced only every second call writes; forced calls write without
    // counting.
    bool Save(bool forced);

    const std::vector<Line>& Lines() const { return m_lines; }

private:
    void ParsePlain(const std::string& bytes);
    void ParseTagged(const std::string& bytes);
    std::string Encode() const;

    std::string m_path;
    std::string m_separator;
    bool m_tagged;
    std::vector<Line> m_lines;
    int m_saveCountdown = 2;
};

// The check byte of a tagged value: the XOR of its bytes, with 10 (a line feed) written as 11.
unsigned char TaggedCheckByte(const std::string& value);
