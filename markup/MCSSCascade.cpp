// The cascade: selector weights against the chain of open elements, and the folding of the matching rules of
// a sheet into one composite rule. It is deliberately this system's own order, not the standard one: a token
// matched farther up weighs more, and of equal weights the rule earlier in the sheet wins.

#include "markup/MCSSElement.h"
#include "markup/MCSSStyleSheet.h"
#include "markup/MCSSUnit.h"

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

std::int64_t MCSSUnit::GetSpecificity(const MCSSElementChain& chain) const
{
    std::int64_t best = 0;
    for (const auto& selector : m_selectors)
        best = std::max(best, selector->GetWeight(chain));
    return best;
}

MCSSUnit* MCSSStyleSheet::FindMatchingRule(const MCSSElementChain& chain, MCSSUnit* styleRule)
{
    // Ascending by weight; a rule goes before the first entry of its weight or more.
    std::vector<std::pair<std::int64_t, MCSSUnit*>> matches;
    if (styleRule)
        matches.emplace_back(kStyleRuleWeight, styleRule);
    for (const auto& rule : m_rules)
    {
        const std::int64_t weight = rule->GetSpecificity(chain);
        if (weight == 0)
            continue;
        const auto place = std::find_if(matches.begin(), matches.end(),
                                        [weight](const auto& entry) { return entry.first >= weight; });
        matches.emplace(place, weight, rule.get());
    }
    if (matches.empty())
        return nullptr;
    if (matches.size() == 1)
        return matches.front().second;
    auto* composite = new (std::nothrow) MCSSUnit();
    if (!composite)
        return matches.back().second;
    for (auto entry = matches.rbegin(); entry != matches.rend(); ++entry)
        composite->Children().push_back(entry->second);
    AddOwnedRule(composite);
    return composite;
}
