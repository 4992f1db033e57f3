#pragma once

#include "markup/css/MCSSUnit.h"

struct MCSSElement;
class MCSSElementChain;

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

// The style sheet of a document: the rules that are matched, in source order (later sheets after earlier
// ones), and the rules it only keeps alive (those of style attributes and the cascade's composites).
class MCSSStyleSheet
{
public:
    MCSSStyleSheet() = default;
    MCSSStyleSheet(const MCSSStyleSheet&) = delete;
    MCSSStyleSheet& operator=(const MCSSStyleSheet&) = delete;

    // Both take the rule; a null rule is ignored.
    void AddRule(MCSSUnit* rule);
    void AddOwnedRule(MCSSUnit* rule);

    int GetRuleCount() const { return static_cast<int>(m_rules.size()); }
    MCSSUnit& GetRule(int index) const { return *m_rules[static_cast<size_t>(index)]; }
    int GetOwnedRuleCount() const { return static_cast<int>(m_ownedRules.size()); }

    // The rules that apply to the chain's current element, folded into one: null when none, the rule itself
    // when one, else a new composite owned by the sheet whose children are the rules heaviest first (of equal
    // weights, the one earlier in the sheet first). styleRule (the element's style attribute, may be null)
    // weighs 99999 and stays ahead of sheet rules of that weight.
    MCSSUnit* FindMatchingRule(const MCSSElementChain& chain, MCSSUnit* styleRule);

    // The matched rules, a line each as MCSSUnit::Dump writes them, with line ends inside values written as
    // \n and \r; a rule without selectors and declarations (the parser ends every sheet with one) matches
    // nothing and is left out.
    CString Dump() const;

private:
    // Files the rules added since the last match under their selectors' key tokens.
    void IndexNewRules();
    // The indexes, ascending, of the rules with a selector whose key token names the element: its name, id
    // or a class, alone or after the name. No other rule can match it.
    std::vector<size_t> Candidates(const MCSSElement& element) const;

    std::vector<std::unique_ptr<MCSSUnit>> m_rules;
    std::vector<std::unique_ptr<MCSSUnit>> m_ownedRules;
    // Key token to the indexes of the rules that have it, ascending; rules below m_indexed are filed.
    std::unordered_map<CString, std::vector<size_t>> m_byKeyToken;
    size_t m_indexed = 0;
};
