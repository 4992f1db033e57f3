// The cascade: selector weights against the chain of open elements, and the folding of the matching rules of
// a sheet into one composite rule. It is deliberately this system's own order, not the standard one: a token
// matched farther up weighs more, and of equal weights the rule earlier in the sheet wins.

#include "markup/css/MCSSElement.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/css/MCSSUnit.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{

constexpr std::int64_t kStyleRuleWeight = 99999;
constexpr int kLevelShift = 3;
constexpr int kMaxShift = 32;

} // namespace

std::int64_t MCSSSelector::GetWeight(const MCSSElementChain& chain) const
{
    const int count = static_cast<int>(tokens.size());
    int consumed = 0;
    std::int64_t total = 0;
    for (int level = 0, shift = 0; count > 0; level++, shift += kLevelShift)
    {
        const MCSSElement* element = chain.Ancestor(level);
        if (!element)
            return 0;
        bool strict = false;
        if (tokens[static_cast<size_t>(count - consumed - 1)] == u">")
        {
            if (count - consumed - 1 == 0)
                return 0;
            consumed++;
            strict = true;
        }
        const int score = MatchSimpleSelector(*element, tokens[static_cast<size_t>(count - consumed - 1)]);
        if (score > 0)
        {
            if (shift < kMaxShift)
                total += static_cast<std::int64_t>(score) << shift;
            consumed++;
        }
        else if (consumed == 0 || strict)
        {
            return 0;
        }
        if (consumed == count)
            return total;
    }
    return 0;
}

const CString* MCSSSelector::GetKeyToken() const
{
    const size_t count = tokens.size();
    if (count == 0)
        return nullptr;
    if (tokens[count - 1] != u">")
        return &tokens[count - 1];
    return count > 1 ? &tokens[count - 2] : nullptr;
}

std::int64_t MCSSUnit::GetSpecificity(const MCSSElementChain& chain) const
{
    std::int64_t best = 0;
    for (const auto& selector : m_selectors)
        best = std::max(best, selector->GetWeight(chain));
    return best;
}

void MCSSStyleSheet::IndexNewRules()
{
    for (; m_indexed < m_rules.size(); m_indexed++)
    {
        const MCSSUnit& rule = *m_rules[m_indexed];
        for (int i = 0; i < rule.GetSelectorCount(); i++)
        {
            const CString* key = rule.GetSelector(i).GetKeyToken();
            if (!key)
                continue;
            std::vector<size_t>& filed = m_byKeyToken[*key];
            if (filed.empty() || filed.back() != m_indexed)
                filed.push_back(m_indexed);
        }
    }
}

std::vector<size_t> MCSSStyleSheet::Candidates(const MCSSElement& element) const
{
    // The tokens MatchSimpleSelector scores above 0 for the element.
    std::vector<CString> keys;
    const CString name = element.name ? CString(element.name) : CString();
    if (element.name)
        keys.push_back(name);
    if (element.id)
    {
        keys.push_back(u"#" + *element.id);
        if (element.name)
            keys.push_back(name + u"#" + *element.id);
    }
    for (const CString& klass : element.classes)
    {
        keys.push_back(u"." + klass);
        if (element.name)
            keys.push_back(name + u"." + klass);
    }
    std::vector<size_t> candidates;
    for (const CString& key : keys)
    {
        const auto filed = m_byKeyToken.find(key);
        if (filed != m_byKeyToken.end())
            candidates.insert(candidates.end(), filed->second.begin(), filed->second.end());
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

MCSSUnit* MCSSStyleSheet::FindMatchingRule(const MCSSElementChain& chain, MCSSUnit* styleRule)
{
    // NOTE: only the rules filed under a token naming the element are weighed, not every rule of the sheet.
    IndexNewRules();
    // In source order with the style rule first, so that the stable sort keeps it and then the earlier rule
    // ahead of equal weights.
    std::vector<std::pair<std::int64_t, MCSSUnit*>> matches;
    if (styleRule)
        matches.emplace_back(kStyleRuleWeight, styleRule);
    const MCSSElement* element = chain.Ancestor(0);
    for (const size_t index : element ? Candidates(*element) : std::vector<size_t>())
    {
        MCSSUnit* rule = m_rules[index].get();
        const std::int64_t weight = rule->GetSpecificity(chain);
        if (weight != 0)
            matches.emplace_back(weight, rule);
    }
    std::stable_sort(matches.begin(), matches.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (matches.empty())
        return nullptr;
    if (matches.size() == 1)
        return matches.front().second;
    auto* composite = new (std::nothrow) MCSSUnit();
    if (!composite)
        return matches.front().second;
    for (const auto& entry : matches)
        composite->Children().push_back(entry.second);
    AddOwnedRule(composite);
    return composite;
}
