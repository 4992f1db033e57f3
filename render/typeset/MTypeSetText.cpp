/*
 * Turns runs of text, font and colour changes, links and lists into regions and resources of the
 * page. Text goes to whichever target is open, and a string region takes the font, colours and
 * link in force when it is added, so state has to be set before the text it applies to. Fonts,
 * colours and outer lists are kept on stacks, so begin and end calls must nest. Regions hold plain
 * pointers to links, whose ownership passes to the page.
 */
#include "render/typeset/MTypeSet.h"

#include "render/page/MHtmlOption.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MInsideLinkRegion.h"
#include "render/page/MLinkControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MStringRegion.h"

#include "render/gfx/IImageObject.h"
#include "render/gfx/MFont.h"

#include <tuple>

void MTypeSet::AddText(const CString& text)
{
    // The targets are tried from the innermost form element outwards: a pending option, a text
    // area, a button, then the page itself. An option's text is replaced by each call, whereas a
    // text area's grows.
    if (m_currentSelect && m_pendingOption)
    {
        m_pendingOption->text = text;
        return;
    }
    if (m_textSink)
    {
        // The text area is on the page already, where the UI thread paints its value.
        MLockGuard guard(m_page->GetLock());
        // NOTE: the text of a text area is its default as well, so that resetting the form brings it back and
        // an untouched text area does not count as changed.
        const CString value = m_textSink->GetValue().IsEmpty() ? text : m_textSink->GetValue() + text;
        m_textSink->SetValue(value);
        m_textSink->SetDefaultValue(value);
        return;
    }
    if (m_openButton)
    {
        LabelOpenButton(text);
        return;
    }
    AddStringRegion(text, m_openLink.get());
}

void MTypeSet::AddTextChars(const WCHAR* chars)
{
    AddText(CString(chars));
}

void MTypeSet::AddStringRegion(const CString& text, MLinkControl* link)
{
    AddRegion(
        std::make_unique<MStringRegion>(text, m_currentFont, m_colour, link, m_backgroundColour, false));
}

void MTypeSet::AddLinkText(const CString& text, const CString& url, bool underline, int colour)
{
    // Only what is pushed here is popped below, in reverse order, so the caller's font and colour
    // come back. A colour of 0 or less keeps the current one.
    if (underline)
        PushCurrentFont(m_currentFont->GetHeight(), m_currentFont->GetStyle() | MFont::kUnderline);
    if (colour > 0)
        PushColor(colour);
    // With an empty address the text gets no link at all, not even the one that is open.
    MLinkControl* link = nullptr;
    if (!url.IsEmpty())
    {
        auto made = std::make_unique<MLinkControl>(url);
        link = made.get();
        AddResource(std::move(made));
    }
    AddStringRegion(text, link);
    if (colour > 0)
        PopColor(false);
    if (underline)
        PopFont();
}

void MTypeSet::AddStyledLinkText(const CString& text, const CString& url, DWORD style, int colour,
                                 int sizeDelta)
{
    // The size step counts from fontHeight, not from the current size. Underlining is left to
    // style, hence the false below, and the single push is matched by the single pop.
    PushCurrentFont(sizeDelta != 0 ? fontHeight + sizeDelta : m_currentFont->GetHeight(),
                    m_currentFont->GetStyle() | style);
    AddLinkText(text, url, false, colour);
    PopFont();
}

void MTypeSet::PushCurrentFont(int size, DWORD style)
{
    // Keeps the current font equal to the top of the stack, which PopFont relies on when it
    // restores the font below.
    m_currentFont = MFont::Get(size, style);
    m_fontStack.push_back(m_currentFont);
}

void MTypeSet::PushFontSize(int size)
{
    MFont* top = m_fontStack.empty() ? m_currentFont : m_fontStack.back();
    // Only a negative size keeps the present height; 0 is passed on as a size.
    PushCurrentFont(size < 0 ? top->GetHeight() : size, top->GetStyle());
}

void MTypeSet::PushFontStyle(DWORD style, int delta)
{
    MFont* top = m_fontStack.empty() ? m_currentFont : m_fontStack.back();
    // The size step is taken from the base font's height, not from the current size.
    PushCurrentFont(delta != 0 ? fontHeight + delta : top->GetHeight(), top->GetStyle() | style);
}

void MTypeSet::PushFont(DWORD style, int size, bool scalable)
{
    // Doubling comes before the test for a missing size, which it does not disturb: 0 stays 0 and
    // still means the current height.
    if (scalable && IsLargeScreen())
        size *= 2;
    MFont* top = m_fontStack.empty() ? m_currentFont : m_fontStack.back();
    PushCurrentFont(size < 1 ? m_currentFont->GetHeight() : size, style | top->GetStyle());
}

void MTypeSet::PopFont()
{
    if (m_fontStack.empty())
        return;
    m_fontStack.pop_back();
    // The stack is refilled with the base font once its last entry goes, so there is a font to
    // return to. Popping a stack that was never filled changes nothing.
    if (m_fontStack.empty())
        m_fontStack.push_back(m_baseFont);
    m_currentFont = m_fontStack.back();
}

void MTypeSet::BeginBigFont()
{
    // As the step is taken from the base height, nesting does not add up: with a fontHeight of 16
    // on a large screen, a big font inside a big font is still 22.
    PushFontStyle(0, IsLargeScreen() ? 6 : 2);
}

void MTypeSet::BeginSmallFont()
{
    PushFontStyle(0, IsLargeScreen() ? -4 : -2);
}

void MTypeSet::BeginBold()
{
    // Styles are added to those in force, so bold inside italic gives both, and a style ends only
    // when its font is popped.
    PushCurrentFont(m_currentFont->GetHeight(), m_currentFont->GetStyle() | MFont::kBold);
}

void MTypeSet::BeginItalic()
{
    PushCurrentFont(m_currentFont->GetHeight(), m_currentFont->GetStyle() | MFont::kItalic);
}

void MTypeSet::BeginUnderline()
{
    PushCurrentFont(m_currentFont->GetHeight(), m_currentFont->GetStyle() | MFont::kUnderline);
}

void MTypeSet::BeginStrike()
{
    PushCurrentFont(m_currentFont->GetHeight(), m_currentFont->GetStyle() | MFont::kStrikeOut);
}

void MTypeSet::EndStrike()
{
    PopFont();
}

void MTypeSet::PushColor(int colour)
{
    m_colour = colour;
    m_colourStack.push_back(colour);
}

void MTypeSet::PopColor(bool toDefault)
{
    if (!m_colourStack.empty())
        m_colourStack.pop_back();
    // -1 stands for no colour set. With toDefault the remaining entries stay on the stack, so a
    // later pop can still return to one of them.
    m_colour = !m_colourStack.empty() && !toDefault ? m_colourStack.back() : -1;
}

void MTypeSet::CloseLink()
{
    // Needs an open link. The form is set before the move, because m_openLink is null afterwards
    // and following text carries no link.
    if (m_formLinks)
        m_openLink->SetForm(m_currentForm);
    AddResource(std::move(m_openLink));
    // The flag remembers whether this link pushed a font, so the stack stays balanced even if
    // m_plainLinks has changed since the link began.
    if (m_linkUnderlined)
        PopFont();
    m_linkUnderlined = 0;
}

void MTypeSet::BeginLink(const CString& url, BYTE flag, bool script)
{
    if (script)
    {
        // NOTE: a link still open is not closed, but the page takes it, so that it is neither lost nor left
        // to the regions that point to it.
        if (m_openLink)
            AddResource(std::move(m_openLink));
        m_openLink = std::make_unique<MLinkControl>(0, flag);
        if (!url.IsEmpty())
            m_openLink->SetUrl(url);
        m_linkUnderlined = 0;
        return;
    }
    // An empty address opens nothing and leaves a link that is already open in force.
    if (url.IsEmpty())
        return;
    if (m_openLink)
        CloseLink();
    m_openLink = std::make_unique<MLinkControl>(url, flag);
    m_linkUnderlined = 0;
    if (!m_plainLinks)
    {
        PushCurrentFont(m_currentFont->GetHeight(), m_currentFont->GetStyle() | MFont::kUnderline);
        m_linkUnderlined = 1;
    }
}

void MTypeSet::EndLink()
{
    if (m_openLink)
        CloseLink();
}

void MTypeSet::AddAnchor(const CString& name)
{
    AddRegion(std::make_unique<MInsideLinkRegion>(name));
}

void MTypeSet::BeginList(int style, int start)
{
    // The counter saved is the outer list's next number: if items 1 and 2 came before the inner
    // list, the item after it is 3.
    m_outerLists.emplace_back(m_listStyle, m_listCounter);
    m_listStyle = style;
    m_listCounter = start;
}

void MTypeSet::EndList()
{
    if (m_outerLists.empty())
        return;
    std::tie(m_listStyle, m_listCounter) = m_outerLists.back();
    m_outerLists.pop_back();
}

void MTypeSet::AddListMarker()
{
    // An item that follows an empty one starts a line of its own.
    m_listMarker = nullptr;
    AddParagraphBreak();
    CString marker;
    switch (m_listStyle)
    {
    case kListUpperLetters:
        // The counter starts the alphabet at 1: 1 + 0x40 is 0x41, the letter A, and 3 gives C.
        marker = CString(static_cast<WCHAR>(m_listCounter + 0x40));
        break;
    case kListLowerLetters:
        marker = CString(static_cast<WCHAR>(m_listCounter + 0x60));
        break;
    case kListDecimal:
        marker.Format(u"%d.", m_listCounter);
        break;
    case kListDisc:
        marker = u"\u25CF";
        break;
    case kListSquare:
        marker = u"\u25A1";
        break;
    case kListCircle:
        marker = u"\u25CB";
        break;
    default:
        break;
    }
    if (!marker.IsEmpty())
    {
        AddText(marker);
        // NOTE: a gap of a space's width parts the marker from the item's text, rather than touching it.
        AddHorizontalSpace(m_currentFont->GetCharWidth(u' '));
        // Recorded once the marker and its gap have been added, so the region count includes them.
        // A style without a marker leaves m_listMarker null.
        m_listMarker = GetLastRegion();
        m_regionsAtMarker = m_page->GetRegionCount();
    }
    // Counts items without a visible marker too.
    m_listCounter++;
}

void MTypeSet::AddResource(std::unique_ptr<MResource> resource)
{
    m_page->AddResourceIfSet(std::move(resource));
}

void MTypeSet::DeliverResource(const CString& url, std::unique_ptr<IImageObject> object)
{
    // The page is told while object still owns the image; the move below empties it.
    m_page->NotifyResource(url, object.get());
    AddResource(std::move(object));
}

void MTypeSet::SetImageById(std::unique_ptr<IImageObject> object, int imageId)
{
    m_page->SetImageById(object.get(), imageId);
    AddResource(std::move(object));
}
