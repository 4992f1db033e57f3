/*
 * Turns a stream of characters into tags with a state machine that takes one character at a time.
 * Run reads a character and Step hands it to the handler of the state on top of a stack; the
 * handlers collect into one shared buffer, which is flushed when a piece ends. Characters read
 * ahead that match nothing go back through a put-back stack, which GetChar empties before it asks
 * the reader. GetChar also consults the buffer and the state to collapse whitespace, so both must
 * be up to date before the next read.
 */
#include "markup/tag/MTagPasterEx.h"

#include "markup/reader/IReader.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagBuider.h"
#include "markup/tag/MTagRouter.h"

namespace
{

// A text run grows to one character more than this before it is handed on.
constexpr size_t kMaxTextPiece = 4096;

bool IsWhitespace(int ch)
{
    return ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u' ';
}

bool Matches(const int* chars, const char16_t* expected, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (chars[i] != expected[i])
            return false;
    }
    return true;
}

} // namespace

MTagPasterEx::MTagPasterEx(IReader* reader, MTagRouter* router)
    : m_reader(reader), m_router(router), m_states{kText}
{
}

int MTagPasterEx::Run()
{
    m_current = GetChar();
    while (m_current != -1)
    {
        Step();
        m_current = GetChar();
    }
    return 1;
}

int MTagPasterEx::GetChar()
{
    for (;;)
    {
        // Put-back characters skip the whitespace rules below, since they went through them when
        // they were first read.
        if (!m_pushBack.empty())
        {
            const WCHAR ch = m_pushBack.back();
            m_pushBack.pop_back();
            return ch;
        }
        if (m_atEnd || !m_reader)
            return -1;
        const int ch = m_reader->ReadChar();
        if (ch < 0)
        {
            m_atEnd = true; // readers are not asked again once they have ended
            return -1;
        }
        if (!IsWhitespace(ch))
            return ch;
        // For "a", two spaces and "b", the first space is returned and collected; the second finds
        // a space at the buffer's end and is swallowed.
        if (!m_buffer.empty() && m_buffer.back() != u' ')
            return u' ';
        // Blanks inside a tag, comment or section leave the flag alone, since they do not stand
        // between pieces.
        if (m_buffer.empty() && m_state == kText)
            m_spaceBefore = true;
    }
}

void MTagPasterEx::Step()
{
    switch (m_state)
    {
    case kTag:
        StepTag();
        break;
    case kComment:
        StepComment();
        break;
    case kSingleQuoted:
        StepQuoted(u'\'');
        break;
    case kDoubleQuoted:
        StepQuoted(u'"');
        break;
    case kCData:
        StepCData();
        break;
    default:
        StepText();
        break;
    }
}

void MTagPasterEx::StepText()
{
    if (m_current == u'<')
    {
        // The state changes before the next read, so that blanks right after "<" are not taken for
        // white space between pieces.
        PushState(kTag);
        FlushText();
        return;
    }
    if (m_buffer.size() > kMaxTextPiece)
        FlushText();
    m_buffer += static_cast<WCHAR>(m_current);
}

void MTagPasterEx::StepTag()
{
    const WCHAR ch = static_cast<WCHAR>(m_current);
    if (ch == u'!')
    {
        if (!m_buffer.empty())
            return; // a "!" after the first character of a tag is dropped
        int ahead[7] = {};
        if (!LookAhead(ahead, 2))
            return;
        if (Matches(ahead, u"--", 2))
        {
            // The comment state replaces the tag state instead of being stacked on it, so that the
            // comment's end pops straight back to text.
            PopState();
            PushState(kComment);
            return;
        }
        int count = 2;
        if (Matches(ahead, u"[C", 2))
        {
            if (!LookAhead(ahead + 2, 5))
                return;
            if (Matches(ahead + 2, u"DATA[", 5))
            {
                PopState();
                PushState(kCData);
                return;
            }
            count = 7;
        }
        // For "<!DOCTYPE" the look-ahead "DO" matches nothing: "!" is collected, and "DO" is read
        // again as ordinary tag characters.
        m_buffer += u'!';
        PushBackAll(ahead, count);
        return;
    }
    if (ch == u'"' || ch == u'\'')
    {
        // Stacked on the tag state, so that the closing quote returns to the same tag with its
        // buffer kept.
        PushState(ch == u'"' ? kDoubleQuoted : kSingleQuoted);
        m_buffer += ch;
        return;
    }
    if (ch == u'>')
    {
        PopState();
        FlushTag();
        return;
    }
    m_buffer += ch;
}

void MTagPasterEx::StepComment()
{
    if (m_current != u'-')
    {
        m_buffer += static_cast<WCHAR>(m_current);
        return;
    }
    int ahead[2] = {};
    if (!LookAhead(ahead, 2))
        return;
    if (Matches(ahead, u"->", 2))
    {
        m_buffer.clear();
        PopState();
        return;
    }
    // For "--->" the first "-" sees "--" and puts it back; the second sees "->" and ends the
    // comment.
    PushBackAll(ahead, 2);
}

void MTagPasterEx::StepQuoted(WCHAR quote)
{
    const WCHAR ch = static_cast<WCHAR>(m_current);
    if (ch == quote)
    {
        PopState();
        m_buffer += ch;
        return;
    }
    m_buffer += ch;
    if (ch != u'\\')
        return;
    // The character after a backslash is taken here without being compared with the quote, so an
    // escaped quote does not end the value.
    m_current = GetChar();
    if (m_current != -1)
        m_buffer += static_cast<WCHAR>(m_current);
}

void MTagPasterEx::StepCData()
{
    if (m_current != u']')
    {
        m_buffer += static_cast<WCHAR>(m_current);
        return;
    }
    int ahead[2] = {};
    if (!LookAhead(ahead, 2))
        return;
    if (Matches(ahead, u"]>", 2))
    {
        m_buffer.clear();
        PopState();
        return;
    }
    m_buffer += u']';
    PushBackAll(ahead, 2);
}

bool MTagPasterEx::LookAhead(int* chars, int count)
{
    // Whatever a look-ahead at the end would have fed is dropped with the unfinished piece.
    for (int i = 0; i < count; ++i)
    {
        chars[i] = GetChar();
        if (chars[i] == -1)
        {
            // Handlers return at once on false; m_atEnd is set by now, so Run's next read gives -1
            // and ends the loop.
            m_current = -1;
            return false;
        }
    }
    m_current = chars[count - 1];
    return true;
}

// m_state mirrors the top of m_states; after construction both change only here and in PopState.
void MTagPasterEx::PushState(int state)
{
    m_states.push_back(state);
    m_state = state;
}

void MTagPasterEx::PopState()
{
    m_states.pop_back();
    if (m_states.empty())
        m_states.push_back(kText);
    m_state = m_states.back();
}

void MTagPasterEx::PushBack(WCHAR ch)
{
    m_pushBack.push_back(ch);
}

void MTagPasterEx::PushBackAll(const int* chars, int count)
{
    for (int i = count - 1; i >= 0; --i)
        PushBack(static_cast<WCHAR>(chars[i]));
}

void MTagPasterEx::FlushTag()
{
    Flush(false);
}

void MTagPasterEx::FlushText()
{
    Flush(true);
}

void MTagPasterEx::Flush(bool isText)
{
    // "<>" collects nothing and so gives no piece.
    if (m_buffer.empty())
        return;
    OnPiece(CharBufferToSpan(m_buffer), isText);
    m_buffer.clear();
}

void MTagPasterEx::OnPiece(const TextSpan& piece, bool isText)
{
    // A text run's last blank stands before the next piece; a piece that gives no tag (an element the table
    // does not know) passes what stood before it on.
    const bool spaceAfter = isText && piece.length > 0 && piece.chars[piece.length - 1] == u' ';
    MTag* tag = MTagBuider::GetInstance().Build(piece, isText);
    if (!tag)
        return;
    tag->SetSpaceBefore(m_spaceBefore);
    m_spaceBefore = spaceAfter;
    if (m_router)
        m_router->OnTag(tag);
    else
        delete tag;
}
