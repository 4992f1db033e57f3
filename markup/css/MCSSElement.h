#pragma once

#include "platform/mfc/CString.h"

#include <vector>

// One open element as the cascade matches it: its id, element name and classes. The id and the name point to
// texts that outlive the matching (the tag's attribute, the tag table's name); the classes are copied.
struct MCSSElement
{
    // Null when the element has no id or an empty one.
    const CString* id = nullptr;
    // The tag table's lower-case name; null for an element without one.
    const WCHAR* name = nullptr;
    std::vector<CString> classes;

    // The id (kept by address), the class text split at spaces and the name; an empty id gives no id, an
    // empty class text no classes.
    void Set(const CString& idText, const CString& classText, const WCHAR* elementName);
};

// The open elements from the root down to the current one, the current element last.
class MCSSElementChain
{
public:
    void Push(MCSSElement element) { m_elements.push_back(std::move(element)); }
    // Nothing when the chain is empty.
    void Pop();
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    // The element k levels above the current one (0: the current element); null for a negative k or one
    // beyond the root.
    const MCSSElement* Ancestor(int k) const;

private:
    std::vector<MCSSElement> m_elements;
};

// How well one compound token of a selector names the element, exactly and with case: 0 not at all, 1 the
// element name, 2 and 3 its first and second class (".c"), 4 a later class, 5 name and class ("p.c"), 6 its
// id
// ("#i"), 7 name and id ("p#i"). Universal, attribute and pseudo-class tokens, and tokens with two classes or
// with an id and a class, score 0.
int MatchSimpleSelector(const MCSSElement& element, const CString& token);
