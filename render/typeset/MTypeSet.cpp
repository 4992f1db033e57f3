/*
 * Turns typesetting calls into regions placed on a page. Breaks, gaps and alignment changes become
 * command regions, and AddRegion lays each one out against this object's own line state before
 * appending it, so the order of calls is the order on the page. Init has to run first, because the
 * page pointer it sets is used without a check. Nested alignment is kept on stacks here, and menus
 * are collected here until the page takes them.
 */
#include "render/typeset/MTypeSet.h"

#include "render/typeset/MBackground.h"
#include "render/typeset/MTypesetRegion.h"

#include "render/page/MButtonControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlOption.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MLinkControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"

#include "contracts/IScriptAction.h"
#include "contracts/MMenuItemList.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/zone/MBtnBar.h"

std::unique_ptr<MTypeSet> MTypeSet::Create(MQZPage* page)
{
    MUIApp& app = MUIApp::GetInstance();
    auto typeset = std::make_unique<MTypeSet>();
    typeset->Init(page, app.GetPageFont(), page->GetViewWidth(), app.GetLineSpacing());
    return typeset;
}

MTypeSet::MTypeSet() = default;

// Without Init there is no page, and the open link is simply freed with the other members.
MTypeSet::~MTypeSet()
{
    if (m_openLink && m_page)
        m_page->AddResource(std::move(m_openLink));
}

bool MTypeSet::Init(MQZPage* page, MFont* font, int width, int spacing)
{
    m_listStyle = kListCircle;
    m_listCounter = 1;
    m_outerLists.clear();
    m_plainLinks = 0;
    m_menu.reset();
    m_wrapSuppressed = 0;
    m_rightInset = 0;
    m_page = page;
    // The box starts before the last region is looked at, so that on a page with content the
    // cursor set further down is the one that stands.
    StartBox(0, 0, width, 3, spacing);
    m_currentFont = m_baseFont = font;
    fontHeight = MUIApp::GetInstance().GetPageFontHeight();
    m_fontStack.push_back(font);
    pageRegions = &page->GetRegions();
    m_colour = -1;
    m_backgroundColour = -1;
    m_pageBackgroundColour = -1;
    m_currentForm = nullptr;
    m_openLink.reset();
    m_formLinks = 0;
    m_openButton.reset();
    m_currentField = nullptr;
    m_textSink = nullptr;
    m_currentSelect.reset();
    m_pendingOption.reset();
    {
        MLockGuard guard(page->GetLock());
        if (const MRegion* last = page->GetLastRegion())
        {
            // New content joins the line of the last region. If that region has y 40, bottom 60
            // and right edge 120, the cursor goes to (120, 40) on a line from 40 to 60.
            cursorY = lineTop = last->GetY();
            lineBottom = last->GetBottom();
            cursorX = last->GetRight();
        }
        else
        {
            // The page owns this form and m_defaultForm only points to it. On a page that already
            // has regions no form is made, and the pointer stays null in a new typesetter, so
            // users have to test it.
            auto form =
                std::make_unique<MHtmlForm>(CString(), false, CString(), CString(), false, m_paidPage);
            m_defaultForm = form.get();
            page->AddResource(std::move(form));
        }
    }
    page->SetBaseFont(font);
    return true;
}

void MTypeSet::SetBaseFont(MFont* font)
{
    m_baseFont = m_currentFont = font;
    m_fontStack.push_back(font);
    // A null font has no height to ask for, so the previous line height stays in force.
    fontHeight = font ? font->GetHeight() : fontHeight;
    m_page->SetBaseFont(font);
}

void MTypeSet::AddRegion(std::unique_ptr<MRegion> region, std::unique_ptr<MControl> control)
{
    // The lock covers layout and append as one step, so the UI thread does not meet a region
    // between the two.
    MLockGuard guard(m_page->GetLock());
    // The page takes the control first: the region holds only a plain pointer to it, which has to
    // stay valid through the layout and afterwards.
    if (control)
        m_page->AddResource(std::move(control));
    // The typesetter passes itself as the line state, so the region is placed at the current
    // cursor and moves it on for the next one.
    region->Layout(*this);
    m_page->AddRegion(std::move(region));
}

void MTypeSet::AddRegion(std::unique_ptr<MRegion> region)
{
    AddRegion(std::move(region), nullptr);
}

void MTypeSet::AddTypesetCommand(int kind, int value)
{
    AddRegion(std::make_unique<MTypesetRegion>(kind, value));
}

void MTypeSet::AddLineBreak()
{
    AddTypesetCommand(kLineBreak, 0);
    m_page->SetContentHeight(cursorY);
}

void MTypeSet::AddParagraphBreak()
{
    // NOTE: pages write an item's text as a paragraph ("<li><p>"): a paragraph right after the marker breaks
    // no line, so the item's text stays on the marker's line.
    if (m_listMarker && GetLastRegion() == m_listMarker && m_page->GetRegionCount() == m_regionsAtMarker)
        return;
    AddTypesetCommand(kParagraph, 0);
    if (cursorY >= 801)
        m_page->SetContentHeight(cursorY);
}

void MTypeSet::AddLineEnd()
{
    AddTypesetCommand(kLineEnd, 0);
}

void MTypeSet::AddIndent()
{
    AddTypesetCommand(kIndent, 0);
}

void MTypeSet::AddVerticalSpace(int n)
{
    if (n != 0)
        AddTypesetCommand(kVerticalGap, n);
}

void MTypeSet::AddHorizontalSpace(int n)
{
    if (n != 0)
        AddTypesetCommand(kHorizontalGap, n);
}

void MTypeSet::SetVisibility(int visible)
{
    AddTypesetCommand(kVisibility, visible);
}

// The stack holds the codes in force, the newest on top. After pushes of 1 and 2, one pop emits 1
// again and the next emits 0, the value for an empty stack.
void MTypeSet::PushAlign(int code)
{
    m_alignStack.push_back(code);
    AddTypesetCommand(kAlignCode, code);
}

void MTypeSet::PopAlign()
{
    if (m_alignStack.empty())
        return;
    m_alignStack.pop_back();
    AddTypesetCommand(kAlignCode, m_alignStack.empty() ? 0 : m_alignStack.back());
}

void MTypeSet::PushLineAlign(int code)
{
    // Unlike PushAlign, this saves the value being replaced and not the new one, so it has to be
    // read before the command is laid out. With lineAlign 0, a push of 2 stores 0, and the pop
    // emits that 0.
    m_lineAlignStack.push_back(lineAlign);
    AddTypesetCommand(kLineAlign, code);
}

void MTypeSet::PopLineAlign()
{
    // A pop without a push still emits a reset to 0, where PopAlign would do nothing.
    if (m_lineAlignStack.empty())
    {
        AddTypesetCommand(kLineAlign, 0);
        return;
    }
    AddTypesetCommand(kLineAlign, m_lineAlignStack.back());
    m_lineAlignStack.pop_back();
}

void MTypeSet::PushAlignBlock(int code)
{
    const int kind = code == kAlignRight    ? kAlignBlockRight
                     : code == kAlignCentre ? kAlignBlockCentre
                                            : kAlignBlockOther;
    auto region = std::make_unique<MTypesetRegion>(kind, 0);
    // The page owns the marker once it is added; the stack keeps a plain pointer so that
    // PopAlignBlock can link the end marker to it.
    MTypesetRegion* start = region.get();
    AddRegion(std::move(region));
    m_alignBlockStack.push_back(start);
}

void MTypeSet::PopAlignBlock()
{
    if (m_alignBlockStack.empty())
        return;
    MTypesetRegion* start = m_alignBlockStack.back();
    m_alignBlockStack.pop_back();
    // The end marker repeats the start's command, 13 for a centred block, and differs from it by
    // the link to the start. The link is set before AddRegion because that lays the marker out at
    // once.
    auto end = std::make_unique<MTypesetRegion>(start->GetCommand(), 0);
    end->SetBlockStart(start);
    AddRegion(std::move(end));
}

void MTypeSet::AddPageZone(zentlib::RefPtr<IDisplayZone> zone)
{
    MLockGuard guard(m_page->GetLock());
    m_page->AddZone(std::move(zone));
    m_page->Layout(m_page->GetOuterRect(), true);
    // The view rectangle is read only after the layout, when the new zone has taken its share. The
    // box keeps its top but gets the left edge and width that remain.
    const RECT client = m_page->GetViewRect();
    StartBox(client.left, boxTop, client.right - client.left, 3, MUIApp::GetInstance().GetLineSpacing());
}

MRegion* MTypeSet::GetLastRegion() const
{
    return m_page->GetLastRegion();
}

bool MTypeSet::IsLargeScreen()
{
    return MUIApp::GetInstance().IsHiRes();
}

void MTypeSet::SetTitle(const CString& title)
{
    m_page->SetTitle(title);
}

void MTypeSet::SetPageScriptAction(std::unique_ptr<IScriptAction> action)
{
    m_page->SetScriptAction(std::move(action));
}

void MTypeSet::SetPageBrush(std::unique_ptr<MBrush> brush)
{
    if (brush)
        m_page->SetBrush(std::move(brush));
}

void MTypeSet::SetBackgroundColor(int colour)
{
    auto brush = std::make_unique<MBrush>();
    if (brush->SetColor(static_cast<DWORD>(colour)))
        m_page->SetBrush(std::move(brush));
    // Both colours are recorded whatever the brush answers. The page colour is what EndBackground
    // returns to once no block is open.
    m_backgroundColour = m_pageBackgroundColour = colour;
}

void MTypeSet::SetBackgroundGradient(int from, int to, bool vertical)
{
    auto brush = std::make_unique<MBrush>();
    if (brush->SetGradient(static_cast<DWORD>(from), static_cast<DWORD>(to), vertical))
        m_page->SetBrush(std::move(brush));
}

void MTypeSet::BeginMenu()
{
    // A menu that was begun but not ended is dropped here, not continued.
    if (m_menu)
        m_menu->Clear();
    m_menu = std::make_unique<MMenuItemList>();
}

void MTypeSet::AddMenuItem(const CString& text, const CString& url)
{
    if (m_menu)
        m_menu->AddUrlItemFromStrings(text, url, 0);
}

void MTypeSet::AddMenuItemText(const WCHAR* text, const WCHAR* url)
{
    if (m_menu)
        m_menu->AddUrlItem(text, url, 0);
}

void MTypeSet::AddMenuCommand(const WCHAR* text, int command)
{
    if (m_menu)
        m_menu->AddCommandItem(text, command, 0);
}

void MTypeSet::AddMenuItems(const MMenuRow* rows)
{
    if (m_menu)
        m_menu->AddFromTable(rows);
}

void MTypeSet::EndMenu()
{
    // Handing the menu over leaves none open, so items added afterwards are ignored until the next
    // BeginMenu.
    if (m_menu)
        m_page->SetMenu(std::move(m_menu));
}

void MTypeSet::AddButtonRows(const MBtnRow* rows, bool fresh)
{
    if (!m_page->GetButtonTable() || fresh)
        m_page->SetButtonTable(std::make_unique<MBtnBar>());
    m_page->GetButtonTable()->AddRows(rows);
}

bool MTypeSet::FocusRegion(int mode, int index)
{
    return m_page->FocusRegion(mode, index);
}

void MTypeSet::RelayoutPage()
{
    m_page->Relayout();
}

int MTypeSet::CheckMetaName(CString& name)
{
    name.MakeLower();
    // The flag is passed to each form as BeginForm makes it. The default form was built in Init
    // and carries the value from that moment.
    if (name == u"pay_wap_url")
        m_paidPage = 1;
    return 0;
}
