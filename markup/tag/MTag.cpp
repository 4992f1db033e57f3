/*
 * Holds one tag's kind, element and attributes, and answers typed questions about them. The usual
 * order is SetKindFromText, ParseAttributes, then SetElement, after which variables can be
 * substituted and what is left of them stripped. The getters go through GetAttribute, which falls
 * back to one shared empty text. A text tag keeps a single string instead of attributes and
 * overrides the text operations to work inside it.
 */
#include "markup/tag/MTag.h"

#include "base/text/CharClasses.h"
#include "base/text/ColorText.h"
#include "base/url/WmlVariableText.h"
#include "markup/tag/DecodeEntities.h"
#include "markup/tag/MNVParser.h"

#include <algorithm>
#include <new>

namespace
{

// The first variable referenced in text, replaced wherever it is referenced.
void SubstituteFirstVariable(CString& text, const NameValueList& variables)
{
    CString name;
    if (FindWmlVariable(text, name))
        ReplaceWmlVariable(text, name, variables.GetValueOrEmpty(name));
}

} // namespace

void AppendDumpQuoted(CString& out, const CString& text)
{
    out += u'"';
    for (WCHAR ch : text.View())
    {
        // Without the escape a quote inside the text would look like the closing one: a"b is
        // written as "a\"b".
        if (ch == u'"' || ch == u'\\')
            out += u'\\';
        out += ch;
    }
    out += u'"';
}

const CString& MTag::EmptyText()
{
    // Static, because the getters answer by reference and need an object that outlives the call.
    static const CString empty;
    return empty;
}

int MTag::SubstituteVariables(const NameValueList* variables)
{
    if (!variables)
        return 0;
    for (auto& attribute : m_attributes)
    {
        SubstituteFirstVariable(attribute->name, *variables);
        SubstituteFirstVariable(attribute->value, *variables);
    }
    return 1;
}

int MTag::ReplaceText(const CString& from, const CString& to)
{
    for (auto& attribute : m_attributes)
    {
        // Whole texts are compared here, unlike in a text tag: replacing "a" leaves the value "ab"
        // alone.
        if (attribute->name == from)
            attribute->name = to;
        if (attribute->value == from)
            attribute->value = to;
    }
    return 1;
}

void MTag::StripUnresolvedVariables()
{
    for (auto& attribute : m_attributes)
        for (CString* text : {&attribute->name, &attribute->value})
            if (text->GetLength() > 1 && (*text)[0] == u'$')
                text->Empty();
}

const CString& MTag::GetText() const
{
    return EmptyText();
}

void MTag::SetElement(const WCHAR* name, int id)
{
    m_elementName = name;
    m_elementId = id;
}

void MTag::SetKindFromText(const TextSpan& text)
{
    // The order decides mixed cases: "/br/" is an end tag, and "!x/" is an empty element because
    // the trailing slash is tested before "!".
    if (text.StartsWithChar(u'/'))
        m_kind = kTagEnd;
    else if (text.EndsWithChar(u'/'))
        m_kind = kTagEmpty;
    else if (text.StartsWithChar(u'!'))
        m_kind = kTagDeclaration;
    else
        m_kind = kTagStart;
}

void MTag::ParseAttributes(const TextSpan& text)
{
    MNVParser parser;
    parser.Parse(text.chars, text.length, &m_attributes);
    // Decoding comes after the split, so a "&quot;" inside a value cannot end it early. Entry 0 is
    // the element name and stays as written.
    for (size_t i = 1; i < m_attributes.size(); ++i)
    {
        CString decoded;
        DecodeEntities(m_attributes[i]->value.View(), decoded);
        m_attributes[i]->value = std::move(decoded);
    }
}

MTag* MTag::MakeEndTag() const
{
    MTag* tag = new (std::nothrow) MTag();
    if (tag)
    {
        tag->m_kind = kTagEnd;
        // Only the pointer to the name is shared, so the name must outlive both tags; the tag
        // table's string literals do.
        tag->SetElement(m_elementName, m_elementId);
    }
    return tag;
}

void MTag::SetAttribute(const CString& name, const CString& value)
{
    for (auto& attribute : m_attributes)
    {
        // The match is exact. Setting "href" on a tag that has "HREF" appends a second entry, and
        // GetAttribute, which ignores case, still answers the earlier one.
        if (attribute->name == name)
        {
            attribute->value = value;
            return;
        }
    }
    m_attributes.push_back(std::make_unique<NameValue>(name, value));
}

void MTag::SetAttributeNoCase(const CString& name, const CString& value)
{
    bool found = false;
    // There is no early exit, so duplicates such as "HREF" and "href" all end up with the same
    // value.
    for (auto& attribute : m_attributes)
    {
        if (attribute->name.CompareNoCase(name) == 0)
        {
            attribute->value = value;
            found = true;
        }
    }
    if (!found)
        m_attributes.push_back(std::make_unique<NameValue>(name, value));
}

const CString& MTag::GetAttribute(const WCHAR* name) const
{
    for (const auto& attribute : m_attributes)
    {
        if (attribute->name.CompareNoCase(name) == 0)
            return attribute->value;
    }
    return EmptyText();
}

bool MTag::HasAttribute(const WCHAR* name) const
{
    // Separates an attribute with an empty value from a missing one, which GetAttribute answers
    // alike.
    return std::any_of(m_attributes.begin(), m_attributes.end(),
                       [name](const auto& attribute) { return attribute->name.CompareNoCase(name) == 0; });
}

int MTag::GetIntAttribute(const WCHAR* name) const
{
    const CString& value = GetAttribute(name);
    if (value.IsEmpty())
        return -1;
    return ParseDecimal(value);
}

int MTag::GetLengthAttribute(const WCHAR* name, TagLength& length) const
{
    const CString& value = GetAttribute(name);
    if (value.IsEmpty())
    {
        length = TagLength{};
        return 1;
    }
    length.value = ParseDecimal(value);
    // The empty case has returned above, so there is a last character to look at. "50%" gives
    // value 50 and kind 2, "50" gives value 50 and kind 1.
    length.kind = value[value.GetLength() - 1] == u'%' ? 2 : 1;
    return 1;
}

int MTag::GetColorAttribute(const WCHAR* name) const
{
    const CString& value = GetAttribute(name);
    if (value.IsEmpty())
        return -1;
    return ParseColor(value, true);
}

CString MTag::Dump() const
{
    CString out;
    out.Format(u"%d %d", static_cast<int>(m_kind), m_elementId);
    if (m_kind == kTagText)
    {
        out += u' ';
        AppendDumpQuoted(out, GetText());
        return out;
    }
    out += u' ';
    out += m_elementName ? m_elementName : u"";
    // Entry 0 is skipped because the table name has been written in its place.
    for (size_t i = 1; i < m_attributes.size(); ++i)
    {
        out += u' ';
        out += m_attributes[i]->name;
        out += u'=';
        AppendDumpQuoted(out, m_attributes[i]->value);
    }
    return out;
}

MStringTag::MStringTag(CString text) : m_text(std::move(text))
{
    m_kind = kTagText;
}

int MStringTag::SubstituteVariables(const NameValueList* variables)
{
    // With an empty list the references stay in the text, so StripUnresolvedVariables can still
    // find them.
    if (!variables || variables->GetCount() == 0)
        return 0;
    m_text = SubstituteEachWmlVariable(m_text, [variables](const CString& name)
                                       { return variables->GetValueOrEmpty(name); });
    return 1;
}

int MStringTag::ReplaceText(const CString& from, const CString& to)
{
    // Replaces parts of the text too, and turns the number of replacements into a yes or no.
    return m_text.Replace(from, to) > 0 ? 1 : 0;
}

void MStringTag::StripUnresolvedVariables()
{
    if (m_text.Find(u'$') >= 0)
        m_text = StripWmlVariables(m_text);
}
