/*
 * Translates single element records into typesetter calls. ApplyElement sends meta elements to
 * TakeMeta, text to the title or the page, and the rest to OpenElement or CloseElement by the sign
 * of the code. Two members carry state from one record to a later one: title mode redirects the
 * text between a title's opening and closing, and a focus request found when a link opens waits
 * for its close. Image elements and image buttons are also declared to the typesetter, which lets
 * the block reader match delivered or cached bytes to them.
 */
#include "pageload/serverpage/MQZTypeset.h"

#include "pageload/serverpage/IQZTypesetListener.h"
#include "pageload/serverpage/MQZElement.h"

#include "contracts/MAutoFormMan.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "render/typeset/MTypeSet.h"

#include <algorithm>

namespace
{

constexpr int kRuleColor = 0x666666;
constexpr int kDottedRule = 2;
const CString kFocusPrefix = u"qzfocus|";
// The scroll-mode word stands after the prefix and one more character.
constexpr int kFocusWordStart = 9;

// Field flags from the four boolean attributes, as text inputs and text areas take them.
DWORD InputFlags(const MQZElement& element)
{
    // The bits do not follow the slot order: f[0] gives 2 and f[1] gives 1. With f[0] and f[3] set
    // the result is 10.
    return (element.f[0] ? 2u : 0u) | (element.f[1] ? 1u : 0u) | (element.f[2] ? 4u : 0u) |
           (element.f[3] ? 8u : 0u);
}

int FocusModeOf(const CString& word)
{
    if (word == u"center")
        return 2;
    if (word == u"top")
        return 3;
    if (word == u"bottom")
        return 1;
    // Any other word, the empty one included, gives 4. The result is never 0, which
    // m_pendingFocusMode uses for "no request".
    return 4;
}

// A size an element gives, at most what a region takes (a negative one stays: it makes no region).
int RecordExtent(int value)
{
    return std::min(value, MRegion::kMaxExtent);
}

// Works on the typesetter's current field, so it must be called right after the call that adds the
// field; it does nothing when there is no current field.
void AddFieldFlags(MTypeSet& typesetter, DWORD flags)
{
    if (MHtmlControl* field = typesetter.GetCurrentField())
        field->AddFlags(flags);
}

} // namespace

void MQZTypeset::ApplyElement(const MQZElement& element)
{
    // Meta elements are handled before the typesetter check, so they still reach OnDirective and
    // the listener while ReadDroppedElements has the typesetter set to null.
    if (element.code == MQZElement::kMeta)
    {
        TakeMeta(element);
        return;
    }
    if (!m_typesetter)
        return;
    if (element.code == MQZElement::kTextRun)
    {
        if (m_titleMode)
            m_typesetter->SetTitle(element.text);
        else
            m_typesetter->AddText(element.text);
        return;
    }
    if (element.code > 0)
        OpenElement(element);
    else
        CloseElement(element);
}

void MQZTypeset::OpenElement(const MQZElement& e)
{
    // ApplyElement has already checked the pointer, here and in CloseElement; a new caller would
    // have to do the same. Codes without a case are ignored.
    MTypeSet& t = *m_typesetter;
    switch (e.code)
    {
    case MQZElement::kParagraph:
    case 5:
    case 7:
    case 9:
    case 23:
        t.AddParagraphBreak();
        break;
    case MQZElement::kTitle:
        m_titleMode = true;
        break;
    case MQZElement::kForm:
        t.BeginForm(e.s[0], e.b[0] != 0, e.s[1], e.s[2]);
        break;
    case MQZElement::kLink:
        OpenLink(e);
        break;
    case MQZElement::kImage:
    {
        const int width = RecordExtent(e.i[0]);
        const int height = RecordExtent(e.i[1]);
        t.AddImage(e.s[0], width, height, e.f[0] != 0, CString(), false);
        CString key;
        // The key uses the limited sizes, giving for example "a.gif#100,50". An image block has to
        // name the same key for DeliverImage to find the declaration.
        key.Format(u"%s#%d,%d", e.s[0], width, height);
        DeclareImage(e, key);
        break;
    }
    case MQZElement::kBold:
        t.BeginBold();
        break;
    case MQZElement::kItalic:
        t.BeginItalic();
        break;
    case MQZElement::kBigFont:
        t.BeginBigFont();
        break;
    case MQZElement::kField:
        AddFormField(e);
        break;
    case MQZElement::kSelect:
        t.BeginSelect(e.s[0], e.f[0] != 0, e.s[4], e.f[1] != 0);
        break;
    case MQZElement::kOption:
        t.BeginOption(e.s[0], e.f[0] != 0, CString());
        break;
    case MQZElement::kTextArea:
        t.BeginTextArea(e.s[0], e.s[1], e.s[4], e.i[0], e.i[3], false);
        AddFieldFlags(t, InputFlags(e));
        break;
    case MQZElement::kRule:
        t.AddHorizontalRule(kRuleColor, kDottedRule);
        break;
    case MQZElement::kButton:
        t.BeginButton(e.s[0], e.s[1], e.b[0], e.s[4]);
        break;
    case MQZElement::kStrike:
        t.BeginStrike();
        break;
    case MQZElement::kIndent:
        t.AddIndent();
        break;
    case MQZElement::kAnchor:
        if (!e.s[0].IsEmpty())
            t.AddAnchor(e.s[0]);
        break;
    case MQZElement::kColor:
        t.PushColor(e.i[0]);
        break;
    case MQZElement::kColorBlock:
        t.BeginColorBlock(e.i[0]);
        break;
    case MQZElement::kFormLinks:
        t.AddParagraphBreak();
        t.BeginFormLinks();
        break;
    case MQZElement::kBlock:
        t.BeginBlock();
        break;
    case MQZElement::kDiv:
        t.BeginDiv(e.s[1], e.b[1] != 0, CString());
        break;
    default:
        break;
    }
}

void MQZTypeset::CloseElement(const MQZElement& e)
{
    MTypeSet& t = *m_typesetter;
    switch (-e.code)
    {
    case MQZElement::kTitle:
        m_titleMode = false;
        break;
    case MQZElement::kForm:
        // The form is filled before EndForm, while it is still the typesetter's current form and
        // its fields have been added.
        FillSavedForm(t.GetCurrentForm(), PageUrlOf(t.GetPage()));
        t.EndForm();
        break;
    case MQZElement::kLink:
        t.EndLink();
        // The focus waits until the link's content is complete, and the request is cleared so that
        // the next link does not repeat it.
        if (m_pendingFocusMode != 0)
        {
            t.FocusRegion(m_pendingFocusMode, -1);
            m_pendingFocusMode = 0;
        }
        break;
    case 5:
    case 7:
    case 9:
    case 23:
        t.AddLineEnd();
        break;
    case MQZElement::kBold:
    case MQZElement::kItalic:
    case MQZElement::kBigFont:
        // The three font elements share one pop, which is not told which of them is closing, so
        // fonts have to be closed in the reverse of their opening order.
        t.PopFont();
        break;
    case MQZElement::kSelect:
        t.EndSelect(CString());
        break;
    case MQZElement::kOption:
        t.EndOption();
        break;
    case MQZElement::kTextArea:
        t.EndTextArea();
        break;
    case MQZElement::kButton:
        t.EndButton();
        break;
    case MQZElement::kStrike:
        t.EndStrike();
        break;
    case MQZElement::kColor:
        t.PopColor(false);
        break;
    case MQZElement::kColorBlock:
        t.EndColorBlock();
        break;
    case MQZElement::kFormLinks:
        t.EndFormLinks();
        t.AddLineEnd();
        FillSavedPage(t.GetPage());
        break;
    case MQZElement::kBlock:
        t.EndBlock();
        break;
    case MQZElement::kDiv:
        t.EndDiv(CString());
        break;
    default:
        break;
    }
}

void MQZTypeset::OpenLink(const MQZElement& e)
{
    const CString& anchor = e.s[1];
    if (!anchor.IsEmpty())
    {
        // The prefix counts only at the very start of the anchor. It is 8 characters long, so in
        // "qzfocus|xtop" the word begins at index 9 and "top" gives mode 3; an anchor with nothing
        // there gives mode 4. The whole text is still added as an anchor.
        if (anchor.Find(kFocusPrefix) == 0)
            m_pendingFocusMode =
                FocusModeOf(anchor.GetLength() > kFocusWordStart ? anchor.Mid(kFocusWordStart) : CString());
        m_typesetter->AddAnchor(anchor);
    }
    m_typesetter->BeginLink(e.s[0], e.f[0], e.f[1] != 0);
}

void MQZTypeset::AddFormField(const MQZElement& e)
{
    MTypeSet& t = *m_typesetter;
    const CString& name = e.s[2];
    const CString& value = e.s[3];
    const CString& id = e.s[4];
    // The kind comes from b[1], an unsigned byte, so a negative value sent by the server becomes a
    // large kind (-1 is 255) and ends up in the default case.
    const int kind = e.b[1];
    switch (kind)
    {
    case 0:
    case 1:
        t.AddEditControl(name, value, id, 1, e.i[3], kind == 1, -1);
        AddFieldFlags(t, InputFlags(e));
        break;
    case 2:
    case 3:
        t.AddCheckControl(name, value, id, e.f[0] != 0, kind);
        // InputFlags is not used here because f[0] is already passed to AddCheckControl as an
        // argument of its own; f[1] and f[3] keep the bits they have for text inputs.
        AddFieldFlags(t, (e.f[1] ? 1u : 0u) | (e.f[3] ? 8u : 0u));
        break;
    case 6:
        // NOTE: a file field starts empty: only a path the user chose is ever uploaded, never one the server
        // named.
        t.AddFileField(name, CString(), id, -1);
        break;
    case 7:
        t.AddHiddenField(name, value, id);
        break;
    case 8:
    {
        const int width = RecordExtent(e.i[0]);
        const int height = RecordExtent(e.i[1]);
        t.AddImageButton(name, value, id, e.f[0] != 0, e.s[0], width, height);
        CString key;
        key.Format(u"%s#%d,%d", e.s[0], width, height);
        DeclareImage(e, key);
        break;
    }
    default: // 4 submit, 5 reset and any other kind
        t.AddButton(name, value, id, kind);
        break;
    }
}

void MQZTypeset::DeclareImage(const MQZElement& e, const CString& key)
{
    // i4 and i5 are the image's 64-bit HTTP-cache key, i3 its max-age (0: the client holds it already).
    m_typesetter->AddSize(e.i[4], e.i[5], e.i[3], key);
}

void MQZTypeset::TakeMeta(const MQZElement& e)
{
    CString name = e.s[0];
    const CString& value = e.s[1];
    // The first taker wins: the directive hook, then the typesetter, then the listener. Without a
    // typesetter a name the hook declines goes straight to the listener.
    if (OnDirective(name, value))
        return;
    if (m_typesetter && m_typesetter->CheckMetaName(name))
        return;
    if (m_listener)
        m_listener->OnPragma(name, value);
}
