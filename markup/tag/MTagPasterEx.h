#pragma once

#include "markup/reader/TextSpan.h"

#include <deque>

class IReader;
class MTagRouter;

// The markup tokenizer: cuts characters into tag texts (between "<" and ">") and text runs, skips comments
// and CDATA sections, collapses whitespace, and hands every piece to the tag builder and its tags to the
// router. Quotes inside tags protect ">" and backslash escapes. Text runs reach the router in pieces of at
// most 4,097 characters; what follows the last ">" (text, or an unfinished tag, comment or section) is
// dropped. Every tag learns whether white space stood right before it (MTag::HasSpaceBefore).
class MTagPasterEx
{
public:
    // Neither the reader nor the router is owned.
    MTagPasterEx(IReader* reader, MTagRouter* router);
    virtual ~MTagPasterEx() = default;
    MTagPasterEx(const MTagPasterEx&) = delete;
    MTagPasterEx& operator=(const MTagPasterEx&) = delete;

    // Reads the whole input; answers 1.
    int Run();

protected:
    // The next character, put-back ones first; whitespace becomes one space after something collected and
    // vanishes otherwise. -1 at the end.
    virtual int GetChar();
    // One finished piece, a tag text or a text run: built into a tag, which goes to the router.
    virtual void OnPiece(const TextSpan& piece, bool isText);

private:
    enum State
    {
        kTag = 0,
        kText = 1,
        kComment = 2,
        kSingleQuoted = 3,
        kDoubleQuoted = 4,
        kCData = 9,
    };

    void Step();
    void StepText();
    void StepTag();
    void StepComment();
    void StepQuoted(WCHAR quote);
    void StepCData();
    // Reads count characters ahead into chars; false when the input ends first.
    bool LookAhead(int* chars, int count);
    void PushState(int state);
    void PopState();
    void PushBack(WCHAR ch);
    // Pushes back chars[count - 1] first, so that chars[0] is read next.
    void PushBackAll(const int* chars, int count);
    void FlushTag();
    void FlushText();
    void Flush(bool isText);

    CharBuffer m_buffer;
    IReader* m_reader;
    MTagRouter* m_router;
    int m_current = -1;
    std::deque<int> m_states;
    int m_state = kText;
    std::deque<WCHAR> m_pushBack;
    bool m_atEnd = false;
    // White space stood between the last piece and the next one.
    bool m_spaceBefore = false;
};
