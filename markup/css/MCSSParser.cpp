/*
 * Turns style text into rules one character at a time. RunLoop reads a character and Step hands it
 * to the handler of the current state, the top of a stack; text gathers in one shared buffer until
 * a delimiter flushes it as a selector, a property name or a value. Strings, comments and
 * parentheses push a state and, once popped, return to what they interrupted. ParseSheet builds
 * its own rules and hands them to the sheet, while ParseDeclarations writes into the caller's rule
 * with no sheet set, which EndRule takes as the sign to add nothing.
 */
#include "markup/css/MCSSParser.h"

#include "markup/css/MCSSStyleSheet.h"
#include "markup/css/MCSSUnit.h"
#include "markup/reader/MStringReader.h"

#include <algorithm>
#include <new>

MCSSParser::MCSSParser(ICSSParserEventListner* listener) : m_listener(listener) {}

MCSSParser::~MCSSParser() = default;

void MCSSParser::ParseSheet(MStringReader& reader, MCSSStyleSheet& sheet)
{
    Begin(reader);
    m_sheet = &sheet;
    // The declaration and the rule must exist before the first character, since the flush methods
    // write into them and drop the text when the one they need is null.
    NewDeclaration();
    NewRule();
    RunLoop();
    FlushValue();
    // Must run while m_sheet is still set, or EndRule would return at once and a last rule without
    // its brace would be lost.
    EndRule();
    m_sheet = nullptr;
    m_reader = nullptr;
}

void MCSSParser::ParseDeclarations(MStringReader& reader, MCSSUnit& rule)
{
    Begin(reader);
    // A style attribute has no opening brace, so it starts inside a block; in the selector state a
    // colon would be kept as text instead of ending a property name.
    PushState(kDeclarations);
    m_rule = &rule;
    NewDeclaration();
    RunLoop();
    FlushValue();
    m_rule = nullptr;
    m_reader = nullptr;
}

void MCSSParser::Begin(MStringReader& reader)
{
    m_reader = &reader;
    m_states.clear();
    m_state = kSelectors;
    m_buffer.clear();
}

void MCSSParser::RunLoop()
{
    // The end of the text (-1) or a zero character stops.
    while ((m_current = m_reader->ReadChar()) > 0)
        Step();
    if (std::find(m_states.begin(), m_states.end(), kAtBlock) != m_states.end())
        m_buffer.clear(); // an at-rule's block cut short by the end gives nothing
}

void MCSSParser::Step()
{
    switch (m_state)
    {
    case kDoubleQuoted:
        StepQuoted(u'"');
        break;
    case kSingleQuoted:
        StepQuoted(u'\'');
        break;
    case kHtmlComment:
        StepHtmlComment();
        break;
    case kBlockComment:
        StepBlockComment();
        break;
    case kLineComment:
        if (m_current == u'\r' || m_current == u'\n')
            PopState();
        break;
    case kParentheses:
        Append();
        if (m_current == u')')
            PopState(); // parentheses do not nest
        break;
    case kAtRule:
        StepAtRule();
        break;
    case kAtBlock:
        StepAtBlock();
        break;
    default:
        StepOutside();
        break;
    }
}

void MCSSParser::StepOutside()
{
    const bool inBlock = m_state == kDeclarations;
    switch (m_current)
    {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
        AppendSpace();
        break;
    case u'"':
        PushState(kDoubleQuoted);
        Append();
        break;
    case u'\'':
        PushState(kSingleQuoted);
        Append();
        break;
    case u'(':
        PushState(kParentheses);
        Append();
        break;
    case u',':
        if (inBlock)
            Append(); // a font family list stays one value
        else
            FlushSelector();
        break;
    case u'/':
        StepSlash();
        break;
    case u':':
        if (inBlock)
            FlushPropertyName();
        else
            Append(); // a:hover stays one selector token
        break;
    case u';':
        FlushValue();
        break;
    case u'<':
        StepLessThan();
        break;
    case u'@':
        PushState(kAtRule);
        Append();
        break;
    case u'{':
        FlushSelector();
        PushState(kDeclarations);
        break;
    case u'}':
        if (inBlock)
        {
            // Flushes the pending value before closing the rule, so "color:red}" needs no
            // semicolon.
            EndRule();
            PopState();
        }
        else
        {
            Append();
        }
        break;
    default:
        Append();
        break;
    }
}

void MCSSParser::StepAtRule()
{
    if (m_current == u'{')
    {
        // NOTE: an at-rule with a block (@media, @font-face, @page, @keyframes) is skipped whole, so that the
        // rules after it read as they would without it.
        PopState();
        // Drops what stood before the brace, such as "@media print", which would otherwise run
        // into the next selector.
        m_buffer.clear();
        // Counts the brace just read: "@media print { p { } }" goes 1, 2, 1, 0, and the 0 ends the
        // skipping.
        m_atBlockDepth = 1;
        PushState(kAtBlock);
        return;
    }
    Append();
    if (m_current == u';')
    {
        PopState();
        HandleAtRule();
    }
}

void MCSSParser::StepAtBlock()
{
    // Strings, parentheses and comments are read as such, so a brace inside them counts for nothing; what
    // they put into the buffer goes with the block.
    switch (m_current)
    {
    case u'"':
        PushState(kDoubleQuoted);
        break;
    case u'\'':
        PushState(kSingleQuoted);
        break;
    case u'(':
        PushState(kParentheses);
        break;
    case u'/':
        StepSlash();
        break;
    case u'{':
        ++m_atBlockDepth;
        break;
    case u'}':
        if (--m_atBlockDepth == 0)
        {
            PopState();
            m_buffer.clear();
        }
        break;
    default:
        break;
    }
}

void MCSSParser::StepSlash()
{
    const int next = m_reader->ReadChar();
    if (next == u'*')
        PushState(kBlockComment);
    else if (next == u'/')
        PushState(kLineComment);
    else if (next >= 0)
        m_reader->Unread(1); // the "/" itself is dropped
}

void MCSSParser::StepLessThan()
{
    // "<!--" opens the HTML comment markers; any other "<" is dropped.
    if (ReadExpected(u"!--", 3))
        PushState(kHtmlComment);
}

void MCSSParser::StepQuoted(WCHAR quote)
{
    Append(); // no escapes
    if (m_current == quote)
        PopState();
}

void MCSSParser::StepHtmlComment()
{
    // A mismatch puts back what was read, so in "--->" the first "-" fails on the third, and the
    // second "-" then finds "->".
    if (m_current == u'-' && ReadExpected(u"->", 2))
        PopState();
}

void MCSSParser::StepBlockComment()
{
    if (m_current != u'*')
        return;
    const int next = m_reader->ReadChar();
    if (next == u'/')
        PopState();
    else if (next >= 0)
        m_reader->Unread(1);
}

void MCSSParser::AppendSpace()
{
    // Leading spaces are dropped and a run of spaces, tabs and line ends becomes one space.
    if (!m_buffer.empty() && m_buffer.back() != u' ')
        m_buffer += u' ';
}

bool MCSSParser::ReadExpected(const char16_t* text, int count)
{
    int read = 0;
    for (int i = 0; i < count; ++i)
    {
        const int ch = m_reader->ReadChar();
        if (ch < 0)
            break;
        // Counted only after the end check, so Unread puts back just the characters that came, the
        // mismatching one included.
        ++read;
        if (ch != text[i])
            break;
        if (i == count - 1)
            return true;
    }
    m_reader->Unread(read);
    return false;
}

void MCSSParser::PushState(int state)
{
    m_states.push_back(state);
    m_state = state;
}

void MCSSParser::PopState()
{
    if (!m_states.empty())
        m_states.pop_back();
    // An empty stack means the selector state, so a sheet starts without a push.
    m_state = m_states.empty() ? kSelectors : m_states.back();
}

bool MCSSParser::TakeBuffer(CString& text)
{
    if (m_buffer.empty())
        return false;
    CharBufferToStringTrimmed(m_buffer, text);
    m_buffer.clear();
    return true;
}

void MCSSParser::NewDeclaration()
{
    m_declaration.reset(new (std::nothrow) MCSSDeclaration());
}

void MCSSParser::NewRule()
{
    m_ownRule.reset(new (std::nothrow) MCSSUnit());
    m_rule = m_ownRule.get();
}

void MCSSParser::FlushSelector()
{
    CString text;
    if (TakeBuffer(text) && m_rule)
        m_rule->AddSelector(text);
}

void MCSSParser::FlushPropertyName()
{
    CString text;
    if (TakeBuffer(text) && m_declaration)
        m_declaration->name = text;
}

void MCSSParser::FlushValue()
{
    CString text;
    // With no value, as in "color:;", nothing is added and the name waits in m_declaration until
    // the next one replaces it.
    if (!TakeBuffer(text) || !m_declaration)
        return;
    m_declaration->value = text;
    if (m_rule)
        m_rule->AddDeclaration(std::move(m_declaration));
    // The rule may have taken the declaration, leaving the pointer null; without a new one the
    // following names and values would be dropped.
    NewDeclaration();
}

void MCSSParser::EndRule()
{
    if (!m_sheet)
        return; // a style attribute's rule is the caller's
    // The value goes in first because m_rule still points to this rule; after the release the
    // sheet owns it, and NewRule moves m_rule on to a fresh one.
    FlushValue();
    m_sheet->AddRule(m_ownRule.release());
    NewRule();
}

void MCSSParser::HandleAtRule()
{
    CString text;
    if (!TakeBuffer(text))
        return;
    text.Trim();
    // For @import "a.css"; the keyword ends at the space and the rest is cut at the semicolon,
    // leaving the quotes at 0 and 6 and the five characters between them as the address.
    const int space = text.Find(u' ');
    if (space < 0)
        return;
    CString keyword = text.Left(space);
    CString rest = text.Mid(space + 1);
    const int end = rest.Find(u';');
    if (end >= 0)
        rest = rest.Left(end);
    keyword.Trim();
    rest.Trim();
    if (keyword.IsEmpty() || rest.IsEmpty() || keyword != u"@import" || !m_listener)
        return;
    const int open = rest.Find(u'"');
    const int close = open < 0 ? -1 : rest.Find(u'"', open + 1);
    // NOTE: an empty address would fetch the page itself as a sheet; it is ignored.
    if (close > open + 1)
        m_listener->OnImport(rest.Mid(open + 1, close - open - 1));
}
