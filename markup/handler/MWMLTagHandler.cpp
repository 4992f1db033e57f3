#include "markup/handler/MWMLTagHandler.h"

#include "markup/css/CSSProperties.h"
#include "markup/css/MCSSStyleSheet.h"
#include "markup/css/MCSSUnit.h"
#include "markup/deck/IScriptTask.h"
#include "markup/deck/MWAPScriptTag.h"
#include "markup/deck/MWapScriptAction.h"
#include "markup/reader/MStringReader.h"
#include "markup/tag/MTag.h"
#include "markup/tag/MTagBuider.h"

#include "render/typeset/MCSSBoxStyle.h"
#include "render/typeset/MTypeSet.h"
#include "render/typeset/MTypesetRegion.h"

#include "base/text/CharClasses.h"
#include "base/thread/MLock.h"
#include "base/text/TextEscapes.h"
#include "base/text/TextSearch.h"
#include "contracts/MAutoFormMan.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "platform/kernel/Kernel.h"

#include <algorithm>
#include <memory>
#include <new>

namespace
{

// The base size of "font" and its steps by "size" 1 to 7.
constexpr int kFontBaseSize = 14;
constexpr int kMaxFontSize = 100;
const LookupEntry kFontSizeSteps[] = {{u"", 0},  {u"1", -4}, {u"2", -2}, {u"3", 0},   {u"4", 2},
                                      {u"5", 4}, {u"6", 6},  {u"7", 8},  {nullptr, 0}};
// The largest file a file field offers to the chooser.
constexpr int kFileFieldLimit = 307200;
constexpr DWORD kItalicBits = 0x20000000;
constexpr DWORD kBoldBits = 0x10000000;
constexpr int kBoldWeight = 600;
constexpr int kBodyInset = 3;
// NOTE: the longest expiry or refresh a page may ask for (about 24 days), so that its milliseconds stay in
// range and an expiry tick ahead of the wrapping tick count.
constexpr int kMaxSeconds = 0x7FFFFFFF / 1000;

// Marker styles of "ul" (ignoring case) and "ol" (exact).
const LookupEntry kBulletStyles[] = {{u"", 0},
                                     {u"DISC", MTypeSet::kListDisc},
                                     {u"SQUARE", MTypeSet::kListSquare},
                                     {u"CIRCLE", MTypeSet::kListCircle},
                                     {nullptr, 0}};
const LookupEntry kNumberStyles[] = {{u"", 0},
                                     {u"1", MTypeSet::kListDecimal},
                                     {u"A", MTypeSet::kListUpperLetters},
                                     {u"a", MTypeSet::kListLowerLetters},
                                     {nullptr, 0}};

// Whether the attribute is named (ignoring case) and has no value: an HTML boolean attribute.
bool HasBareAttribute(const MTag& tag, const WCHAR* name)
{
    for (int i = 1; i < tag.GetAttributeCount(); i++)
    {
        const NameValue& attribute = tag.GetAttributeAt(i);
        if (attribute.name.CompareNoCase(name) == 0)
            return attribute.value.IsEmpty();
    }
    return false;
}

// The attribute equals its own name ("checked" exactly, the others ignoring case). NOTE: an HTML boolean
// attribute written without a value counts as set, as every browser reads it.
bool IsFlagSet(const MTag& tag, const WCHAR* name, bool ignoreCase)
{
    const CString& value = tag.GetAttribute(name);
    if (ignoreCase ? value.CompareNoCase(name) == 0 : value == name)
        return true;
    return HasBareAttribute(tag, name);
}

// NOTE: the sizes a page gives its images are kept within this, so that no page can push the layout's
// coordinates out of range.
constexpr int kMaxImageSide = 2048;

// The integer attribute (-1 when absent), at most max.
int BoundedAttribute(const MTag& tag, const WCHAR* name, int max)
{
    return std::min(tag.GetIntAttribute(name), max);
}

// Text and the elements that run inside a line, where a blank before them shows.
bool IsInline(int elementId)
{
    switch (elementId)
    {
    case 0:
    case kElementA:
    case kElementImg:
    case kElementB:
    case kElementU:
    case kElementI:
    case kElementBig:
    case kElementSmall:
    case kElementFont:
    case kElementSpan:
    case kElementQ:
    case kElementAnchor:
        return true;
    default:
        return false;
    }
}

// The elements of text whose id a fragment link may name: those inside a line and the blocks of text. (A
// table's rows and cells and the form fields have none, nor do WML's cards, which the deck finds by id.)
bool TargetsItsId(int elementId)
{
    switch (elementId)
    {
    case kElementP:
    case kElementDiv:
    case kElementH1:
    case kElementH2:
    case kElementH3:
    case kElementH4:
    case kElementH5:
    case kElementH6:
    case kElementUl:
    case kElementOl:
    case kElementLi:
    case kElementForm:
        return true;
    default:
        return IsInline(elementId);
    }
}

// Whether the region only marks a place on the line: the mark a styled element's background ends with, its
// margin change, a fragment target.
bool IsPlaceMark(const MRegion& region)
{
    if (region.GetKind() == MRegion::kAnchor)
        return true;
    if (region.GetKind() != MRegion::kTypesetCommand)
        return false;
    const int command = static_cast<const MTypesetRegion&>(region).GetCommand();
    return command == MTypeSet::kMark || command == MTypeSet::kMarginPadding;
}

// The page's last region that is not a place mark; null when there is none.
const MRegion* LastShownRegion(MQZPage& page)
{
    for (int i = page.GetRegionCount() - 1; i >= 0; --i)
    {
        const MRegion* region = page.GetRegion(i);
        if (region && !IsPlaceMark(*region))
            return region;
    }
    return nullptr;
}

// The pixel size of a style's font, percentages of the base size; -1 keeps the current size. NOTE: at most
// kMaxFontSize, so that a page cannot ask for glyphs larger than the screen.
int FontPixels(const MCSSTextStyle& text)
{
    if (text.size <= 0)
        return -1;
    const long long pixels = text.sizeUnit == MCSSTextStyle::kUnitPercent
                                 ? text.size * static_cast<long long>(kFontBaseSize) / 100
                                 : text.size;
    return static_cast<int>(std::min<long long>(pixels, kMaxFontSize));
}

MWidthSpec WidthOf(const MTag& tag)
{
    TagLength length;
    tag.GetLengthAttribute(u"width", length);
    MWidthSpec width;
    width.kind = length.kind == 1   ? MWidthSpec::kPixels
                 : length.kind == 2 ? MWidthSpec::kPercent
                                    : MWidthSpec::kUnset;
    width.value = length.value;
    return width;
}

} // namespace

MWMLTagHandler::MWMLTagHandler() = default;

MWMLTagHandler::~MWMLTagHandler() = default;

void MWMLTagHandler::BeginTypeset(MTypeSet* typeset, MQZPage* page, MCSSStyleSheet* sheet,
                                  MWapScriptAction* action)
{
    m_typeset = typeset;
    m_page = page;
    m_sheet = sheet;
    m_scriptAction = action;
}

void MWMLTagHandler::EndTypeset()
{
    m_typeset = nullptr;
    m_page = nullptr;
    m_sheet = nullptr;
    m_scriptAction = nullptr;
    m_inCard = 0;
    m_styleTokens.clear();
    m_elements = MCSSElementChain();
}

CString MWMLTagHandler::Resolve(const CString& link) const
{
    return m_baseUrl.ResolveLink(link);
}

CString MWMLTagHandler::LinkFromHref(const CString& href) const
{
    // The "ext:" texts a page writes are kept; whether one runs is decided when its link is activated.
    if (StartsWith(href, u"ext:"))
        return href;
    // The phone hand-off asks before it dials.
    if (StartsWith(href, u"tel:"))
        return u"ext:tel/" + href.Mid(4);
    if (StartsWith(href, u"wtai://wp/mc;"))
        return u"ext:tel/" + href.Mid(13);
    return Resolve(href);
}

void MWMLTagHandler::OnTag(MTag& tag)
{
    if (!m_typeset)
        return;
    if (tag.HasSpaceBefore() && IsInline(tag.GetElementId()))
        KeepSpace();
    if (tag.GetKind() == kTagText)
        OnTextTag(tag);
    else
        OnElementTag(tag, tag.GetKind() == kTagStart);
}

void MWMLTagHandler::KeepSpace()
{
    // NOTE: the blank that stood before a tag is kept where it stood (with the style in force there), so that
    // "a <b>bold</b> word" does not read "aboldword". It is a run of its own after text on the same line, so
    // that a text that goes to the next line does not begin it; the fields' own texts take none.
    if (m_inStyle)
    {
        if (!m_styleText.IsEmpty())
            m_styleText += u" ";
        return;
    }
    if (m_inTitle || m_inField)
        return;
    const MRegion* last = m_typeset->GetPage() ? LastShownRegion(*m_typeset->GetPage()) : nullptr;
    if (last && last->GetKind() == MRegion::kText && !EndsWith(last->GetText(), u" "))
        m_typeset->AddText(u" ");
}

void MWMLTagHandler::OnTextTag(const MTag& tag)
{
    if (m_inTitle)
        m_typeset->SetTitle(tag.GetText());
    else if (m_inStyle)
        m_styleText += tag.GetText();
    else
        m_typeset->AddText(tag.GetText());
}

const MWMLTagHandler::ElementSteps* MWMLTagHandler::FindElementSteps(int elementId)
{
    using H = MWMLTagHandler;
    constexpr TagStep popStyle = [](H& h, const MTag& tag) { h.PopTagStyle(tag, true, true); };
    constexpr TagStep popFont = [](H& h, const MTag&) { h.m_typeset->PopFont(); };
    constexpr TagStep styled = [](H& h, const MTag& tag) { h.ApplyTagStyle(tag, true, true); };
    constexpr TagStep quote = [](H& h, const MTag&) { h.m_typeset->AddTextChars(u"\""); };
    constexpr TagStep endLink = [](H& h, const MTag&) { h.m_typeset->EndLink(); };
    constexpr TagStep startParagraph = [](H& h, const MTag& tag)
    {
        h.m_typeset->AddParagraphBreak();
        h.ApplyTagStyle(tag, true, true);
    };
    constexpr TagStep endParagraph = [](H& h, const MTag& tag)
    {
        h.m_typeset->AddLineEnd();
        h.PopTagStyle(tag, true, true);
    };
    constexpr TagStep startHeading = [](H& h, const MTag& tag) { h.StartHeading(tag); };
    constexpr TagStep endHeading = [](H& h, const MTag& tag) { h.EndHeading(tag); };
    constexpr TagStep startList = [](H& h, const MTag& tag) { h.StartList(tag); };
    constexpr TagStep endList = [](H& h, const MTag& tag)
    {
        h.PopTagStyle(tag, true, true);
        h.m_typeset->EndList();
    };
    constexpr TagStep startTaskLink = [](H& h, const MTag& tag)
    { h.m_typeset->BeginLink(tag.GetAttribute(u"TaskID"), 1, true); };

    static constexpr ElementSteps kElements[] = {
        {kElementA, [](H& h, const MTag& tag) { h.StartLink(tag); },
         [](H& h, const MTag& tag)
         {
             h.PopTagStyle(tag, true, true);
             h.m_typeset->EndLink();
         }},
        {kElementImg, [](H& h, const MTag& tag) { h.AddImage(tag); }, nullptr},
        {kElementB, [](H& h, const MTag&) { h.m_typeset->BeginBold(); }, popFont},
        {kElementU, [](H& h, const MTag&) { h.m_typeset->BeginUnderline(); }, popFont},
        {kElementI, [](H& h, const MTag&) { h.m_typeset->BeginItalic(); }, popFont},
        {kElementBig, [](H& h, const MTag&) { h.m_typeset->BeginBigFont(); }, popFont},
        {kElementSmall, [](H& h, const MTag&) { h.m_typeset->BeginSmallFont(); }, popFont},
        {kElementFont, [](H& h, const MTag& tag) { h.StartFont(tag); },
         [](H& h, const MTag&)
         {
             h.m_typeset->PopFont();
             h.m_typeset->PopColor(false);
         }},
        {kElementBr, [](H& h, const MTag&) { h.m_typeset->AddLineBreak(); }, nullptr},
        {kElementP, startParagraph, endParagraph},
        {kElementDiv, startParagraph, endParagraph},
        {kElementSpan, styled, popStyle},
        {kElementH1, startHeading, endHeading},
        {kElementH2, startHeading, endHeading},
        {kElementH3, startHeading, endHeading},
        {kElementH4, startHeading, endHeading},
        {kElementH5, startHeading, endHeading},
        {kElementH6, startHeading, endHeading},
        {kElementQ, quote, quote},
        {kElementHr,
         [](H& h, const MTag& tag) { h.m_typeset->AddHorizontalRule(tag.GetColorAttribute(u"color"), 2); },
         nullptr},
        {kElementUl, startList, endList},
        {kElementOl, startList, endList},
        {kElementLi,
         [](H& h, const MTag& tag)
         {
             h.m_typeset->AddParagraphBreak();
             h.ApplyTagStyle(tag, true, true);
             h.m_typeset->AddListMarker();
         },
         popStyle},
        {kElementBody, [](H& h, const MTag& tag) { h.StartBody(tag); },
         [](H& h, const MTag& tag)
         {
             h.PopTagStyle(tag, true, true);
             h.m_typeset->EndCSSMarginPadding();
         }},
        {kElementBase, [](H& h, const MTag& tag) { h.m_baseUrl.Parse(h.Resolve(tag.GetAttribute(u"href"))); },
         nullptr},
        {kElementTitle, [](H& h, const MTag&) { h.m_inTitle = 1; },
         [](H& h, const MTag&) { h.m_inTitle = 0; }},
        {kElementStyle, [](H& h, const MTag&) { h.m_inStyle = 1; }, [](H& h, const MTag&) { h.EndStyle(); }},
        {kElementMeta, [](H& h, const MTag& tag) { h.OnMeta(tag); }, nullptr},
        {kElementForm, [](H& h, const MTag& tag) { h.StartForm(tag); },
         [](H& h, const MTag&) { h.EndForm(); }},
        {kElementInput, [](H& h, const MTag& tag) { h.OnInput(tag); }, nullptr},
        {kElementSelect, [](H& h, const MTag& tag) { h.StartSelect(tag); },
         [](H& h, const MTag&) { h.EndSelect(); }},
        {kElementOption, [](H& h, const MTag& tag) { h.StartOption(tag); },
         [](H& h, const MTag&) { h.m_typeset->EndOption(); }},
        {kElementTextArea,
         [](H& h, const MTag& tag)
         {
             // NOTE: the rows come from "rows", the attribute pages write.
             h.m_typeset->BeginTextArea(tag.GetName(), CString(), CString(), tag.GetIntAttribute(u"rows"), -1,
                                        false);
             h.m_inField = 1;
         },
         [](H& h, const MTag&)
         {
             h.m_typeset->EndTextArea();
             h.m_inField = 0;
         }},
        {kElementTable, [](H& h, const MTag& tag) { h.StartTable(tag); },
         [](H& h, const MTag&) { h.m_typeset->EndTable(); }},
        {kElementTr, [](H& h, const MTag&) { h.m_typeset->BeginTableRow(); },
         [](H& h, const MTag&) { h.m_typeset->EndTableRow(); }},
        {kElementTd, [](H& h, const MTag& tag) { h.StartCell(tag); },
         [](H& h, const MTag&) { h.m_typeset->EndCell(); }},
        {kElementAnchor, startTaskLink, endLink},
        {kElementDo,
         [](H& h, const MTag& tag)
         {
             h.m_typeset->BeginLink(tag.GetAttribute(u"TaskID"), 1, true);
             h.m_typeset->AddText(tag.GetAttribute(u"label"));
         },
         endLink},
        {kElementCard, [](H& h, const MTag& tag) { h.StartCard(tag); },
         [](H& h, const MTag&)
         {
             FillSavedPage(h.m_page);
             h.m_inCard = 0;
         }},
        {kElementOnEvent,
         [](H& h, const MTag& tag)
         {
             if (h.m_scriptAction)
                 h.m_scriptAction->SetEvent(tag.GetAttribute(u"type"), tag.GetAttribute(u"TaskID"));
         },
         nullptr},
        {kElementTimer,
         [](H& h, const MTag& tag)
         {
             if (h.m_scriptAction)
                 h.m_scriptAction->SetTimer(tag.GetName(), tag.GetIntAttribute(u"value"));
         },
         nullptr},
        {kElementScriptTask, [](H& h, const MTag& tag) { h.OnTaskTag(tag); }, nullptr},
    };
    const auto* found =
        std::find_if(std::begin(kElements), std::end(kElements),
                     [elementId](const ElementSteps& row) { return row.elementId == elementId; });
    return found == std::end(kElements) ? nullptr : found;
}

void MWMLTagHandler::OnElementTag(const MTag& tag, bool start)
{
    const ElementSteps* steps = FindElementSteps(tag.GetElementId());
    const TagStep step = steps ? (start ? steps->start : steps->end) : nullptr;
    if (step)
        step(*this, tag);
    // NOTE: an element's id is a target of fragment links as an anchor's name is ("#sec2" for a heading with
    // that id); it marks the place where the element's content begins.
    if (start && TargetsItsId(tag.GetElementId()) && !tag.GetId().IsEmpty())
        m_typeset->AddAnchor(tag.GetId());
}

void MWMLTagHandler::StartLink(const MTag& tag)
{
    ApplyTagStyle(tag, true, true);
    const CString& href = tag.GetAttribute(u"href");
    if (!href.IsEmpty())
        m_typeset->BeginLink(LinkFromHref(href), 0, false);
    const CString& name = tag.GetName();
    if (!name.IsEmpty())
        m_typeset->AddAnchor(name);
}

void MWMLTagHandler::AddImage(const MTag& tag)
{
    // NOTE: an image without a source is left out; resolved, it would name the page itself.
    const CString& source = tag.GetAttribute(u"src");
    if (source.IsEmpty())
        return;
    const CString url = Resolve(source);
    const bool ownLink = !m_typeset->IsInLink();
    if (ownLink)
        m_typeset->BeginLink(u"img:" + url, 0, false);
    const int width = BoundedAttribute(tag, u"width", kMaxImageSide);
    const int height = BoundedAttribute(tag, u"height", kMaxImageSide);
    m_typeset->AddImage(url, width < 0 ? 0 : width, height < 0 ? 0 : height, false, tag.GetAttribute(u"alt"),
                        true);
    RequestImage(url);
    if (ownLink)
        m_typeset->EndLink();
}

void MWMLTagHandler::StartFont(const MTag& tag)
{
    m_typeset->PushColor(tag.GetColorAttribute(u"color"));
    m_typeset->PushFont(0, kFontBaseSize + Lookup(kFontSizeSteps, tag.GetAttribute(u"size")), true);
}

void MWMLTagHandler::StartHeading(const MTag& tag)
{
    MTypeSet& t = *m_typeset;
    if (tag.GetElementId() <= kElementH2)
    {
        t.AddParagraphBreak();
        t.BeginBold();
        t.BeginBigFont();
    }
    else
    {
        t.BeginBold();
        t.AddParagraphBreak();
    }
    ApplyTagStyle(tag, true, true);
}

void MWMLTagHandler::EndHeading(const MTag& tag)
{
    // NOTE: the heading's line ends before its style closes, as a paragraph's does, so that the alignment it
    // asked for ("align" or "text-align") is still in force for its line and a centred heading is centred.
    MTypeSet& t = *m_typeset;
    t.AddLineEnd();
    PopTagStyle(tag, true, true);
    t.PopFont();
    if (tag.GetElementId() <= kElementH2)
        t.PopFont();
}

void MWMLTagHandler::StartList(const MTag& tag)
{
    // NOTE: a list without a "type" has the markers every browser gives it, bullets or numbers (a style
    // sheet's "list-style: none" still takes them away).
    const CString& type = tag.GetAttribute(u"type");
    if (tag.GetElementId() == kElementUl)
    {
        m_typeset->BeginList(type.IsEmpty() ? MTypeSet::kListDisc : LookupNoCase(kBulletStyles, type), 0);
    }
    else
    {
        const CString& start = tag.GetAttribute(u"start");
        m_typeset->BeginList(type.IsEmpty() ? MTypeSet::kListDecimal : Lookup(kNumberStyles, type),
                             start.IsEmpty() ? 1 : ParseDecimal(start));
    }
    ApplyTagStyle(tag, true, true);
}

void MWMLTagHandler::StartBody(const MTag& tag)
{
    const int colour = tag.GetColorAttribute(u"bgcolor");
    if (colour >= 0)
        m_typeset->SetBackgroundColor(colour);
    MCSSMarginPaddingStyle insets;
    insets.paddingLeft = 0;
    insets.paddingRight = 0;
    insets.marginLeft = kBodyInset;
    insets.borderRight = kBodyInset;
    m_typeset->BeginCSSMarginPadding(insets);
    ApplyTagStyle(tag, true, true);
}

void MWMLTagHandler::StartForm(const MTag& tag)
{
    m_typeset->AddParagraphBreak();
    m_typeset->BeginForm(Resolve(tag.GetAttribute(u"action")),
                         tag.GetAttribute(u"method").CompareNoCase(u"post") == 0,
                         tag.GetAttribute(u"enctype"), tag.GetAttribute(u"charset"));
}

void MWMLTagHandler::EndForm()
{
    FillSavedForm(m_typeset->GetCurrentForm(), PageUrlOf(m_page));
    m_typeset->EndForm();
    m_typeset->AddLineEnd();
}

void MWMLTagHandler::OnInput(const MTag& tag)
{
    MTypeSet& t = *m_typeset;
    CString type = tag.GetAttribute(u"type");
    type.MakeLower();
    const CString& name = tag.GetName();
    const CString& value = tag.GetAttribute(u"value");
    const CString none;
    if (type == u"file")
    {
        t.AddFileField(name, none, none, kFileFieldLimit);
    }
    else if (type == u"submit")
    {
        t.AddButton(name, value, none, 4);
    }
    else if (type == u"hidden")
    {
        t.AddHiddenField(name, value, none);
    }
    else if (type == u"radio")
    {
        t.AddCheckControl(name, value, none, IsFlagSet(tag, u"checked", false), 3);
    }
    else if (type == u"checkbox")
    {
        t.AddCheckControl(name, value.IsEmpty() ? CString(u"on") : value, none,
                          IsFlagSet(tag, u"checked", false), 2);
    }
    else if (type == u"button" || type == u"reset")
    {
        t.AddButton(name, value, none, type == u"button" ? 9 : 5);
    }
    else if (type == u"image")
    {
        const CString source = Resolve(tag.GetAttribute(u"src"));
        RequestImage(source);
        t.AddImageButton(name, value, none, false, source, 0, 0);
    }
    else
    {
        t.AddEditControl(name, value, none, 1, tag.GetIntAttribute(u"maxlength"), type == u"password",
                         tag.GetIntAttribute(u"size"));
    }
}

void MWMLTagHandler::StartSelect(const MTag& tag)
{
    const CString& name = tag.GetName();
    const bool multiple = tag.GetAttribute(u"multiple") == u"true" || IsFlagSet(tag, u"multiple", true);
    m_selectInitialValue = tag.GetAttribute(u"ivalue");
    m_inField = 1;
    m_typeset->BeginSelect(name.IsEmpty() ? tag.GetAttribute(u"iname") : name, multiple, CString(), false);
}

void MWMLTagHandler::EndSelect()
{
    m_typeset->EndSelect(m_selectInitialValue);
    m_selectInitialValue.Empty();
    m_inField = 0;
}

void MWMLTagHandler::StartOption(const MTag& tag)
{
    const CString& onPick = tag.GetAttribute(u"onpick");
    // NOTE: an HTML option without a value stands for its label, as every browser submits it; a WML card's
    // keeps an empty value, which its postfields turn into the option's index.
    m_typeset->BeginOption(tag.GetAttribute(u"value"), IsFlagSet(tag, u"selected", true),
                           onPick.IsEmpty() ? onPick : Resolve(onPick),
                           !m_inCard && !tag.HasAttribute(u"value"));
}

void MWMLTagHandler::StartTable(const MTag& tag)
{
    m_typeset->BeginTable(WidthOf(tag), tag.GetColorAttribute(u"bgcolor"), -1);
}

void MWMLTagHandler::StartCell(const MTag& tag)
{
    m_typeset->BeginCell(tag.GetIntAttribute(u"rowspan"), tag.GetIntAttribute(u"colspan"), WidthOf(tag),
                         tag.GetColorAttribute(u"bgcolor"), -1);
}

void MWMLTagHandler::StartCard(const MTag& tag)
{
    m_inCard = 1;
    if (!m_scriptAction)
        return;
    for (const WCHAR* name : {u"onenterforward", u"ontimer", u"onenterbackward"})
    {
        CString value = tag.GetAttribute(name);
        if (value.IsEmpty())
            continue;
        const bool web = StartsWith(value, u"http:") || StartsWith(value, u"https:");
        if (!web || CString(name) == u"onenterbackward")
            value = UrlDecode(value);
        m_scriptAction->SetEvent(name, Resolve(value));
    }
}

void MWMLTagHandler::OnTaskTag(const MTag& tag)
{
    // Only the deck builder makes tags of this id.
    const IScriptTask* task = static_cast<const MWAPScriptTag&>(tag).GetTask();
    if (!task || !m_scriptAction)
        return;
    if (task->GetKind() != IScriptTask::kGo)
    {
        BuildWapTask(m_scriptAction, *task);
        return;
    }
    // The deck's task stays as the builder made it; the action's copy goes to the resolved address.
    std::unique_ptr<IScriptTask> copy(task->Clone());
    if (!copy)
        return;
    auto& go = static_cast<MWAPGoTask&>(*copy);
    go.SetHref(Resolve(go.GetHref()));
    m_scriptAction->AddTask(copy.release());
}

void MWMLTagHandler::OnMetaRefresh(const CString& content)
{
    const int semicolon = content.Find(u';');
    const int seconds = ParseDecimal(semicolon < 0 ? content : content.Left(semicolon));
    // NOTE: the address is taken without the blanks and quotes around it, as pages write "5; url='a.html'".
    CString url = semicolon < 0 ? CString() : content.Mid(semicolon + 1);
    url.Trim(u" '\"");
    if (url.IsEmpty())
        url = m_baseUrl.GetUrl();
    if (seconds <= 0 || url.IsEmpty() || !m_scriptAction)
        return;
    const int equals = url.Find(u'=');
    if (equals >= 1 && equals <= 7)
    {
        url = url.Mid(equals + 1);
        url.Trim(u" '\"");
    }
    m_scriptAction->SetEvent(u"ontimer", url);
    // The timer counts tenths of a second.
    m_scriptAction->SetTimer(url, std::min(seconds, kMaxSeconds) * 10);
}

void MWMLTagHandler::OnMeta(const MTag& tag)
{
    const CString& equiv = tag.GetAttribute(u"http-equiv");
    if (equiv.CompareNoCase(u"refresh") == 0)
        OnMetaRefresh(tag.GetAttribute(u"content"));
    else if (equiv.CompareNoCase(u"Cache-Control") == 0)
        OnMetaCacheControl(tag.GetAttribute(u"content"));
}

void MWMLTagHandler::OnMetaCacheControl(const CString& content)
{
    CString lower = content;
    lower.MakeLower();
    if (lower.Find(u"max-age=") < 0 || !m_page)
        return;
    const long long seconds = std::min(ParseLeadingDigits(lower.Mid(lower.Find(u'=') + 1)), kMaxSeconds);
    MLockGuard guard(m_page->GetLock());
    MPageRequest& request = m_page->GetRequest();
    request.expiryTick = static_cast<std::uint32_t>(GetTickCount() + seconds * 1000);
    request.flags[MPageRequest::kFlagExpiry] = 1;
}

void MWMLTagHandler::EndStyle()
{
    if (!m_styleText.IsEmpty() && m_sheet)
    {
        MStringReader reader(m_styleText, m_styleText.GetLength());
        MCSSParser(this).ParseSheet(reader, *m_sheet);
    }
    m_styleText.Empty();
    m_inStyle = 0;
}

MCSSUnit* MWMLTagHandler::BuildStyleRule(const MTag& tag)
{
    const CString& style = tag.GetStyle();
    const CString& align = tag.GetAttribute(u"align");
    if (style.IsEmpty() && align.IsEmpty())
        return nullptr;
    auto* rule = new (std::nothrow) MCSSUnit();
    if (!rule)
        return nullptr;
    m_sheet->AddOwnedRule(rule);
    if (!style.IsEmpty())
    {
        MStringReader reader(style, style.GetLength());
        MCSSParser(this).ParseDeclarations(reader, *rule);
    }
    if (!align.IsEmpty())
    {
        std::unique_ptr<MCSSDeclaration> declaration(new (std::nothrow) MCSSDeclaration());
        if (declaration)
        {
            declaration->name = u"text-align";
            declaration->value = align;
            rule->AddDeclaration(std::move(declaration));
        }
    }
    return rule;
}

void MWMLTagHandler::ApplyTagStyle(const MTag& tag, bool pushElement, bool applyStyle)
{
    if (pushElement)
    {
        MCSSElement element;
        element.Set(tag.GetId(), tag.GetClass(), tag.GetElementName());
        m_elements.Push(std::move(element));
    }
    if (applyStyle)
        PushTagStyle(tag);
}

void MWMLTagHandler::PushTagStyle(const MTag& tag)
{
    MStyleToken token;
    token.tag = &tag;
    if (m_sheet)
        token.style = m_sheet->FindMatchingRule(m_elements, BuildStyleRule(tag));
    if (token.style)
        OpenStyle(token);
    m_styleTokens.push_back(token);
}

void MWMLTagHandler::OpenStyle(MStyleToken& token)
{
    MTypeSet& t = *m_typeset;
    const MCSSUnit& rule = *token.style;
    MCSSListStyle list;
    if (ReadListStyle(rule, list) && list.listStyle != 0)
        t.SetListStyle(list.listStyle);

    MCSSTextStyle text;
    ReadTextStyle(rule, text);
    if (text.colour >= 0)
    {
        t.PushColor(text.colour);
        token.colour = 1;
    }
    if (text.size > 0 || text.weight >= kBoldWeight || text.italic)
    {
        const DWORD bits = (text.italic ? kItalicBits : 0) | (text.weight >= kBoldWeight ? kBoldBits : 0);
        t.PushFont(bits, FontPixels(text), true);
        token.font = 1;
    }
    if (text.align != 0)
    {
        t.PushLineAlign(text.align);
        token.alignment = 1;
    }

    const bool isLink = token.tag->GetElementId() == kElementA;
    MCSSMarginPaddingStyle insets;
    if (!isLink && ReadMarginPadding(rule, insets))
    {
        t.BeginCSSMarginPadding(insets);
        token.marginPadding = 1;
    }
    OpenBox(token);

    bool visible = true;
    if (ReadDisplay(rule, visible) && !visible)
    {
        t.SetVisibility(0);
        token.visibility = 1;
    }
}

void MWMLTagHandler::OpenBox(MStyleToken& token)
{
    const MCSSUnit& rule = *token.style;
    MCSSBoxStyle box;
    const bool hasBackground = ReadBackground(rule, box.background);
    MCSSBorderStyle* const sides[4] = {&box.left, &box.top, &box.right, &box.bottom};
    const bool hasBorder = token.tag->GetElementId() != kElementA && ReadBorders(rule, sides, 4);
    if (!hasBackground && !hasBorder)
        return;
    if (!box.background.imageUrl.IsEmpty())
    {
        box.background.imageUrl = Resolve(box.background.imageUrl);
        RequestImage(box.background.imageUrl);
    }
    m_typeset->BeginCSSBox(box);
    token.box = 1;
}

void MWMLTagHandler::PopTagStyle(const MTag& tag, bool popElement, bool closeStyle)
{
    if (popElement)
        m_elements.Pop();
    if (!closeStyle || m_styleTokens.empty() ||
        m_styleTokens.back().tag->GetElementId() != tag.GetElementId())
        return;
    const MStyleToken token = m_styleTokens.back();
    m_styleTokens.pop_back();
    if (token.style)
        CloseStyle(token);
}

void MWMLTagHandler::CloseStyle(const MStyleToken& token)
{
    MTypeSet& t = *m_typeset;
    if (token.colour)
        t.PopColor(false);
    if (token.font)
        t.PopFont();
    if (token.alignment)
        t.PopLineAlign();
    if (token.marginPadding)
        t.EndCSSMarginPadding();
    if (token.box)
        t.EndBackground();
    // NOTE: closing a hidden element only shows what follows again; it opens no block.
    if (token.visibility)
        t.SetVisibility(1);
}
