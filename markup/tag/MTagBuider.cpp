/*
 * Makes tag objects from the pieces of markup that a tokenizer cuts out. One shared instance fills
 * a map from lower-case element names to table entries when it is constructed, and Build only
 * reads it. A text piece is trimmed and decoded into a text tag. An element piece gets its kind,
 * then its attributes, and its first entry is looked up in the map; a piece that fails one of
 * these steps gives null.
 */
#include "markup/tag/MTagBuider.h"

#include "markup/tag/DecodeEntities.h"

#include <new>

namespace
{

// In table order; a later row with the same name would replace an earlier one.
constexpr MTagBuider::Entry kTagTable[] = {
    {kElementA, u"a"},
    {kElementImg, u"img"},
    {kElementInput, u"input"},
    {kElementCard, u"card"},
    {kElementGo, u"go"},
    {kElementPrev, u"prev"},
    {kElementPostField, u"postfield"},
    {kElementRefresh, u"refresh"},
    {kElementNoop, u"noop"},
    {kElementOption, u"option"},
    {kElementSelect, u"select"},
    {kElementOnEvent, u"onevent"},
    {kElementAnchor, u"anchor"},
    {kElementSetVar, u"setvar"},
    {kElementDo, u"do"},
    {kElementForm, u"form"},
    {kElementTemplate, u"template"},
    {kElementTimer, u"timer"},
    {kElementStyle, u"style"},
    {kElementStyle, u"script"},
    {kElementFont, u"font"},
    {kElementTitle, u"title"},
    {kElementH1, u"h1"},
    {kElementH2, u"h2"},
    {kElementH3, u"h3"},
    {kElementH4, u"h4"},
    {kElementH5, u"h5"},
    {kElementH6, u"h6"},
    {kElementBr, u"br"},
    {kElementP, u"p"},
    {kElementBody, u"body"},
    {kElementBase, u"base"},
    {kElementTextArea, u"textarea"},
    {kElementMeta, u"meta"},
    {kElementLi, u"li"},
    {kElementQ, u"q"},
    {kElementSpan, u"span"},
    {kElementUl, u"ul"},
    {kElementOl, u"ol"},
    {kElementDiv, u"div"},
    {kElementHr, u"hr"},
    {kElementB, u"b"},
    {kElementBig, u"big"},
    {kElementSmall, u"small"},
    {kElementB, u"strong"},
    {kElementI, u"i"},
    {kElementI, u"em"},
    {kElementU, u"u"},
    {kElementTable, u"table"},
    {kElementTd, u"td"},
    {kElementTd, u"th"},
    {kElementTr, u"tr"},
    {kElementLink, u"link"},
    {kElementHead, u"head"},
    {kElementQzf, u"qzf"},
};

// The span without spaces (U+0020) at either end.
std::u16string_view TrimSpaces(const TextSpan& span)
{
    std::u16string_view text(span.chars, static_cast<size_t>(span.length));
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    // Some character is not a space here, so the second search cannot fail. For "  ab " first is 2
    // and the last index is 3, which gives 2 characters.
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string LowerAscii(const CString& text)
{
    std::u16string lower = text.Str();
    for (char16_t& ch : lower)
    {
        // Only A to Z change, which is enough to match the table's ASCII names: "IMG" finds "img".
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<char16_t>(ch + 32);
    }
    return lower;
}

MTag* BuildTextTag(const TextSpan& span)
{
    CString text;
    // Trimming comes before decoding, so a space written as a reference, such as "&#32;", survives
    // at either end.
    DecodeEntities(TrimSpaces(span), text);
    return new (std::nothrow) MStringTag(std::move(text));
}

} // namespace

MTagBuider& MTagBuider::GetInstance()
{
    // C++11 6.7: a function-local static is made once, even when two loading threads meet it first together.
    static MTagBuider instance;
    return instance;
}

MTagBuider::MTagBuider()
{
    Init();
}

void MTagBuider::Init()
{
    for (const Entry& entry : kTagTable)
        AddEntry(entry);
}

void MTagBuider::AddEntry(const Entry& entry)
{
    // The key is a copy of the name, while the entry goes on pointing to the table's literal,
    // which tags then use as their element name.
    m_elements.insert_or_assign(std::u16string(entry.name), entry);
}

const MTagBuider::Entry* MTagBuider::Find(const std::u16string& lowerName) const
{
    const auto found = m_elements.find(lowerName);
    return found == m_elements.end() ? nullptr : &found->second;
}

MTag* MTagBuider::Build(const TextSpan& span, bool isText) const
{
    // A text piece of nothing but spaces still gives a tag, with an empty text.
    if (isText)
        return BuildTextTag(span);
    // The smart pointer frees the tag on each early return below; release at the end passes
    // ownership to the caller.
    std::unique_ptr<MTag> tag(new (std::nothrow) MTag());
    if (!tag)
        return nullptr;
    tag->SetKindFromText(span);
    if (tag->GetKind() == kTagDeclaration)
        return nullptr;
    tag->ParseAttributes(span);
    // Entry 0 is read next, so a piece without entries, such as an empty one, must stop here.
    if (tag->GetAttributeCount() == 0)
        return nullptr;
    const Entry* entry = Find(LowerAscii(tag->GetAttributeAt(0).name));
    if (!entry)
        return nullptr;
    // Aliases share an id but keep their own name: "strong" gets kElementB and the name "strong".
    tag->SetElement(entry->name, entry->elementId);
    return tag.release();
}
