#pragma once

#include "markup/MCSSUnit.h"

class MCSSElementChain;

#include <memory>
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
    std::vector<std::unique_ptr<MCSSUnit>> m_rules;
    std::vector<std::unique_ptr<MCSSUnit>> m_ownedRules;
};
