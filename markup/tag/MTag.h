#pragma once

#include "base/stream/NameValue.h"
#include "markup/reader/TextSpan.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

// What a tag is: text, or an element tag of one of four kinds.
enum TagKind : int
{
    kTagText = 0,
    kTagEnd = 1,
    kTagEmpty = 2, // a tag text ending in "/"
    kTagStart = 3,
    kTagDeclaration = 4, // a tag text beginning with "!"
};

// A length attribute: kind 0 unset, 1 pixels, 2 percent.
struct TagLength
{
    int kind = 0;
    int value = 0;
};

// The attributes of a tag in document order; entry 0 is the element name as written.
using NameValueArray = std::vector<std::unique_ptr<NameValue>>;

// Appends the text in double quotes, with its quotes and backslashes escaped by "\\" (as the tag dumps write
// texts).
void AppendDumpQuoted(CString& out, const CString& text);

// One element tag of a markup document with its attributes. Names stay as written; values are decoded.
class MTag
{
public:
    MTag() = default;
    virtual ~MTag() = default;
    MTag(const MTag&) = delete;
    MTag& operator=(const MTag&) = delete;

    // Replaces WML variable references in every attribute name and value, one variable in each (the first one
    // referenced). Answers 0 without a list, else 1.
    virtual int SubstituteVariables(const NameValueList* variables);
    // Every attribute name and every value that equals from exactly becomes to; answers 1.
    virtual int ReplaceText(const CString& from, const CString& to);
    // What is left of WML variable references once the variables are in: every attribute name and value that
    // begins with "$" and is longer than one character is emptied.
    virtual void StripUnresolvedVariables();
    // The text of a text tag; an element tag answers an empty text.
    virtual const CString& GetText() const;

    TagKind GetKind() const { return m_kind; }
    void SetKind(TagKind kind) { m_kind = kind; }
    int GetElementId() const { return m_elementId; }
    // The element's name in the tag table; null for text tags.
    const WCHAR* GetElementName() const { return m_elementName; }
    void SetElement(const WCHAR* name, int id);

    // End tag when the first non-space is "/", empty element when the last non-space (after the first
    // character) is "/", declaration when the first non-space is "!", otherwise start tag.
    void SetKindFromText(const TextSpan& text);
    // Parses the attributes of a tag text and decodes the values of entries 1 and on.
    void ParseAttributes(const TextSpan& text);
    void SetStartKind() { m_kind = kTagStart; }
    // Whether white space stood in the document right before the tag (the tokenizer knows; a text tag keeps
    // its text trimmed), so that the words around an element stay apart.
    bool HasSpaceBefore() const { return m_spaceBefore != 0; }
    void SetSpaceBefore(bool on) { m_spaceBefore = on ? 1 : 0; }
    // A new end tag of the same element, without attributes; null when memory runs out.
    MTag* MakeEndTag() const;

    int GetAttributeCount() const { return static_cast<int>(m_attributes.size()); }
    const NameValue& GetAttributeAt(int index) const { return *m_attributes[static_cast<size_t>(index)]; }
    // The first attribute named exactly name gets the value; otherwise a new one is appended.
    void SetAttribute(const CString& name, const CString& value);
    // Every attribute named name in any letter case gets the value, so that GetAttribute answers it; a new
    // one is appended when there is none.
    void SetAttributeNoCase(const CString& name, const CString& value);

    // The accessors compare names without case and look at every entry, the element name included.
    // The value of the first match; an empty text when there is none.
    const CString& GetAttribute(const WCHAR* name) const;
    // Whether the tag has the attribute, with a value or without.
    bool HasAttribute(const WCHAR* name) const;
    const CString& GetStyle() const { return GetAttribute(u"style"); }
    const CString& GetClass() const { return GetAttribute(u"class"); }
    const CString& GetId() const { return GetAttribute(u"id"); }
    const CString& GetName() const { return GetAttribute(u"name"); }
    // -1 when the value is empty or absent; otherwise its leading decimal integer (0 without digits).
    int GetIntAttribute(const WCHAR* name) const;
    // Kind 0 when empty or absent; otherwise the leading integer, percent when the value ends with "%".
    // Answers 1.
    int GetLengthAttribute(const WCHAR* name, TagLength& length) const;
    // 0xRRGGBB, or -1 when the value is empty, absent or no colour (bare numbers are colours).
    int GetColorAttribute(const WCHAR* name) const;

    // One line: kind, element id and table name, then name="value" for attributes 1 and on; a text tag
    // gives its kind, 0 and its text in quotes. Quotes and backslashes in texts are escaped with "\".
    virtual CString Dump() const;

protected:
    static const CString& EmptyText();

    TagKind m_kind = kTagStart;
    NameValueArray m_attributes;
    const WCHAR* m_elementName = nullptr;
    int m_elementId = 0;
    BYTE m_spaceBefore = 0;
};

// A text tag: kind 0, element id 0, no attributes.
class MStringTag : public MTag
{
public:
    explicit MStringTag(CString text);

    // Replaces every WML variable reference in the text; inserted values are not scanned again, so a value
    // that refers to itself cannot loop. Answers 0 without a list or with an empty one, else 1.
    int SubstituteVariables(const NameValueList* variables) override;
    // Replaces every occurrence of from; answers 1 when there was one, else 0.
    int ReplaceText(const CString& from, const CString& to) override;
    // A text holding "$": "$$" becomes "$" and the references left go (StripWmlVariables).
    void StripUnresolvedVariables() override;
    const CString& GetText() const override { return m_text; }

private:
    CString m_text;
};
