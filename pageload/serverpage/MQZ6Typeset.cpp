/*
 * Turns a control block into page content: ReadControls takes one record at a time through
 * ReadRecord, and Apply hands it to the method for its type. Records act on what came before them.
 * The setup record gives the colours that later text runs fall back on, and links, forms and
 * selects are looked up by number when a later record refers to them, so they must already be on
 * the page. The page owns what is added; the form pointers kept here only refer to it. Forms are
 * filled from saved logins when the fields move on to another form, and at the end record.
 */
#include "pageload/serverpage/MQZ6Typeset.h"

#include "pageload/serverpage/IQZTypesetListener.h"
#include "pageload/serverpage/MCellRegion.h"
#include "pageload/serverpage/MQZElement.h"

#include "base/stream/IStreamReader.h"
#include "base/stream/MBufReader.h"
#include "contracts/MAutoFormMan.h"
#include "render/gfx/MBrush.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlOption.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MImageRegion.h"
#include "render/page/MLinkControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MStringRegion.h"

#include <memory>
#include <new>

namespace
{

// The resource type that FindForm asks for; its cast to MHtmlForm relies on it.
constexpr int kFormResource = 2;
constexpr int kPlaceholderColor = 0x808080;
constexpr int kPageColor = 0xFFFFFF;
// An image larger than this on both sides links to the image view.
constexpr int kImageLinkSide = 20;

// One attribute: false ends the record's attributes (an unknown tag, or the area ran out).
bool ReadAttribute(MQZ6Record& record, IStreamReader& area, int tag)
{
    WORD half = 0;
    int ignored = 0;
    // These tags carry an i32 that no slot takes. It is still read, so that the next byte is a tag
    // and not part of the value.
    if (tag <= 19)
        return area.ReadInt(ignored);
    if (tag >= 20 && tag <= 23)
        return ReadSignedByte(area, record.b[tag - 20]);
    if (tag >= 40 && tag <= 42)
        return ReadSignedByte(area, record.c[tag - 40]);
    // The tag's distance from the start of its group is the slot: tag 62 fills i[2]. Tags in the
    // gaps between groups, such as 24, reach the final false.
    if (tag >= 60 && tag <= 63)
        return area.ReadInt(record.i[tag - 60]);
    if (tag >= 80 && tag <= 82)
        return area.ReadUTF(record.s[tag - 80]);
    if (tag >= 100 && tag <= 103)
    {
        if (!area.ReadShort(half))
            return false;
        // The cast keeps the sign: 0xFFFF is stored as -1, not 65535.
        record.h[tag - 100] = static_cast<short>(half);
        return true;
    }
    return false;
}

} // namespace

void MQZ6Record::Reset()
{
    *this = MQZ6Record();
}

MQZ6Typeset::MQZ6Typeset(MQZPage* page, INotify* notifier, IQZTypesetListener* listener)
    : m_page(page), m_notifier(notifier), m_listener(listener)
{
}

MQZ6Typeset::~MQZ6Typeset() = default;

bool MQZ6Typeset::ReadControls(IStreamReader& stream)
{
    // Made anew for each block, before any record, so that fields with an unknown form id have a
    // form to join. Without a page it stays null, and no record is applied.
    if (m_page)
    {
        auto form = std::make_unique<MHtmlForm>(CString(), false, CString(), CString(), true, false);
        m_defaultForm = form.get();
        m_page->AddResource(std::move(form));
    }
    MQZ6Record record;
    for (;;)
    {
        if (!ReadRecord(record, stream))
            return false;
        if (record.type == kEndOfBlock)
        {
            // The last form joined has no following form to trigger its filling, so the end record
            // does it.
            FillLastForm();
            return true;
        }
        if (m_page)
            Apply(record);
    }
}

bool MQZ6Typeset::ReadRecord(MQZ6Record& record, IStreamReader& stream)
{
    record.Reset();
    BYTE type = 0;
    WORD length = 0;
    if (!stream.ReadByte(type) || !stream.ReadShort(length))
        return false;
    record.type = type;
    // The length is signed: 0xFFFF becomes -1 and is refused, where an unsigned reading would ask
    // for 65535 bytes.
    const int areaLength = static_cast<short>(length);
    if (areaLength < 0)
        return false;
    // A record may consist of its type alone; its slots then keep their start values.
    if (areaLength == 0)
        return true;
    // The length is at most 32767, so the area is read whole.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[static_cast<size_t>(areaLength)]);
    if (!bytes)
        return false;
    int got = 0;
    // Read may deliver fewer bytes than asked for, so it is repeated until the area is full; 0 or
    // less before that means the stream ended or failed.
    while (got < areaLength)
    {
        const int count = stream.Read(bytes.get() + got, areaLength - got);
        if (count <= 0)
            return false;
        got += count;
    }
    MBufReader area(std::move(bytes), areaLength);
    BYTE tag = 0;
    // The whole area has already been taken from the stream, so stopping early here cannot shift
    // the next record. Slots filled before the stop are kept.
    while (area.ReadByte(tag) && ReadAttribute(record, area, tag))
    {
    }
    return true;
}

void MQZ6Typeset::Apply(const MQZ6Record& record)
{
    if (record.type == kPragma)
    {
        // Outside the page lock: the listener may hand the pragma on to the window.
        CString name = record.s[0];
        // The listener may change the name in place, so it gets a local copy and the record stays
        // as read.
        if (m_listener)
            m_listener->OnPragma(name, record.s[1]);
        return;
    }
    // A record's regions and resources arrive together for a painter.
    MLockGuard guard(m_page->GetLock());
    switch (record.type)
    {
    case kText:
    case kLinkText:
        AddTextRun(record);
        break;
    case kImage:
        AddImage(record);
        break;
    case kCell:
    case kCellAlso:
        // i2 is the fill and b0 the border. An unset i2 is -1, which MCellRegion takes as no fill.
        AddCell(record, std::make_unique<MCellRegion>(record.i[2], record.b[0]), true);
        break;
    case kBlackCell:
        // Colour 0 gives a black fill; unlike the cells above it goes among the page's regions,
        // not its backgrounds.
        AddCell(record, std::make_unique<MCellRegion>(0, 0), false);
        break;
    case kButton:
        AddButton(record);
        break;
    case kEdit:
        AddEdit(record);
        break;
    case kFileField:
        AddFileField(record);
        break;
    case kSelect:
        AddSelect(record);
        break;
    case kActionCell:
        AddActionCell(record);
        break;
    case kPageSetup:
        SetUpPage(record);
        break;
    case kLink:
    {
        auto link = std::make_unique<MLinkControl>(record.s[0]);
        // Later link texts (h0) and images (h1) find the link by this id.
        link->SetId(record.h[0]);
        m_page->AddResource(std::move(link));
        break;
    }
    case kForm:
        AddForm(record);
        break;
    case kHidden:
        AddHiddenField(record);
        break;
    case kOption:
        AddOption(record);
        break;
    case kTitle:
        m_page->SetTitle(record.s[0]);
        break;
    default:
        break;
    }
}

MFont* MQZ6Typeset::GetPageFont() const
{
    MFont* font = m_page->GetBaseFont();
    return font ? font : MUIApp::GetInstance().GetPageFont();
}

void MQZ6Typeset::AddTextRun(const MQZ6Record& record)
{
    const int size = record.b[0] < 0 ? GetPageFont()->GetHeight() : record.b[0];
    // The low four bits of b1 move to the top four of the style: 1 gives 0x10000000. The mask
    // drops the sign bits of a negative byte, so -1 gives 0xF0000000.
    MFont* font = MFont::Get(size, static_cast<DWORD>(record.b[1] & 0xF) << 28);
    if (!font)
        return;
    MControl* control = nullptr;
    // An id of 0 means no link, so no lookup is made.
    if (record.type == kLinkText && record.h[0] != 0)
        control = m_page->FindControlById(record.h[0]);
    // The colour is settled now, so a setup record that comes later does not change this run.
    const int colour = record.i[2] < 0 ? m_defaultTextColour : record.i[2];
    auto run = std::make_unique<MStringRegion>(record.s[0], font, colour, control,
                                               m_hasBackground ? m_defaultBackground : -1, false);
    // The record gives only the position; the size is measured from the text in the chosen font.
    SIZE extent = {};
    font->MeasureString(extent, record.s[0]);
    // Position unpacked from one number: 0x00A00014 is x 10, y 20.
    run->SetBounds(MQZ6Record::Upper(record.i[0]), MQZ6Record::Lower(record.i[0]), extent.cx, extent.cy);
    m_page->AddRegion(std::move(run));
}

void MQZ6Typeset::AddImage(const MQZ6Record& record)
{
    const int width = MQZ6Record::Upper(record.i[1]);
    const int height = MQZ6Record::Lower(record.i[1]);
    auto image = std::make_unique<MImageRegion>(record.s[0], width, height, record.s[2], false);
    image->SetImageId(record.h[0]);
    image->SetPlaceholderColor(record.i[2] < 0 ? kPlaceholderColor : record.i[2]);
    image->SetBounds(MQZ6Record::Upper(record.i[0]), MQZ6Record::Lower(record.i[0]), width, height);
    // A link named by the record wins. Otherwise an image gets its own image-view link only when
    // both sides exceed 20: 21 by 21 does, 300 by 20 does not.
    if (record.h[1] != 0)
        image->SetControl(m_page->FindControlById(record.h[1]));
    else if (width > kImageLinkSide && height > kImageLinkSide)
    {
        auto link = std::make_unique<MLinkControl>(CString(u"img:"));
        // The pointer is taken before the move below empties link; the page then keeps the control
        // alive for the region.
        image->SetControl(link.get());
        m_page->AddResource(std::move(link));
    }
    m_page->AddRegion(std::move(image));
}

void MQZ6Typeset::AddCell(const MQZ6Record& record, std::unique_ptr<MRegion> cell, bool background)
{
    // The upper part keeps its sign, so x runs from -2048 to 2047, while y is never negative and
    // reaches 1048575.
    cell->SetBounds(MQZ6Record::Upper(record.i[0]), MQZ6Record::Lower(record.i[0]),
                    MQZ6Record::Upper(record.i[1]), MQZ6Record::Lower(record.i[1]));
    if (background)
        m_page->AddBackground(std::move(cell));
    else
        m_page->AddRegion(std::move(cell));
}

void MQZ6Typeset::SetUpPage(const MQZ6Record& record)
{
    m_page->SetContentWidth(MQZ6Record::Upper(record.i[0]));
    m_page->SetContentHeight(MQZ6Record::Lower(record.i[0]));
    m_hasBackground = true;
    // Without a colour in the record white serves as the background handed to text runs, but no
    // brush is set on the page.
    if (record.i[2] < 0)
        m_defaultBackground = kPageColor;
    else
    {
        m_defaultBackground = record.i[2];
        auto brush = std::make_unique<MBrush>();
        brush->SetColor(static_cast<DWORD>(record.i[2]));
        m_page->SetBrush(std::move(brush));
    }
    m_defaultTextColour = record.i[1] < 0 ? 0 : record.i[1];
    m_setupValue = static_cast<WORD>(record.h[0]);
    if (m_page->IsWideForOverview())
        m_page->EnterOverviewIfWide();
    // NOTE: a record without a scroll position (i3 unset) leaves the page at its top, rather than scrolled to
    // the largest y the lower part could hold.
    const int scroll = record.i[3];
    m_page->SetScrollY(scroll < 0 ? 0 : MQZ6Record::Lower(scroll));
    m_page->SetScrollX(scroll < 0 ? 0 : MQZ6Record::Upper(scroll));
}

void MQZ6Typeset::AddForm(const MQZ6Record& record)
{
    auto form =
        std::make_unique<MHtmlForm>(record.s[0], record.b[0] == 1, record.s[1], record.s[2], false, false);
    // Fields join by this id, so the form record has to come before them; a field that comes first
    // lands in the default form.
    form->SetId(record.h[0]);
    m_page->AddResource(std::move(form));
}

void MQZ6Typeset::AddHiddenField(const MQZ6Record& record)
{
    auto control = std::make_unique<MControl>();
    control->SetField(
        std::make_unique<MHtmlControl>(record.s[0], record.s[1], record.h[0], MHtmlControl::kHidden, true));
    // Fetched before the join because the control has been moved to the page by then. A hidden
    // field gets no region, as there is nothing to show.
    MHtmlControl* field = control->GetField();
    m_page->AddResource(std::move(control));
    JoinForm(field, record.h[0]);
}

void MQZ6Typeset::AddOption(const MQZ6Record& record)
{
    // Asking for the select type is what makes the cast below valid. An option whose select is not
    // on the page yet is dropped.
    MHtmlControl* field = m_page->FindFieldByNumber(record.h[0], MHtmlControl::kSelect);
    if (!field)
        return;
    const MHtmlOption option(record.s[0], record.s[1], record.b[0] == 1);
    static_cast<MHtmlSelect*>(field)->AddOptionCopy(option);
}

MHtmlForm* MQZ6Typeset::FindForm(int formId)
{
    return static_cast<MHtmlForm*>(m_page->FindResourceById(formId, kFormResource));
}

void MQZ6Typeset::JoinForm(MHtmlControl* field, int formId)
{
    if (formId <= 0 || !field)
        return;
    MHtmlForm* found = FindForm(formId);
    MHtmlForm* form = found ? found : m_defaultForm;
    if (form)
        form->AddField(field);
    // Compares the form found, not the fallback, so the default form never becomes the last form.
    // With fields for forms 1, 1, 2 the third fills form 1, whose fields are then in, and
    // remembers form 2. Going back to form 1 later gets it filled again.
    if (found != m_lastForm)
    {
        FillLastForm();
        m_lastForm = found;
    }
}

void MQZ6Typeset::FillLastForm()
{
    if (!m_lastForm)
        return;
    FillSavedForm(m_lastForm, PageUrlOf(m_page));
    // Cleared so that the end record does not fill the same form a second time.
    m_lastForm = nullptr;
}
