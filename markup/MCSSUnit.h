#pragma once

#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

// One declaration of a rule, name and value trimmed and as written (not lower-cased).
struct MCSSDeclaration
{
    static constexpr int kNotParsed = -2;
    static constexpr int kInvalid = -1;

    CString name;
    CString value;
    // The colour or integer a property reader made of the value, kNotParsed or kInvalid.
    int cachedValue = kNotParsed;
};

// One selector: its compound tokens in source order, the text split at spaces ("div > p" is div, ">", p).
struct MCSSSelector
{
    std::vector<CString> tokens;

    void Parse(const CString& text);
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

    // One line: the selectors joined by ", ", then " { ", each declaration as "name: value;" and " }".
    CString Dump() const;

private:
    std::vector<std::unique_ptr<MCSSSelector>> m_selectors;
    std::vector<std::unique_ptr<MCSSDeclaration>> m_declarations;
    std::vector<MCSSUnit*> m_children;
};
