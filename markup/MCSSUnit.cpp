/*
 * Splits selector text into tokens, collects the parts of a rule and writes the rule back out as
 * one line.
 */
#include "markup/MCSSUnit.h"

#include <new>

void MCSSSelector::Parse(const CString& text)
{
    const std::u16string_view view = text.View();
    size_t start = 0;
    while (start < view.size())
    {
        size_t end = view.find(u' ', start);
        if (end == std::u16string_view::npos)
            end = view.size();
        // In a run of spaces end equals start, so no empty token arises: "a  b" gives just "a" and
        // "b".
        if (end > start)
            tokens.emplace_back(view.substr(start, end - start));
        // Steps over the space; after the last token this is one past the size, which ends the
        // loop.
        start = end + 1;
    }
}

void MCSSUnit::AddSelector(const CString& text)
{
    // When memory runs out the selector is dropped and the rule stays as it was.
    std::unique_ptr<MCSSSelector> selector(new (std::nothrow) MCSSSelector());
    if (!selector)
        return;
    selector->Parse(text);
    if (!selector->tokens.empty())
        m_selectors.push_back(std::move(selector));
}

void MCSSUnit::AddDeclaration(std::unique_ptr<MCSSDeclaration> declaration)
{
    if (declaration)
        m_declarations.push_back(std::move(declaration));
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
    for (const auto& declaration : m_declarations)
        out.AppendFormat(u" %s: %s;", declaration->name, declaration->value);
    out += u" }";
    return out;
}
