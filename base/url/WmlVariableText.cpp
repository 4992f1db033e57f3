/*
 * Finds variable references in WML text and replaces, cuts out or removes them. When the name is
 * known, the text is tested at each index for a reference to it; SubstituteEachWmlVariable instead
 * finds the references itself and asks a callback for each value. SubstituteWmlVariables joins
 * FindWmlVariable and ReplaceWmlVariable for the entries of a list. Replacements are built in a
 * new string, so inserted values are not scanned.
 */
#include "base/url/WmlVariableText.h"

#include "base/stream/NameValue.h"

#include <string>
#include <string_view>

namespace
{

// A '$' reference to exactly this variable at index: its length, or 0.
int VariableReferenceAt(const CString& text, int index, const CString& name)
{
    const std::u16string_view rest = text.View().substr(static_cast<size_t>(index));
    const std::u16string_view plain = name.View();
    // The size tests come first, so no character past the end is read. For the name "id", "$id"
    // gives 3 and "$(id)" gives 5, the count the caller skips.
    if (rest.size() > plain.size() && rest[0] == u'$' && rest.substr(1, plain.size()) == plain)
        return static_cast<int>(plain.size()) + 1;
    if (rest.size() >= plain.size() + 3 && rest.substr(0, 2) == u"$(" &&
        rest.substr(2, plain.size()) == plain && rest[plain.size() + 2] == u')')
        return static_cast<int>(plain.size()) + 3;
    return 0;
}

// The text of the reference that starts at dollar: "$(" up to its ")", else "$" up to the next space; the
// whole rest when it has no end.
std::u16string_view ReferenceAt(std::u16string_view text, size_t dollar)
{
    const bool parenthesized = dollar + 1 < text.size() && text[dollar + 1] == u'(';
    const size_t end = text.find(parenthesized ? u')' : u' ', dollar + 1);
    if (end == std::u16string_view::npos)
        return text.substr(dollar);
    // The ")" belongs to the reference and the space does not: "$(id) x" gives "$(id)", "$id x"
    // gives "$id", and the space stays in the text.
    return text.substr(dollar, end - dollar + (parenthesized ? 1 : 0));
}

} // namespace

bool FindWmlVariable(const CString& text, CString& name)
{
    const int dollar = text.Find(u'$');
    if (dollar < 0 || dollar + 1 >= text.GetLength())
        return false;
    if (text[dollar + 1] == u'(')
    {
        const int close = text.Find(u')', dollar + 2);
        if (close < 0)
            return false;
        name = text.Mid(dollar + 2, close - dollar - 2);
        return true;
    }
    const int space = text.Find(u' ', dollar + 1);
    // "$ x" answers true with an empty name, so callers must be ready for one.
    name = space < 0 ? text.Mid(dollar + 1) : text.Mid(dollar + 1, space - dollar - 1);
    return true;
}

void ReplaceWmlVariable(CString& text, const CString& name, const CString& value)
{
    // The copy is finished before text is assigned, so name or value may be text itself.
    text = SubstituteWmlVariableCopy(text, name, value);
}

CString SubstituteWmlVariableCopy(const CString& text, const CString& name, const CString& value)
{
    // NOTE: one pass over the original text, so a value that itself holds a reference is never replaced
    // again; and an empty name (from "$ ") names no variable, rather than replacing every '$'.
    if (name.IsEmpty())
        return text;
    CString out;
    for (int index = 0; index < text.GetLength();)
    {
        const int matched = VariableReferenceAt(text, index, name);
        if (matched > 0)
        {
            out += value;
            index += matched;
        }
        else
            out += text[index++];
    }
    return out;
}

CString SubstituteEachWmlVariable(const CString& text,
                                  const std::function<CString(const CString& name)>& valueOf)
{
    // The view reads text's own characters, so valueOf must not change text.
    const std::u16string_view view = text.View();
    std::u16string result;
    size_t position = 0;
    for (;;)
    {
        const size_t dollar = view.find(u'$', position);
        if (dollar == std::u16string_view::npos)
            break;
        const std::u16string_view reference = ReferenceAt(view, dollar);
        CString name;
        if (!FindWmlVariable(CString(reference), name))
        {
            // Only the "$" is copied and the search resumes right behind it, so later references
            // still count: in "$(a $b" the unclosed "$(a " stays and "$b" is replaced.
            result.append(view.substr(position, dollar + 1 - position));
            position = dollar + 1;
            continue;
        }
        result.append(view.substr(position, dollar - position));
        result += valueOf(name).Str();
        position = dollar + reference.size();
    }
    result.append(view.substr(position));
    return CString(std::move(result));
}

std::vector<CString> CutAtWmlReferences(const CString& text)
{
    std::vector<CString> pieces;
    CString piece;
    for (WCHAR ch : text.View())
    {
        // Joined again, the pieces give the whole text: "a$(b)c" becomes "a", "$(b)" and "c". A
        // "$x" without parentheses runs on to the next "$" or ")".
        if (ch == u'$' && !piece.IsEmpty())
        {
            pieces.push_back(piece);
            piece.Empty();
        }
        piece += ch;
        if (ch == u')')
        {
            pieces.push_back(piece);
            piece.Empty();
        }
    }
    if (!piece.IsEmpty())
        pieces.push_back(piece);
    return pieces;
}

CString StripWmlVariables(const CString& text)
{
    CString out;
    const int length = text.GetLength();
    for (int index = 0; index < length;)
    {
        const WCHAR ch = text[index];
        const WCHAR next = index + 1 < length ? text[index + 1] : u'\0';
        // A final "$" sees '\0' as its next character and is kept. "a$$b$(c)d$e f$" becomes "a$bd
        // f$".
        if (ch != u'$' || next == u' ' || next == u'\0')
        {
            out += ch;
            index++;
        }
        else if (next == u'$')
        {
            out += u'$';
            index += 2;
        }
        else if (next == u'(')
        {
            const int close = text.Find(u')', index + 2);
            // An unclosed "$(" drops the rest of the text.
            index = close < 0 ? length : close + 1;
        }
        else
        {
            const int space = text.Find(u' ', index + 1);
            index = space < 0 ? length : space;
        }
    }
    return out;
}

void SubstituteWmlVariables(NameValueList& list, const NameValueList& variables)
{
    for (NameValue& entry : list.m_entries)
    {
        CString variable;
        // One name is handled per text, at all its places: with a=1, "$(a)$(b)$(a)" becomes
        // "1$(b)1".
        if (FindWmlVariable(entry.name, variable))
            ReplaceWmlVariable(entry.name, variable, variables.GetValueOrEmpty(variable));
        if (FindWmlVariable(entry.value, variable))
            ReplaceWmlVariable(entry.value, variable, variables.GetValueOrEmpty(variable));
    }
}
