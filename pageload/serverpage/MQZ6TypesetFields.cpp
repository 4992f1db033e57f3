/*
 * Builds the visible fields of a control block: buttons, check marks, text and file inputs,
 * selects and tap areas. The usual path is to make the control, give it its field, join the field
 * to a form, and let AddControlRegion place it and hand both parts to the page. The field moves
 * into the control on the way, so it is reached through GetField afterwards. Heights mostly follow
 * the page font and not the record, while widths come from the record.
 */
#include "pageload/serverpage/MQZ6Typeset.h"

#include "pageload/serverpage/MCellRegion.h"

#include "render/gfx/MFont.h"
#include "render/page/MActionAreaControl.h"
#include "render/page/MButtonControl.h"
#include "render/page/MCheckControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MEditControl.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MMuliSelectControl.h"
#include "render/page/MQZPage.h"
#include "render/page/MSelectControl.h"

#include <algorithm>

namespace
{

// Button kinds (b0 of a type-4 record).
constexpr int kPlainButton = 1;
constexpr int kResetButton = 2;
constexpr int kSubscribeButton = 3;
constexpr int kRadio = 4;
constexpr int kCheckBox = 5;
// The upper limit of accepted kinds; 6 to 9 have no branch of their own in AddButton and are built
// as push buttons.
constexpr int kLastButtonKind = 9;
// The field type of a cell's tap area.
constexpr int kAreaField = 12;

int Width(const MQZ6Record& record)
{
    return MQZ6Record::Upper(record.i[1]);
}

int Height(const MQZ6Record& record)
{
    return MQZ6Record::Lower(record.i[1]);
}

// The flags that the third byte slot gives every field of a button or a text input: bit 0 adds 1, bit 1
// adds 2.
DWORD LowFlags(int slot)
{
    return ((slot & 1) ? 1u : 0u) | ((slot & 2) ? 2u : 0u);
}

// A button's label: its own text, or the word for an empty reset or subscribe button; empty for the kinds
// that show none.
CString ButtonLabel(int kind, const CString& text)
{
    if (kind != kResetButton && kind != kSubscribeButton && kind != kLastButtonKind)
        return CString();
    if (!text.IsEmpty())
        return text;
    // Kind 9 without a text also gets the second word, since only a reset button takes the first.
    return kind == kResetButton ? CString(u"Сброс") : CString(u"Подписка");
}

} // namespace

void MQZ6Typeset::AddControlRegion(std::unique_ptr<MControl> control, const MQZ6Record& record, int width,
                                   int height)
{
    auto region = std::make_unique<MControlRegion>();
    // The region only points at the control, so the pointer is taken before the move, and the
    // control goes to the page ahead of the region that refers to it.
    region->SetControl(control.get());
    region->SetBounds(MQZ6Record::Upper(record.i[0]), MQZ6Record::Lower(record.i[0]), width, height);
    m_page->AddResource(std::move(control));
    m_page->AddRegion(std::move(region));
}

void MQZ6Typeset::AddButton(const MQZ6Record& record)
{
    const int kind = record.b[0];
    // A kind outside 1 to 9, including the 0 of an unset b0, adds nothing.
    if (kind < kPlainButton || kind > kLastButtonKind)
        return;
    MFont* font = GetPageFont();
    std::unique_ptr<MControl> control;
    std::unique_ptr<MHtmlControl> field;
    int width = Width(record);
    int height = font->GetHeight() + 4;
    if (kind == kRadio || kind == kCheckBox)
    {
        control = std::make_unique<MCheckControl>(font);
        field = std::make_unique<MHtmlControl>(
            record.s[0], record.s[1], record.h[0],
            kind == kRadio ? MHtmlControl::kRadio : MHtmlControl::kCheckBox, (record.b[1] & 1) != 0);
        // The mark is square and takes the smaller side, so that it fits the given box: 30 by 18
        // gives 18 by 18.
        width = height = std::min(Width(record), Height(record));
        if (kind == kRadio)
        {
            MHtmlForm* form = FindForm(record.h[1]);
            // A radio mark falls back on the default form here, as its field does in JoinForm; a
            // push button below gets only the form found, which may be null.
            control->SetForm(form ? form : m_defaultForm);
        }
    }
    else
    {
        control = std::make_unique<MButtonControl>(ButtonLabel(kind, record.s[1]), font);
        // A reset button has no field, so it adds nothing to the form's fields and knows its form
        // through SetForm alone.
        if (kind != kResetButton)
            field = std::make_unique<MHtmlControl>(record.s[0], record.s[1], record.h[0],
                                                   MHtmlControl::kButton, true);
        control->SetForm(FindForm(record.h[1]));
    }
    if (field)
    {
        // Bit 1 of b1 adds 8 to the low flags: b1 = 2 with b2 = 1 gives 9. Bit 0 of b1 is the
        // checked state above and adds no flag.
        field->AddFlags(((record.b[1] & 2) ? 8u : 0u) | LowFlags(record.b[2]));
        control->SetField(std::move(field));
        JoinForm(control->GetField(), record.h[1]);
    }
    AddControlRegion(std::move(control), record, width, height);
}

void MQZ6Typeset::AddEdit(const MQZ6Record& record)
{
    MFont* font = GetPageFont();
    const int fontHeight = font->GetHeight();
    int height = Height(record);
    // A box too low for two lines gets the height of one: with a font height of 16 the limit is
    // 38, so 30 becomes 22 and 60 stays.
    if (height < 2 * (fontHeight + 3))
        height = fontHeight + 6;
    if (height - 6 < fontHeight)
        font = MFont::Get(height - 6, 0);
    const bool password = record.b[0] == 2;
    auto control = std::make_unique<MEditControl>(record.h[2], font, password, -1);
    auto field =
        std::make_unique<MHtmlControl>(record.s[0], record.s[1], record.h[0],
                                       password ? MHtmlControl::kPassword : MHtmlControl::kText, true);
    // Here both bits of b1 are flags, 4 and 8: b1 = 3 with b2 = 2 gives 14.
    field->AddFlags(((record.b[1] & 1) ? 4u : 0u) | ((record.b[1] & 2) ? 8u : 0u) | LowFlags(record.b[2]));
    control->SetField(std::move(field));
    JoinForm(control->GetField(), record.h[1]);
    AddControlRegion(std::move(control), record, Width(record), height);
}

void MQZ6Typeset::AddFileField(const MQZ6Record& record)
{
    MFont* font = GetPageFont();
    auto control = std::make_unique<MFileEditControl>(font, -1);
    // The control empties the value: only a path the user chooses is ever uploaded.
    control->SetField(
        std::make_unique<MHtmlControl>(record.s[0], record.s[1], record.h[0], MHtmlControl::kFile, true));
    JoinForm(control->GetField(), record.h[1]);
    // The record's height is not used; a font height of 16 gives a field 20 high.
    AddControlRegion(std::move(control), record, Width(record), font->GetHeight() + 4);
}

void MQZ6Typeset::AddSelect(const MQZ6Record& record)
{
    MFont* font = GetPageFont();
    const bool multiple = record.b[0] == 1;
    auto select = std::make_unique<MHtmlSelect>(record.s[0], record.h[0], multiple);
    select->AddFlags(LowFlags(record.b[1]));
    std::unique_ptr<MControl> control;
    if (multiple)
    {
        // This control takes the select when it is made, the single one through SetField; either
        // way GetField returns it for the join.
        control = std::make_unique<MMuliSelectControl>(std::move(select), font);
    }
    else
    {
        control = std::make_unique<MSelectControl>(font);
        control->SetField(std::move(select));
    }
    // A select carries its form id in h2, where buttons, text inputs and file fields use h1. Its
    // options come as later records, which find it by h0.
    JoinForm(control->GetField(), record.h[2]);
    AddControlRegion(std::move(control), record, Width(record),
                     multiple ? Height(record) : font->GetHeight() + 4);
}

void MQZ6Typeset::AddActionCell(const MQZ6Record& record)
{
    auto cell = std::make_unique<MCellRegion>(record.i[2], 0);
    // Bit 0 of b0 makes the cell tappable; without it only the coloured area is added. The area's
    // field is not joined to a form here.
    if (record.b[0] & 1)
    {
        auto area = std::make_unique<MActionAreaControl>();
        area->SetField(
            std::make_unique<MHtmlControl>(record.s[0], record.s[1], record.h[0], kAreaField, true));
        // Linked before the move, while area still holds the control; the page owns it from the
        // next line on.
        cell->SetControl(area.get());
        m_page->AddResource(std::move(area));
    }
    AddCell(record, std::move(cell), false);
}
