/*
 * Lays out the short-key help as text rows between a header and a closing button. The actions are
 * read from the shared MShortKeyMap while the page is built, so a later change of the map shows
 * only after another build. The second column is lined up with spacing computed from
 * MeasureTextWidth, which estimates by character ranges and does not ask the font.
 */
#include "localpages/dialog/MShortKeyDlgPage.h"

#include "localpages/kit/MDlgButton.h"
#include "localpages/kit/MDlgTitleBar.h"

#include "render/typeset/MTypeSet.h"
#include "userdata/MShortKeyMap.h"

#include <algorithm>

namespace
{

constexpr const WCHAR* kTitle = u"помощь по клавишам";
constexpr int kGradientTop = 0x808080;
constexpr int kGradientBottom = 0xE0E0E0;
constexpr int kRuleColour = 0x808080;
// "0" to "9" and "*"; the hot key "#" has no row of its own.
constexpr int kRowCount = 11;
constexpr const WCHAR* kKeyLabels[kRowCount] = {u"0", u"1", u"2", u"3", u"4", u"5",
                                                u"6", u"7", u"8", u"9", u"*"};
constexpr int kActionColumn = 70;
// A single-press label wider than the column would have its combination label written over it.
constexpr int kMinActionGap = 6;

// Works on single UTF-16 units. Halves of a surrogate pair lie outside these ranges and count as
// narrow, so a pair adds 6 + 6 = 12, the same as one wide character.
bool IsWide(WCHAR c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

void AddRule(MTypeSet* typesetter)
{
    typesetter->AddHorizontalRule(kRuleColour, 0);
    typesetter->AddHorizontalRule(kRuleColour, 0);
}

CString HotKeyCharacter()
{
    // Only 0, 1 and 3 have a digit of their own here; any other value, 2 included, is shown as
    // "#".
    switch (MShortKeyMap::GetInstance()->hotKey)
    {
    case 0:
        return u"0";
    case 1:
        return u"1";
    case 3:
        return u"3";
    default:
        return u"#";
    }
}

} // namespace

int MShortKeyDlgPage::MeasureTextWidth(const CString& text)
{
    int width = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        width += IsWide(text[i]) ? 12 : 6;
    return width;
}

void MShortKeyDlgPage::BuildPage(MTypeSet* typesetter)
{
    typesetter->SetBackgroundGradient(kGradientTop, kGradientBottom, true);
    typesetter->SetTitle(kTitle);
    typesetter->BeginSmallFont();
    typesetter->AddPageZone(zentlib::MakeRef<MDlgTitleBar>(CString(kTitle), true));
    AddHeader(typesetter);
    for (int key = 0; key < kRowCount; ++key)
        AddKeyRow(typesetter, key);
    AddRule(typesetter);
    typesetter->AddLineBreak();
    typesetter->AddHorizontalSpace(55);
    auto button = std::make_unique<MDlgButton>();
    button->Init(u"Закрыть", u"ext:dlg:close:n", nullptr, nullptr, nullptr);
    typesetter->AddControl(std::move(button));
}

void MShortKeyDlgPage::AddHeader(MTypeSet* typesetter)
{
    AddRule(typesetter);
    typesetter->AddHorizontalSpace(25);
    typesetter->AddTextChars(u"Отдельный");
    typesetter->AddText(HotKeyCharacter());
    typesetter->AddHorizontalSpace(35);
    CString combination;
    combination.Format(u"Комбинация клавиш%s", HotKeyCharacter());
    typesetter->AddText(combination);
    AddRule(typesetter);
}

void MShortKeyDlgPage::AddKeyRow(MTypeSet* typesetter, int key)
{
    const MShortKeyMap& keys = *MShortKeyMap::GetInstance();
    CString label;
    label.Format(u"%s:", CString(kKeyLabels[key], 1));
    typesetter->AddText(label);
    // The row number indexes the labels and both action tables alike, so entry 10 of each table
    // belongs to "*".
    const CString single = MShortKeyMap::GetActionLabel(keys.single[key]);
    typesetter->AddText(single);
    // A narrow label of five characters measures 30 and gets 40 pixels of space, so the next
    // column starts 70 after the label's start. One of twelve measures 72, leaving -2, so the
    // minimum of 6 applies and that row's column shifts to 78.
    typesetter->AddHorizontalSpace(std::max(kMinActionGap, kActionColumn - MeasureTextWidth(single)));
    typesetter->AddText(CString(MShortKeyMap::GetActionLabel(keys.combination[key])));
    typesetter->AddLineBreak();
}
