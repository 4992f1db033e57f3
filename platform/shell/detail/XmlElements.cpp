#include "platform/shell/detail/XmlElements.h"

namespace tovix::shell
{
namespace
{

constexpr int kMaxDepth = 32;

bool IsSpace(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

bool IsNameCharacter(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
           ch == u'_' || ch == u'-' || ch == u'.' || ch == u':' || ch > 0x7F;
}

class Reader
{
public:
    explicit Reader(std::u16string_view text) : m_text(text) {}

    bool Document(XmlElement& root)
    {
        SkipMisc();
        if (!Element(root, 0))
            return false;
        SkipMisc();
        return m_at == m_text.size();
    }

private:
    bool Element(XmlElement& element, int depth)
    {
        if (depth >= kMaxDepth || !Take(u"<") || !Name(element.name))
            return false;
        while (true)
        {
            SkipSpace();
            if (Take(u"/>"))
                return true;
            if (Take(u">"))
                break;
            std::u16string name;
            std::u16string value;
            if (!Name(name) || !Equals() || !Value(value))
                return false;
            element.attributes.emplace_back(std::move(name), std::move(value));
        }
        while (true)
        {
            SkipMisc();
            if (Take(u"</"))
            {
                std::u16string name;
                SkipSpace();
                if (!Name(name) || name != element.name)
                    return false;
                SkipSpace();
                return Take(u">");
            }
            XmlElement child;
            if (!Element(child, depth + 1))
                return false;
            element.children.push_back(std::move(child));
        }
    }

    bool Name(std::u16string& name)
    {
        const size_t start = m_at;
        while (m_at < m_text.size() && IsNameCharacter(m_text[m_at]))
            ++m_at;
        name = std::u16string(m_text.substr(start, m_at - start));
        return !name.empty();
    }

    bool Equals()
    {
        SkipSpace();
        if (!Take(u"="))
            return false;
        SkipSpace();
        return true;
    }

    bool Value(std::u16string& value)
    {
        if (m_at >= m_text.size() || (m_text[m_at] != u'"' && m_text[m_at] != u'\''))
            return false;
        const char16_t quote = m_text[m_at++];
        while (m_at < m_text.size() && m_text[m_at] != quote)
        {
            const char16_t ch = m_text[m_at];
            if (ch == u'<')
                return false;
            if (ch != u'&')
            {
                value += ch;
                ++m_at;
            }
            else if (!Entity(value))
                return false;
        }
        return Take(std::u16string_view(&quote, 1));
    }

    bool Entity(std::u16string& value)
    {
        const size_t end = m_text.find(u';', m_at);
        if (end == std::u16string_view::npos || end - m_at > 10)
            return false;
        const std::u16string_view name = m_text.substr(m_at + 1, end - m_at - 1);
        m_at = end + 1;
        static constexpr std::pair<std::u16string_view, char16_t> kNamed[] = {
            {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
        for (const auto& [entity, ch] : kNamed)
            if (name == entity)
            {
                value += ch;
                return true;
            }
        return Reference(name, value);
    }

    // "#65" or "#x41", a character of the basic plane.
    static bool Reference(std::u16string_view name, std::u16string& value)
    {
        if (name.size() < 2 || name[0] != u'#')
            return false;
        const bool hex = name[1] == u'x';
        unsigned code = 0;
        for (char16_t ch : name.substr(hex ? 2 : 1))
        {
            int digit = -1;
            if (ch >= u'0' && ch <= u'9')
                digit = ch - u'0';
            else if (hex && ch >= u'a' && ch <= u'f')
                digit = ch - u'a' + 10;
            else if (hex && ch >= u'A' && ch <= u'F')
                digit = ch - u'A' + 10;
            if (digit < 0)
                return false;
            code = code * (hex ? 16 : 10) + static_cast<unsigned>(digit);
            if (code > 0xFFFF)
                return false;
        }
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || name.size() == (hex ? 2u : 1u))
            return false;
        value += static_cast<char16_t>(code);
        return true;
    }

    // White space, comments and the XML declaration.
    void SkipMisc()
    {
        while (true)
        {
            SkipSpace();
            if (Skip(u"<!--", u"-->") || Skip(u"<?", u"?>"))
                continue;
            return;
        }
    }

    bool Skip(std::u16string_view open, std::u16string_view close)
    {
        if (m_text.substr(m_at, open.size()) != open)
            return false;
        const size_t end = m_text.find(close, m_at + open.size());
        if (end == std::u16string_view::npos)
            return false; // left where it is, it is no element either
        m_at = end + close.size();
        return true;
    }

    void SkipSpace()
    {
        while (m_at < m_text.size() && IsSpace(m_text[m_at]))
            ++m_at;
    }

    bool Take(std::u16string_view token)
    {
        if (m_text.substr(m_at, token.size()) != token)
            return false;
        m_at += token.size();
        return true;
    }

    std::u16string_view m_text;
    size_t m_at = 0;
};

} // namespace

const std::u16string* XmlElement::Attribute(std::u16string_view attribute) const
{
    for (const auto& [name, value] : attributes)
        if (name == attribute)
            return &value;
    return nullptr;
}

bool ReadXmlElements(std::u16string_view text, XmlElement& root)
{
    root = XmlElement{};
    return Reader(text).Document(root);
}

} // namespace tovix::shell
