#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class MCSSElementChain;

// The words of a text split at spaces (U+0020), empty ones skipped.
std::vector<CString> SplitAtSpaces(const CString& text);

// One declaration of a rule, name and value trimmed and as written (not lower-cased).
struct MCSSDeclaration
{
    static constexpr int kNotParsed = -2;
    static constexpr int kInvalid = -1;
    // The greatest number a value gives (a length in pixels).
    static constexpr int kMaxNumber = 1000;

    CString name;
    CString value;
    // The colour or integer a property reader made of the value, kNotParsed or kInvalid.
    int cachedValue = kNotParsed;

    // Whether the value is a number: all digits, or all digits but a two-character unit ("12px", "3em"; any
    // two-character value counts). Signs and fractions are no numbers. The number is the leading decimal
    // integer, at most kMaxNumber; the answer is cached.
    bool GetInt(int& number);
    // The same test on any text, uncached; number is unchanged when the text is none.
    static bool ParseNumber(const CString& text, int& number);
    // The number, or -1 when the value is none.
    int GetCachedInt();
};

// One selector: its compound tokens in source order, the text split at spaces ("div > p" is div, ">", p).
struct MCSSSelector
{
    std::vector<CString> tokens;

    void Parse(const CString& text);
    // 0 when the selector does not match the chain's current element, else its weight: the tokens are matched
    // from the last, which must name the current element, upwards through the ancestors (">" asks for the
    // token before it at exactly the next level); a token matched k levels up counts its score times 8^k.
    std::int64_t GetWeight(const MCSSElementChain& chain) const;
    // The token that must name the current element for any weight: the last, or the one before a last ">";
    // null when there is none.
    const CString* GetKeyToken() const;
};

// One rule: its selectors and declarations in source order. Only the composite rules of the cascade have
// children, which they do not own.
class MCSSUnit
{
public:
    MCSSUnit() = default;
    virtual ~MCSSUnit() = default;
    MCSSUnit(const MCSSUnit&) = delete;
    MCSSUnit& operator=(const MCSSUnit&) = delete;

    // Appends the selector when its text has at least one token.
    void AddSelector(const CString& text);
    void AddDeclaration(std::unique_ptr<MCSSDeclaration> declaration);

    int GetSelectorCount() const { return static_cast<int>(m_selectors.size()); }
    const MCSSSelector& GetSelector(int index) const { return *m_selectors[static_cast<size_t>(index)]; }
    int GetDeclarationCount() const { return static_cast<int>(m_declarations.size()); }
    MCSSDeclaration& GetDeclaration(int index) const { return *m_declarations[static_cast<size_t>(index)]; }
    std::vector<MCSSUnit*>& Children() { return m_children; }

    // The greatest weight of the selectors for the chain's current element; 0 when none matches.
    std::int64_t GetSpecificity(const MCSSElementChain& chain) const;

    // The first own declaration named so (ignoring case); unless ownOnly, then the first own one of each
    // child in turn. Null when none.
    MCSSDeclaration* FindDeclaration(const WCHAR* name, bool ownOnly = false) const;
    // False when the property is absent.
    bool GetValue(CString& out, const WCHAR* name) const;
    bool GetBackgroundImage(CString& out) const { return GetValue(out, u"background-image"); }
    // The colour of the property (bare numbers allowed), -1 when absent or no colour; cached.
    int GetColor(const WCHAR* name) const;

    // One line: the selectors joined by ", ", then " { ", each declaration as "name: value;" and " }".
    CString Dump() const;

private:
    std::vector<std::unique_ptr<MCSSSelector>> m_selectors;
    std::vector<std::unique_ptr<MCSSDeclaration>> m_declarations;
    std::vector<MCSSUnit*> m_children;
};
