/*
 * Takes over rules handed in as raw pointers, in one list for matching and one that only keeps
 * them alive, and dumps the first as text.
 */
#include "markup/css/MCSSStyleSheet.h"

#include "base/text/TextEscapes.h"

void MCSSStyleSheet::AddRule(MCSSUnit* rule)
{
    if (rule)
        m_rules.emplace_back(rule);
}

void MCSSStyleSheet::AddOwnedRule(MCSSUnit* rule)
{
    if (rule)
        m_ownedRules.emplace_back(rule);
}

CString MCSSStyleSheet::Dump() const
{
    CString out;
    for (const auto& rule : m_rules)
    {
        if (rule->GetSelectorCount() > 0 || rule->GetDeclarationCount() > 0)
            out += EscapeLineEnds(rule->Dump()) + u"\n";
    }
    return out;
}
