#pragma once

#include "markup/reader/TextSpan.h"
#include "platform/mfc/CString.h"

#include <deque>
#include <memory>

class MCSSStyleSheet;
class MCSSUnit;
class MStringReader;
struct MCSSDeclaration;

// Told of the quoted address of every "@import" of a sheet.
class ICSSParserEventListner
{
public:
    virtual ~ICSSParserEventListner() = default;
    virtual void OnImport(const CString& address) = 0;
};

// The CSS tokenizer of style elements, linked sheets and style attributes. It never fails: unbalanced
// braces, quotes or parentheses run to the end of the text, and the rule being built is still added. Only
// "@import" with a quoted address is acted on; other at-rules are skipped, to their ";" when they have no
// block, else past the "}" that closes it (nested blocks, strings and comments inside counted as such).
class MCSSParser
{
public:
    // listener may be null: imports are then ignored.
    explicit MCSSParser(ICSSParserEventListner* listener);
    ~MCSSParser();
    MCSSParser(const MCSSParser&) = delete;
    MCSSParser& operator=(const MCSSParser&) = delete;

    // Appends the rules of a sheet text, up to its end or a zero character; a last rule without its closing
    // brace is still added.
    void ParseSheet(MStringReader& reader, MCSSStyleSheet& sheet);
    // Appends the declarations of a style attribute text to rule, which stays the caller's.
    void ParseDeclarations(MStringReader& reader, MCSSUnit& rule);

private:
    enum State
    {
        kSelectors = 0,
        kDeclarations = 1,
        kDoubleQuoted = 2,
        kSingleQuoted = 3,
        kHtmlComment = 4,
        kBlockComment = 5,
        kLineComment = 6,
        kParentheses = 7,
        kAtRule = 8,
        kAtBlock = 9, // the block of an at-rule, skipped up to its matching "}"
    };

    void Begin(MStringReader& reader);
    void RunLoop();
    void Step();
    void StepOutside();
    void StepSlash();
    void StepLessThan();
    void StepQuoted(WCHAR quote);
    void StepHtmlComment();
    void StepAtRule();
    void StepAtBlock();
    void StepBlockComment();
    void Append() { m_buffer += static_cast<WCHAR>(m_current); }
    void AppendSpace();
    // Reads the characters of text in turn; true when all came. Those read are put back unless all came.
    bool ReadExpected(const char16_t* text, int count);
    void PushState(int state);
    void PopState();
    // The buffer without trailing spaces; the buffer is emptied. False when it was empty.
    bool TakeBuffer(CString& text);
    void NewDeclaration();
    void NewRule();
    void FlushSelector();
    void FlushPropertyName();
    void FlushValue();
    void EndRule();
    void HandleAtRule();

    ICSSParserEventListner* m_listener;
    int m_current = -1;
    int m_state = kSelectors;
    int m_atBlockDepth = 0; // braces open in the skipped block of an at-rule
    std::deque<int> m_states;
    MStringReader* m_reader = nullptr;
    CharBuffer m_buffer;
    MCSSStyleSheet* m_sheet = nullptr;
    std::unique_ptr<MCSSUnit> m_ownRule; // the rule being built for a sheet
    MCSSUnit* m_rule = nullptr;          // the current rule: m_ownRule, or the caller's
    std::unique_ptr<MCSSDeclaration> m_declaration;
};
