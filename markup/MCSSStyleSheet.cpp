/*
 * Wraps each rule pointer in a unique_ptr at its list's end.
 */
#include "markup/MCSSStyleSheet.h"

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
