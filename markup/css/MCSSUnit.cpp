/*
 * Holds the selectors and declarations of a rule and answers property lookups on them. A lookup
 * finds a declaration by name, in the rule itself or in the children of a composite, and the
 * number or colour read from its text is then cached in the declaration. Selector text is split
 * into tokens once, when it is added.
 */
#include "markup/css/MCSSUnit.h"

#include "base/text/CharClasses.h"
#include "base/text/ColorText.h"

#include <algorithm>
#include <new>

std::vector<CString> SplitAtSpaces(const CString& text)
{
    std::vector<CString> words;
    const std::u16string_view view = text.View();
    size_t start = 0;
    while (start < view.size())
    {
        size_t end = view.find(u' ', start);
        if (end == std::u16string_view::npos)
            end = view.size();
        if (end > start)
            words.emplace_back(view.substr(start, end - start));
        // Steps over the space, so two in a row give an empty stretch that is skipped; after the
        // last word start passes the size and the loop ends.
        start = end + 1;
    }
    return words;
}

bool MCSSDeclaration::ParseNumber(const CString& text, int& number)
{
    // "12px" passes because its first two characters are digits and gives 12; "5000px" gives 1000,
    // and "1.5em" fails on the point.
    const int length = text.GetLength();
    // NOTE: an empty value is no number (it would count as all digits).
    if (length == 0 || !(IsAllDigits(text, length) || (length >= 2 && IsAllDigits(text, length - 2))))
        return false;
    // NOTE: a length past kMaxNumber counts as kMaxNumber, so that no page can push the layout's coordinates
    // out of range.
    number = std::min(ParseLeadingDigits(text), kMaxNumber);
    return true;
}

bool MCSSDeclaration::GetInt(int& number)
{
    // GetColor fills the same cache, so the first reading, as number or as colour, fixes the
    // result for both.
    if (cachedValue == kNotParsed)
    {
        int parsed = 0;
        cachedValue = ParseNumber(value, parsed) ? parsed : kInvalid;
    }
    if (cachedValue < 0)
        return false;
    number = cachedValue;
    return true;
}

int MCSSDeclaration::GetCachedInt()
{
    // GetInt leaves number alone when it fails, so the -1 set here is the answer then.
    int number = -1;
    GetInt(number);
    return number;
}

void MCSSSelector::Parse(const CString& text)
{
    for (CString& word : SplitAtSpaces(text))
        tokens.push_back(std::move(word));
}

void MCSSUnit::AddSelector(const CString& text)
{
    std::unique_ptr<MCSSSelector> selector(new (std::nothrow) MCSSSelector());
    if (!selector)
        return;
    selector->Parse(text);
    // Text of spaces alone yields no tokens and is dropped, so a stored selector has at least one.
    if (!selector->tokens.empty())
        m_selectors.push_back(std::move(selector));
}

void MCSSUnit::AddDeclaration(std::unique_ptr<MCSSDeclaration> declaration)
{
    if (declaration)
        m_declarations.push_back(std::move(declaration));
}

MCSSDeclaration* MCSSUnit::FindDeclaration(const WCHAR* name, bool ownOnly) const
{
    for (const auto& declaration : m_declarations)
    {
        if (declaration->name.CompareNoCase(name) == 0)
            return declaration.get();
    }
    if (ownOnly)
        return nullptr;
    // The cascade lists children heaviest first, so the first hit is the winning declaration.
    // Passing true keeps the search one level deep.
    for (const MCSSUnit* child : m_children)
    {
        if (MCSSDeclaration* found = child->FindDeclaration(name, true))
            return found;
    }
    return nullptr;
}

bool MCSSUnit::GetValue(CString& out, const WCHAR* name) const
{
    const MCSSDeclaration* declaration = FindDeclaration(name);
    if (!declaration)
        return false;
    out = declaration->value;
    return true;
}

int MCSSUnit::GetColor(const WCHAR* name) const
{
    MCSSDeclaration* declaration = FindDeclaration(name);
    if (!declaration)
        return -1;
    if (declaration->cachedValue == MCSSDeclaration::kNotParsed)
        declaration->cachedValue = ParseColor(declaration->value, true);
    return declaration->cachedValue < 0 ? -1 : declaration->cachedValue;
}

CString MCSSUnit::Dump() const
{
    CString out;
    for (size_t i = 0; i < m_selectors.size(); ++i)
    {
        if (i > 0)
            out += u", ";
        const std::vector<CString>& tokens = m_selectors[i]->tokens;
        for (size_t t = 0; t < tokens.size(); ++t)
        {
            if (t > 0)
                out += u' ';
            out += tokens[t];
        }
    }
    out += u" {";
    // Only the rule's own declarations are written; a composite's children do not appear.
    for (const auto& declaration : m_declarations)
        out.AppendFormat(u" %s: %s;", declaration->name, declaration->value);
    out += u" }";
    return out;
}
