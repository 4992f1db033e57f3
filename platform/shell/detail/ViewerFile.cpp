#include "platform/shell/detail/ViewerFile.h"

#include <algorithm>
#include <string>

namespace tovix::shell
{

namespace
{

enum class Content
{
    Jpeg,
    Png,
    Gif,
    Bmp,
    Webp,
    Tiff,
    Mp3,
    Aac,
    Wave,
    Amr,
    Midi,
    Ogg,
    Flac,
    IsoMedia, // MP4, 3GP, QuickTime
    Asf,      // WMA, WMV
    Avi,
    Matroska,
    MpegProgram,
    Flv,
    Pdf,
    Text,
    Html,
};

struct ViewerType
{
    std::u16string_view extension; // lower case, without the dot
    Content content;
};

constexpr ViewerType kViewerTypes[] = {
    {u"jpg", Content::Jpeg},      {u"jpeg", Content::Jpeg},       {u"jpe", Content::Jpeg},
    {u"png", Content::Png},       {u"gif", Content::Gif},         {u"bmp", Content::Bmp},
    {u"webp", Content::Webp},     {u"tif", Content::Tiff},        {u"tiff", Content::Tiff},
    {u"mp3", Content::Mp3},       {u"aac", Content::Aac},         {u"m4a", Content::IsoMedia},
    {u"wav", Content::Wave},      {u"amr", Content::Amr},         {u"mid", Content::Midi},
    {u"midi", Content::Midi},     {u"ogg", Content::Ogg},         {u"oga", Content::Ogg},
    {u"opus", Content::Ogg},      {u"flac", Content::Flac},       {u"wma", Content::Asf},
    {u"mp4", Content::IsoMedia},  {u"m4v", Content::IsoMedia},    {u"3gp", Content::IsoMedia},
    {u"3g2", Content::IsoMedia},  {u"mov", Content::IsoMedia},    {u"wmv", Content::Asf},
    {u"asf", Content::Asf},       {u"avi", Content::Avi},         {u"mkv", Content::Matroska},
    {u"webm", Content::Matroska}, {u"mpg", Content::MpegProgram}, {u"mpeg", Content::MpegProgram},
    {u"flv", Content::Flv},       {u"ogv", Content::Ogg},         {u"pdf", Content::Pdf},
    {u"txt", Content::Text},      {u"text", Content::Text},       {u"htm", Content::Html},
    {u"html", Content::Html},     {u"xhtml", Content::Html},      {u"xht", Content::Html},
};

// The lower-case extension of the last name of a path; empty without a dot.
std::u16string ExtensionOf(std::u16string_view name)
{
    const size_t separator = name.find_last_of(u"\\/");
    const std::u16string_view leaf =
        separator == std::u16string_view::npos ? name : name.substr(separator + 1);
    const size_t dot = leaf.rfind(u'.');
    if (dot == std::u16string_view::npos)
        return {};
    std::u16string extension(leaf.substr(dot + 1));
    for (char16_t& ch : extension)
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<char16_t>(ch - u'A' + u'a');
    return extension;
}

bool At(std::string_view head, size_t offset, std::string_view signature)
{
    return head.size() >= offset + signature.size() && head.substr(offset, signature.size()) == signature;
}

// A RIFF container of the given form (WAVE, AVI, WEBP).
bool IsRiff(std::string_view head, std::string_view form)
{
    return At(head, 0, "RIFF") && At(head, 8, form);
}

unsigned char ByteAt(std::string_view head, size_t offset)
{
    return offset < head.size() ? static_cast<unsigned char>(head[offset]) : 0;
}

// An MPEG audio frame header: eleven set bits of frame sync.
bool IsMpegAudioFrame(std::string_view head)
{
    return ByteAt(head, 0) == 0xFF && (ByteAt(head, 1) & 0xE0) == 0xE0;
}

// ISO base media (ISO/IEC 14496-12): a first box of one of the kinds a movie file starts with.
bool IsIsoMedia(std::string_view head)
{
    for (const std::string_view box : {"ftyp", "moov", "mdat", "wide", "free"})
        if (At(head, 4, box))
            return true;
    return false;
}

// The text units of the head: UTF-16 after its byte-order mark, else the bytes themselves (UTF-8 or a code
// page) after a UTF-8 byte-order mark. False when a unit is a control character that no text holds.
bool ReadTextUnits(std::string_view head, std::u16string& units)
{
    const bool little = At(head, 0, "\xFF\xFE");
    const bool big = At(head, 0, "\xFE\xFF");
    if (little || big)
    {
        for (size_t i = 2; i + 1 < head.size(); i += 2)
        {
            const unsigned first = ByteAt(head, i);
            const unsigned second = ByteAt(head, i + 1);
            units += static_cast<char16_t>(little ? second << 8 | first : first << 8 | second);
        }
    }
    else
    {
        if (At(head, 0, "\xEF\xBB\xBF"))
            head.remove_prefix(3);
        for (const char byte : head)
            units += static_cast<char16_t>(static_cast<unsigned char>(byte));
    }
    return std::none_of(units.begin(), units.end(),
                        [](char16_t unit) {
                            return unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\v' &&
                                   unit != u'\f' && unit != u'\r';
                        });
}

// Plain text, and not a script's "#!" line, which a desktop takes for a program whatever the name says.
bool IsPlainText(std::string_view head)
{
    std::u16string units;
    return ReadTextUnits(head, units) && !units.starts_with(u"#!");
}

// Text whose first character after blanks opens a tag.
bool IsMarkup(std::string_view head)
{
    std::u16string units;
    if (!ReadTextUnits(head, units))
        return false;
    const size_t first = units.find_first_not_of(u" \t\n\v\f\r");
    return first != std::u16string::npos && units[first] == u'<';
}

bool HasContent(Content content, std::string_view head)
{
    switch (content)
    {
    case Content::Jpeg:
        return At(head, 0, "\xFF\xD8\xFF");
    case Content::Png:
        return At(head, 0, "\x89PNG\r\n\x1A\n");
    case Content::Gif:
        return At(head, 0, "GIF87a") || At(head, 0, "GIF89a");
    case Content::Bmp:
        return At(head, 0, "BM");
    case Content::Webp:
        return IsRiff(head, "WEBP");
    case Content::Tiff:
        return At(head, 0, std::string_view("II*\0", 4)) || At(head, 0, std::string_view("MM\0*", 4));
    case Content::Mp3:
        return At(head, 0, "ID3") || IsMpegAudioFrame(head);
    case Content::Aac:
        return At(head, 0, "ID3") || At(head, 0, "ADIF") || IsMpegAudioFrame(head);
    case Content::Wave:
        return IsRiff(head, "WAVE");
    case Content::Amr:
        return At(head, 0, "#!AMR");
    case Content::Midi:
        return At(head, 0, "MThd");
    case Content::Ogg:
        return At(head, 0, "OggS");
    case Content::Flac:
        return At(head, 0, "fLaC");
    case Content::IsoMedia:
        return IsIsoMedia(head);
    case Content::Asf:
        return At(head, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11");
    case Content::Avi:
        return IsRiff(head, "AVI ");
    case Content::Matroska:
        return At(head, 0, "\x1A\x45\xDF\xA3");
    case Content::MpegProgram:
        return At(head, 0, std::string_view("\0\0\x01\xBA", 4)) ||
               At(head, 0, std::string_view("\0\0\x01\xB3", 4));
    case Content::Flv:
        return At(head, 0, "FLV");
    case Content::Pdf:
        return At(head, 0, "%PDF-");
    case Content::Text:
        return IsPlainText(head);
    case Content::Html:
        return IsMarkup(head);
    }
    return false;
}

} // namespace

bool IsViewerFile(std::u16string_view name, std::string_view head)
{
    const std::u16string extension = ExtensionOf(name);
    for (const ViewerType& type : kViewerTypes)
        if (type.extension == extension)
            return HasContent(type.content, head);
    return false;
}

} // namespace tovix::shell
