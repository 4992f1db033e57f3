/*
 * Splits a tag text into name and value pairs with a state machine fed one character at a time.
 * Parse resets the state and loops over the reader; Step picks the quoted or unquoted rules, and
 * both collect into the shared name and value buffers until EmitPair moves them to the output. In
 * "a href='x'" the "h" emits "a" with an empty value, and the closing quote emits "href" with "x".
 */
#include "markup/tag/MNVParser.h"

#include "base/text/CharClasses.h"

namespace
{

bool IsTagSpace(int ch)
{
    return ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u' ';
}

} // namespace

void MNVParser::Parse(const WCHAR* text, int length, NameValueArray* output)
{
    if (!output || !text)
        return;
    m_reader = MStringReader(text, length);
    m_output = output;
    m_part = kCollectingName;
    m_quote = kNoQuote;
    m_name.clear();
    m_value.clear();
    while ((m_current = m_reader.ReadChar()) != -1)
        Step();
    // A bare name or an unquoted value at the end of the text has nothing after it to trigger its
    // output.
    EmitPair();
    m_output = nullptr;
}

void MNVParser::Step()
{
    if (m_quote == kNoQuote)
        StepUnquoted();
    else
        StepQuoted();
}

void MNVParser::StepUnquoted()
{
    const WCHAR ch = static_cast<WCHAR>(m_current);
    if (IsTagSpace(ch))
    {
        // The name is not emitted yet, because "=" may still follow the space, as in "a = b".
        if (m_part == kCollectingName && !m_name.empty())
            m_part = kNameComplete;
        else if (m_part == kCollectingValue && !m_value.empty())
            EmitPair();
        return;
    }
    if (ch == u'"' || ch == u'\'')
    {
        m_quote = ch == u'"' ? kDoubleQuote : kSingleQuote;
        return;
    }
    if (ch == u'=')
    {
        m_part = kCollectingValue; // an unquoted value loses every "=" it holds
        return;
    }
    switch (m_part)
    {
    case kCollectingName:
        if (IsWordChar(ch))
            m_name += ch;
        break;
    case kNameComplete:
        EmitPair(); // the previous name had no value
        m_name += ch;
        break;
    case kCollectingValue:
        m_value += ch;
        break;
    }
}

void MNVParser::StepQuoted()
{
    const WCHAR ch = static_cast<WCHAR>(m_current);
    if (ch == (m_quote == kDoubleQuote ? u'"' : u'\''))
    {
        m_quote = kNoQuote;
        if (m_part == kCollectingName)
            m_part = kNameComplete;
        else if (m_part == kCollectingValue)
            EmitPair();
        return;
    }
    if (m_part == kNameComplete)
    {
        EmitPair();
        return; // the character is dropped
    }
    CharBuffer& target = m_part == kCollectingName ? m_name : m_value;
    target += ch;
    // The backslash and the character after it are both stored, so an escaped quote does not close
    // the value.
    if (ch == u'\\')
    {
        m_current = m_reader.ReadChar();
        if (m_current != -1)
            target += static_cast<WCHAR>(m_current);
    }
}

void MNVParser::EmitPair()
{
    m_part = kCollectingName;
    if (m_name.empty() && m_value.empty())
        return;
    m_output->push_back(std::make_unique<NameValue>(CString(std::u16string_view(m_name)),
                                                    CString(std::u16string_view(m_value))));
    m_name.clear();
    m_value.clear();
}
