/*
 * Formats UTF-16 text in printf style from arguments captured with their types. FormatText makes a
 * Formatter for a single pass: Run copies plain characters and hands directives to Conversion,
 * which reads flags, width, precision and length prefix in that order, and Emit then picks the
 * writer for the conversion letter. One cursor moves through the format and another through the
 * arguments, so the order of reading decides which argument serves which directive. The writers go
 * by the captured type as well as the letter, so a mismatch prints a converted, zero or empty
 * value.
 */
#include "platform/mfc/CString.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace tovix::mfc
{
namespace
{

struct Directive
{
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    int width = 0;
    // -1 means that no precision was given, which differs from 0: for the value 0, %d prints 0 but
    // %.0d prints nothing.
    int precision = -1;
    char16_t conversion = 0;
};

class Formatter
{
public:
    Formatter(std::u16string_view format, const FormatArg* args, int count)
        : m_format(format), m_args(args), m_count(count)
    {
    }

    std::u16string Run()
    {
        while (m_position < m_format.size())
        {
            char16_t ch = m_format[m_position++];
            if (ch != u'%')
                m_out += ch;
            else if (m_position < m_format.size() && m_format[m_position] == u'%')
            {
                m_out += u'%';
                ++m_position;
            }
            else
                Conversion();
        }
        return std::move(m_out);
    }

private:
    const FormatArg& NextArg()
    {
        // Past the last argument a value of Kind::None stands in, which prints as 0 for numbers
        // and as nothing for %s. It is static because a reference to it is returned.
        static const FormatArg none;
        return m_next < m_count ? m_args[m_next++] : none;
    }

    int NextIntArg()
    {
        const FormatArg& arg = NextArg();
        if (arg.kind == FormatArg::Kind::Signed)
            return static_cast<int>(arg.signedValue);
        if (arg.kind == FormatArg::Kind::Unsigned)
            return static_cast<int>(arg.unsignedValue);
        return 0;
    }

    int ReadNumber()
    {
        // Without digits the answer is 0, so %.f means precision 0, not the default.
        int value = 0;
        while (m_position < m_format.size() && m_format[m_position] >= u'0' && m_format[m_position] <= u'9')
            value = value * 10 + (m_format[m_position++] - u'0');
        return value;
    }

    bool Peek(char16_t ch) const { return m_position < m_format.size() && m_format[m_position] == ch; }

    void Conversion()
    {
        Directive directive;
        // Flags may come in any order and repeat. A leading 0 is a flag, so %08d leaves 8 for the
        // width, while the 0 in %10d is reached only by ReadNumber.
        for (bool more = true; more && m_position < m_format.size();)
        {
            switch (m_format[m_position])
            {
            case u'-':
                directive.left = true;
                break;
            case u'0':
                directive.zero = true;
                break;
            case u'+':
                directive.plus = true;
                break;
            case u' ':
                directive.space = true;
                break;
            case u'#':
                directive.alternate = true;
                break;
            default:
                more = false;
                // Skips the increment below, so that the first character that is no flag stays for
                // the width.
                continue;
            }
            ++m_position;
        }
        if (Peek(u'*'))
        {
            ++m_position;
            directive.width = NextIntArg();
            // A negative width from an argument asks for left alignment: -6 acts as the - flag
            // with width 6.
            if (directive.width < 0)
            {
                directive.left = true;
                directive.width = -directive.width;
            }
        }
        else
            directive.width = ReadNumber();
        if (Peek(u'.'))
        {
            ++m_position;
            if (Peek(u'*'))
            {
                ++m_position;
                // A negative value here counts as no precision, since the writers test for below
                // 0.
                directive.precision = NextIntArg();
            }
            else
                directive.precision = ReadNumber();
        }
        SkipLengthPrefix();
        // A format that ends inside a directive writes nothing for it, though arguments read for *
        // are used up.
        if (m_position >= m_format.size())
            return;
        directive.conversion = m_format[m_position++];
        Emit(directive);
    }

    void SkipLengthPrefix()
    {
        while (m_position < m_format.size())
        {
            char16_t ch = m_format[m_position];
            if (ch == u'h' || ch == u'l' || ch == u'L' || ch == u'z' || ch == u'j' || ch == u't' ||
                ch == u'w')
                ++m_position;
            else if (ch == u'I' && m_format.substr(m_position, 3) == u"I64")
                m_position += 3;
            else if (ch == u'I' && m_format.substr(m_position, 3) == u"I32")
                m_position += 3;
            else
                return;
        }
    }

    void Emit(const Directive& directive)
    {
        switch (directive.conversion)
        {
        case u'd':
        case u'i':
            EmitSigned(directive, NextArg());
            break;
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            EmitUnsigned(directive, NextArg());
            break;
        case u'c':
            EmitChar(directive, NextArg());
            break;
        case u's':
        case u'S':
            EmitText(directive, NextArg());
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            EmitFloat(directive, NextArg());
            break;
        case u'p':
            EmitPointer(directive, NextArg());
            break;
        default:
            // An unknown letter is written without its percent sign and takes no value argument,
            // so later directives keep theirs.
            m_out += directive.conversion;
            break;
        }
    }

    static std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

    // The sign or 0x prefix comes apart from the body so that zeros can go between them, while
    // spaces go outside: %05d of -42 has length 3, needs two zeros and gives -0042. Left alignment
    // overrides the zero flag, and so does a given precision.
    void Pad(const Directive& directive, std::u16string body, std::u16string_view sign = {})
    {
        size_t length = sign.size() + body.size();
        size_t width = directive.width > 0 ? static_cast<size_t>(directive.width) : 0;
        if (length >= width)
        {
            m_out += sign;
            m_out += body;
        }
        else if (directive.left)
        {
            m_out += sign;
            m_out += body;
            m_out.append(width - length, u' ');
        }
        else if (directive.zero && directive.precision < 0 && directive.conversion != u's' &&
                 directive.conversion != u'c')
        {
            m_out += sign;
            m_out.append(width - length, u'0');
            m_out += body;
        }
        else
        {
            m_out.append(width - length, u' ');
            m_out += sign;
            m_out += body;
        }
    }

    static std::u16string Digits(std::uint64_t value, int base, bool upper, int precision)
    {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        std::u16string text;
        // Digits come out lowest first and are put in front: 26 in base 16 yields a, then 1,
        // giving 1a. Zero yields none, so it gets its 0 below, unless a precision sets the least
        // number of digits.
        while (value > 0)
        {
            text.insert(text.begin(), static_cast<char16_t>(digits[value % static_cast<unsigned>(base)]));
            value /= static_cast<unsigned>(base);
        }
        if (precision < 0 && text.empty())
            text = u"0";
        if (precision > 0 && text.size() < static_cast<size_t>(precision))
            text.insert(0, static_cast<size_t>(precision) - text.size(), u'0');
        return text;
    }

    void EmitSigned(const Directive& directive, const FormatArg& arg)
    {
        // An unsigned argument is read as the bit pattern of its width, so a 32-bit 4294967295
        // prints as -1. A float loses its fraction.
        std::int64_t value = 0;
        if (arg.kind == FormatArg::Kind::Signed)
            value = arg.signedValue;
        else if (arg.kind == FormatArg::Kind::Unsigned)
            value = arg.bits == 64 ? static_cast<std::int64_t>(arg.unsignedValue)
                                   : static_cast<std::int32_t>(static_cast<std::uint32_t>(arg.unsignedValue));
        else if (arg.kind == FormatArg::Kind::Float)
            value = static_cast<std::int64_t>(arg.floatValue);
        // Negated as unsigned because the lowest 64-bit value has no positive counterpart in the
        // signed type; wraparound gives its magnitude.
        std::uint64_t magnitude =
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        std::u16string_view sign = value < 0 ? u"-" : directive.plus ? u"+" : directive.space ? u" " : u"";
        Pad(directive, Digits(magnitude, 10, false, directive.precision), sign);
    }

    void EmitUnsigned(const Directive& directive, const FormatArg& arg)
    {
        // A negative 32-bit argument is cut to 32 bits before it is widened, so -1 with %x gives
        // ffffffff and not sixteen digits.
        std::uint64_t value = 0;
        if (arg.kind == FormatArg::Kind::Unsigned)
            value = arg.unsignedValue;
        else if (arg.kind == FormatArg::Kind::Signed)
            value = arg.bits == 64 ? static_cast<std::uint64_t>(arg.signedValue)
                                   : static_cast<std::uint32_t>(static_cast<std::int32_t>(arg.signedValue));
        int base = directive.conversion == u'o' ? 8 : directive.conversion == u'u' ? 10 : 16;
        std::u16string body = Digits(value, base, directive.conversion == u'X', directive.precision);
        // The prefix travels as Pad's sign, so %#06x of 255 gives 0x00ff.
        std::u16string_view prefix;
        if (directive.alternate && value != 0 && base == 16)
            prefix = directive.conversion == u'X' ? u"0X" : u"0x";
        Pad(directive, body, prefix);
    }

    void EmitChar(const Directive& directive, const FormatArg& arg)
    {
        char16_t ch = 0;
        if (arg.kind == FormatArg::Kind::Signed)
            ch = static_cast<char16_t>(arg.signedValue);
        else if (arg.kind == FormatArg::Kind::Unsigned)
            ch = static_cast<char16_t>(arg.unsignedValue);
        Pad(directive, std::u16string(1, ch));
    }

    void EmitText(const Directive& directive, const FormatArg& arg)
    {
        // Narrow text is widened byte by byte, without decoding. Precision caps the length before
        // padding, so %5.3s of abcdef gives two spaces and abc.
        std::u16string text;
        if (arg.kind == FormatArg::Kind::WideText)
            text = arg.wide;
        else if (arg.kind == FormatArg::Kind::NarrowText)
            text.assign(arg.narrow.begin(), arg.narrow.end());
        if (directive.precision >= 0 && text.size() > static_cast<size_t>(directive.precision))
            text.resize(static_cast<size_t>(directive.precision));
        Pad(directive, std::move(text));
    }

    void EmitFloat(const Directive& directive, const FormatArg& arg)
    {
        double value = 0;
        if (arg.kind == FormatArg::Kind::Float)
            value = arg.floatValue;
        else if (arg.kind == FormatArg::Kind::Signed)
            value = static_cast<double>(arg.signedValue);
        else if (arg.kind == FormatArg::Kind::Unsigned)
            value = static_cast<double>(arg.unsignedValue);
        // The directive is rebuilt as a narrow format and snprintf does the rounding, sign and
        // padding, so Pad is not used: %08.2f turns 3.14159 into 00003.14.
        std::string format = "%";
        if (directive.left)
            format += '-';
        if (directive.zero)
            format += '0';
        if (directive.plus)
            format += '+';
        if (directive.space)
            format += ' ';
        if (directive.alternate)
            format += '#';
        if (directive.width > 0)
            format += std::to_string(directive.width);
        if (directive.precision >= 0)
            format += "." + std::to_string(directive.precision);
        format += static_cast<char>(directive.conversion);
        char buffer[512];
        // snprintf answers the length it needed, which can exceed the buffer, so the copy stops at
        // the 511 characters stored.
        int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
        if (length > 0)
            m_out += Widen(std::string(
                buffer, static_cast<size_t>(std::min(length, static_cast<int>(sizeof buffer) - 1))));
    }

    void EmitPointer(const Directive& directive, const FormatArg& arg)
    {
        auto value =
            reinterpret_cast<std::uintptr_t>(arg.kind == FormatArg::Kind::Pointer ? arg.pointer : nullptr);
        // The fixed precision gives two digits for each byte, 16 for an 8-byte pointer, whatever
        // precision the format asked for.
        Pad(directive, Digits(value, 16, true, static_cast<int>(sizeof(void*) * 2)));
    }

    std::u16string_view m_format;
    const FormatArg* m_args;
    int m_count;
    int m_next = 0;
    size_t m_position = 0;
    std::u16string m_out;
};

} // namespace

// The format and arguments are only referred to and must live until this returns. CString::Format
// replaces its text after that, so a string can be an argument to its own Format.
std::u16string FormatText(std::u16string_view format, const FormatArg* args, int count)
{
    return Formatter(format, args, count).Run();
}

} // namespace tovix::mfc
