/*
 * Scores how well a selector token names an open element, and finds such elements by their
 * distance from the current one. The token is compared whole with each spelling the element's
 * name, id and classes allow, and the first spelling that fits decides the score.
 */
#include "markup/css/MCSSElement.h"

#include "markup/css/MCSSUnit.h"

#include "base/text/TextSearch.h"

void MCSSElement::Set(const CString& idText, const CString& classText, const WCHAR* elementName)
{
    id = idText.IsEmpty() ? nullptr : &idText;
    name = elementName;
    classes = SplitAtSpaces(classText);
}

void MCSSElementChain::Pop()
{
    if (!m_elements.empty())
        m_elements.pop_back();
}

const MCSSElement* MCSSElementChain::Ancestor(int k) const
{
    if (k < 0 || k >= GetCount())
        return nullptr;
    // The current element is last: with three open, k = 0 reads index 2 and k = 2 the root. Push
    // may move the elements, so the pointer must not be kept across it.
    return &m_elements[m_elements.size() - 1 - static_cast<size_t>(k)];
}

namespace
{

// The score of a class token (".c") by the position of the first class it names.
int ClassScore(const MCSSElement& element, const CString& token)
{
    for (size_t i = 0; i < element.classes.size(); i++)
    {
        // Classes a, b, c, d score .a as 2, .b as 3, .c and .d as 4.
        if (EqualsConcatenation(u".", element.classes[i], nullptr, token))
            return i < 2 ? static_cast<int>(i) + 2 : 4;
    }
    return 0;
}

} // namespace

int MatchSimpleSelector(const MCSSElement& element, const CString& token)
{
    if (token.IsEmpty())
        return 0;
    if (element.name && token == element.name)
        return 1;
    if (element.id)
    {
        if (EqualsConcatenation(u"#", *element.id, nullptr, token))
            return 6;
        if (element.name && EqualsConcatenation(element.name, u"#", *element.id, token))
            return 7;
    }
    if (element.classes.empty())
        return 0;
    if (token[0] == u'.')
        return ClassScore(element, token);
    if (!element.name)
        return 0;
    for (const CString& klass : element.classes)
    {
        if (EqualsConcatenation(element.name, u".", klass, token))
            return 5;
    }
    return 0;
}
