/*
 * Parses a file of key and value lines into m_lines, looks values up by the beginning of their key
 * and writes the lines back. The constructor does all the reading, through ParseTagged or
 * ParsePlain as m_tagged says, and Encode writes in that same form. The lines do not change after
 * that, so a Line pointer from FindLine holds as long as the object is neither destroyed nor
 * assigned to.
 */
#include "base/stream/MKeyValueFile.h"

#include "base/stream/FileUtil.h"
#include "base/text/TextConversion.h"

#include <algorithm>

namespace
{

constexpr size_t kMaxPathBytes = 255;
constexpr size_t kMaxSeparatorBytes = 10;

// A UTF-8 text cut to at most limit bytes, never inside a character.
std::string CutUtf8(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // text[cut] is the first byte to be dropped. If it is a continuation byte (10xxxxxx), its
    // character began earlier, so the cut moves back to that lead byte. With limit 255 and a
    // two-byte character at 254 and 255, the cut becomes 254.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        cut--;
    return text.substr(0, cut);
}

// Only A to Z change, whatever the locale; the bytes of other UTF-8 characters are compared
// exactly.
char LowerAscii(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Tests the beginning only, so an empty prefix matches every text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

// Three bytes, lowest first: 0x1234 is written as 34 12 00.
void AppendLength(std::string& out, size_t length)
{
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>((length >> 8) & 0xFF);
    out += static_cast<char>((length >> 16) & 0xFF);
}

} // namespace

unsigned char TaggedCheckByte(const std::string& value)
{
    unsigned char check = 0;
    for (char byte : value)
        check ^= static_cast<unsigned char>(byte);
    // "ab" gives 0x61 ^ 0x62 = 3, and an empty value gives 0. "ak" gives 0x61 ^ 0x6B = 10, which
    // becomes 11, so the check byte is never a line feed. Parsing and encoding must both use this
    // function to agree.
    return check == 10 ? 11 : check;
}

MKeyValueFile::MKeyValueFile(const std::string& path, const std::string& separator, bool tagged)
    : m_path(CutUtf8(path, kMaxPathBytes)), m_separator(separator.substr(0, kMaxSeparatorBytes)),
      m_tagged(tagged)
{
    // Both parsers read m_separator[0] and rely on this return.
    if (m_separator.empty())
        return; // nothing could split a line
    const CString file = Utf8ToString(m_path);
    // Asked before loading, so that an oversized file is not pulled into memory; the length really
    // read is checked again below. A file of exactly kMaxFileBytes is accepted.
    if (GetFileSize(file) > kMaxFileBytes)
        return;
    int length = 0;
    const auto data = ReadFileData(file, length);
    if (!data || length > kMaxFileBytes)
        return;
    const std::string bytes(reinterpret_cast<const char*>(data.get()), static_cast<size_t>(length));
    try
    {
        if (m_tagged)
            ParseTagged(bytes);
        else
            ParsePlain(bytes);
    }
    catch (...)
    {
        // A failure halfway leaves no lines at all rather than the first part of the file.
        m_lines.clear();
    }
}

void MKeyValueFile::ParsePlain(const std::string& bytes)
{
    size_t start = 0;
    while (start < bytes.size())
    {
        // A last line without a line feed runs to the end of the bytes; start then lies one past
        // the end, which stops the loop. A file that ends in a line feed gets no extra empty line.
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // NOTE: a section is a line that begins with "["; a "[" inside a value (a descriptor's
        // "MIDlet-Description: Game [v2]") stays part of the value.
        const size_t close = line.find(']');
        if (!line.empty() && line[0] == '[' && close != std::string::npos)
        {
            // Whatever follows the first "]" is dropped, a "\r" included.
            m_lines.push_back(Line{line.substr(0, close + 1), std::nullopt});
            continue;
        }
        // Only the first separator counts: "a:b:c" gives key "a" and value "b:c". Nothing is
        // trimmed, so "a: b" has the value " b".
        const size_t split = line.find(m_separator[0]);
        if (split == std::string::npos)
        {
            // Holds the line's place among the others, without its text; Encode writes it as an
            // empty line.
            m_lines.push_back(Line{});
            continue;
        }
        std::string value = line.substr(split + 1);
        // Removes the carriage return of a CR LF ending; Encode ends its lines with a line feed
        // alone.
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        m_lines.push_back(Line{line.substr(0, split), std::move(value)});
    }
}

void MKeyValueFile::ParseTagged(const std::string& bytes)
{
    size_t position = 0;
    while (position < bytes.size())
    {
        // Whichever comes first decides: a line feed before any separator means a line without a
        // key. Only the key is searched for this way; the value is taken by its length and may
        // contain line feeds and separators.
        const size_t split = bytes.find_first_of(std::string{m_separator[0], '\n'}, position);
        if (split == std::string::npos || bytes[split] == '\n')
        {
            m_lines.push_back(Line{});
            position = split == std::string::npos ? bytes.size() : split + 1;
            continue;
        }
        Line line{bytes.substr(position, split - position), std::nullopt};
        const size_t lengthAt = split + 1;
        // lengthAt is at most the size, so the unsigned subtraction cannot wrap.
        if (bytes.size() - lengthAt < 3)
        {
            m_lines.push_back(std::move(line)); // cut short: this line stays without a value, the rest goes
            return;
        }
        // Going through unsigned char keeps bytes from 0x80 up from turning negative. The bytes 05
        // 01 00 give 5 + 256 = 261.
        const size_t length = static_cast<unsigned char>(bytes[lengthAt]) |
                              (static_cast<size_t>(static_cast<unsigned char>(bytes[lengthAt + 1])) << 8) |
                              (static_cast<size_t>(static_cast<unsigned char>(bytes[lengthAt + 2])) << 16);
        const size_t valueAt = lengthAt + 3;
        // The 2 stands for the check byte and the "u" after the value.
        if (bytes.size() - valueAt < length + 2)
        {
            m_lines.push_back(std::move(line));
            return;
        }
        std::string value = bytes.substr(valueAt, length);
        const size_t checkAt = valueAt + length;
        // After a mismatch the length may be wrong, and with it the start of the next line, so the
        // reading ends here and this line keeps only its key.
        if (bytes[checkAt + 1] != 'u' || static_cast<unsigned char>(bytes[checkAt]) != TaggedCheckByte(value))
        {
            m_lines.push_back(std::move(line));
            return;
        }
        // Unlike a broken line, this one is not added at all. The longest value kept has 20479
        // bytes.
        if (length >= static_cast<size_t>(kMaxTaggedValue))
            return;
        line.value = std::move(value);
        m_lines.push_back(std::move(line));
        // For "k:", 02 00 00, "ab", 03, "u" and a line feed: lengthAt is 2, valueAt 5, checkAt 7,
        // so position becomes 9 and then 10 past the line feed.
        position = checkAt + 2;
        if (position < bytes.size() && bytes[position] == '\n')
            position++;
    }
}

const MKeyValueFile::Line* MKeyValueFile::FindLine(const char* section, const std::string& key, char* out,
                                                   int outSize) const
{
    size_t first = 0;
    if (section)
    {
        const std::string bracketed = "[" + std::string(section) + "]";
        const auto found = std::find_if(m_lines.begin(), m_lines.end(),
                                        [&](const Line& line)
                                        { return line.key && StartsWithNoCase(*line.key, bracketed); });
        if (found == m_lines.end())
            return nullptr;
        // Starts behind the heading, so the heading itself cannot match the key. The search runs
        // to the last line and does not stop at the next section.
        first = static_cast<size_t>(found - m_lines.begin()) + 1;
    }
    for (size_t index = first; index < m_lines.size(); index++)
    {
        const Line& line = m_lines[index];
        // The first key with this beginning wins: "Name" also finds "Name-Long" if that line comes
        // earlier.
        if (!line.key || !StartsWithNoCase(*line.key, key))
            continue;
        if (out && outSize > 0)
        {
            // A line without a value copies as an empty text. With outSize 4 the value "abcdef"
            // becomes "abc" and the zero. When no line is found, out is not touched.
            const std::string& value = line.value ? *line.value : std::string();
            const size_t count = std::min(value.size(), static_cast<size_t>(outSize - 1));
            std::copy_n(value.data(), count, out);
            out[count] = 0;
        }
        return &line;
    }
    return nullptr;
}

std::string MKeyValueFile::GetValueCopy(const char* section, const std::string& key,
                                        const std::string& fallback) const
{
    const Line* line = FindLine(section, key);
    // A value that is present but empty is returned as it is; the fallback stands in only for a
    // missing one.
    return line && line->value ? *line->value : fallback;
}

std::string MKeyValueFile::Encode() const
{
    std::string out;
    for (const Line& line : m_lines)
    {
        // In the plain form only section headings have a key and no value, and they go out without
        // a separator.
        if (!m_tagged && line.key && !line.value)
            out += *line.key;
        else if (line.key)
        {
            // A tagged line that lost its value is written as a complete line with an empty one:
            // length 0, check byte 0 and "u".
            const std::string value = line.value.value_or(std::string());
            out += *line.key + m_separator;
            if (m_tagged)
                AppendLength(out, value.size());
            out += value;
            if (m_tagged)
            {
                out += static_cast<char>(TaggedCheckByte(value));
                out += 'u';
            }
        }
        out += '\n';
    }
    return out;
}

bool MKeyValueFile::Save(bool forced)
{
    if (!forced)
    {
        // The first unforced call takes the count from 2 to 1 and writes nothing, the second
        // reaches 0 and writes. So true does not prove that the file was written; callers that
        // need it on disk must force.
        if (--m_saveCountdown > 0)
            return true;
        m_saveCountdown = 2; // a forced save leaves the count of the unforced ones alone
    }
    try
    {
        const std::string bytes = Encode();
        return WriteFileData(Utf8ToString(m_path), bytes.data(), static_cast<int>(bytes.size()));
    }
    catch (...)
    {
        return false;
    }
}
