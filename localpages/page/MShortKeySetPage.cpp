/*
 * Shows the short-key map as rows of selects and writes the selections back into it. BuildPage
 * names the selects by key number, and Save finds them again under the same ids, so both sides
 * must spell them alike. An option's position is the value that counts: for keys it is the action
 * id, for the interval an index into kIntervals. Resetting skips the fields and changes the map
 * itself.
 */
#include "localpages/page/MShortKeySetPage.h"

#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "platform/win/WinMessages.h"
#include "render/gfx/MFont.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"
#include "userdata/MShortKeyMap.h"

namespace
{

// The keys the page offers a single-press action for: "0" to "9" and "*".
constexpr int kSingleKeys = 11;
// Save asks for this many "single_key" ids, more than the page offers. Ids 11 to 14 find no
// select, so those entries of the map keep their values.
constexpr int kSingleWords = 15;
// Action ids below this are the first table, whose labels the selects show with a space after them.
constexpr int kFirstTableSize = 15;

// Indexed by the map's key number: a digit is its own index, "*" is 10 and "#" is 11.
constexpr const WCHAR* kKeyLabels[MShortKeyMap::kKeyCount] = {u"0:", u"1:", u"2:", u"3:", u"4:", u"5:",
                                                              u"6:", u"7:", u"8:", u"9:", u"*:", u"#:"};

struct Interval
{
    const WCHAR* label;
    int window;
};
// The off entry with window 0 must stay last: AddIntervalSelect falls back to the last entry, and
// Save treats indexes from kIntervalChoices on as off.
constexpr Interval kIntervals[] = {
    {u"0.5 s", 500}, {u"1 s", 1000}, {u"1.5 s", 1500}, {u"2 s", 2000}, {u"ОТКЛ", 0}};
// Counts the timed entries, without the off entry; it has to follow any change of the table.
constexpr int kIntervalChoices = 4;

constexpr MMenuRow kMenuRows[] = {
    {u"Сохранить", u"ext:script:ok", -1}, {u"Восстановить", u"ext:script:reset", -1}, {nullptr, nullptr, 0}};

// The format needs exactly one integer placeholder: "key%d" with 3 gives "key3".
CString Numbered(const WCHAR* format, int number)
{
    CString text;
    text.Format(format, number);
    return text;
}

void SectionTitle(MTypeSet* t, const WCHAR* title)
{
    t->AddHorizontalRule(static_cast<int>(MSkin::GetCurrent()->localPage.rule), 0);
    t->PushFontStyle(MFont::kBold, 1);
    t->AddTextChars(title);
    t->PopFont();
    t->AddLineBreak();
}

void AddActionSelect(MTypeSet* t, int gap, int key, const CString& id, int selected)
{
    t->AddHorizontalSpace(gap);
    t->AddTextChars(kKeyLabels[key]);
    t->AddHorizontalSpace(4);
    t->BeginSelect(id, false, id, false);
    // Options are added in the order of the action ids without gaps, so the selected index is the
    // id itself. Leaving out or sorting actions here would make Save store wrong ones. A stored
    // value outside the range marks no option.
    for (int action = 0; action < MShortKeyMap::kActionCount; ++action)
    {
        CString label = MShortKeyMap::GetActionLabel(action);
        if (action < kFirstTableSize)
            label += u" ";
        t->AddSelectOption(label, Numbered(u"%d", action), u"", action == selected);
    }
    t->EndSelect(u"");
    t->AddLineBreak();
}

void AddIntervalSelect(MTypeSet* t, int window)
{
    // Starts from the off entry and moves to a timed one on an exact match: 1500 selects index 2,
    // while 700 matches nothing and shows as off.
    int selected = static_cast<int>(std::size(kIntervals)) - 1;
    for (int index = 0; index < kIntervalChoices; ++index)
        if (kIntervals[index].window == window)
            selected = index;
    t->AddHorizontalSpace(8);
    t->AddTextChars(u"Интервал:");
    t->AddHorizontalSpace(4);
    t->BeginSelect(u"itime", false, u"itime", false);
    for (int index = 0; index < static_cast<int>(std::size(kIntervals)); ++index)
        t->AddSelectOption(kIntervals[index].label, Numbered(u"%d", kIntervals[index].window), u"",
                           index == selected);
    t->EndSelect(u"");
    t->AddLineBreak();
}

} // namespace

int MShortKeySetPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const CString command(text ? text : u"");
    // The search starts at position 1, so "ext:script:ok" matches at 11 and a text that merely
    // begins with "ok" does not. This test comes before "reset", so a text holding both saves.
    if (command.Find(u"ok", 1) >= 1)
    {
        Save();
        if (GetNotify())
            GetNotify()->SendCommand(WindowCommand::kBack, 0);
        return 1;
    }
    if (command.Find(u"reset", 1) >= 1)
    {
        MShortKeyMap* map = MShortKeyMap::GetInstance();
        map->SetDefaults();
        map->Save();
        // The selects still show the bindings from before the reset; rebuilding fills them from
        // the map again.
        ReloadPage(-1, false);
        return 1;
    }
    return -1;
}

void MShortKeySetPage::BuildPage(MTypeSet* t)
{
    static constexpr MBtnRow kButtons[] = {
        {u"Меню", nullptr, static_cast<int>(WindowCommand::kMainMenu), 11, 2},
        {u"Назад", nullptr, static_cast<int>(WindowCommand::kBack), 7, 2},
        {}};
    MPageRequest& request = t->GetPage()->GetRequest();
    request.url = u"ext:page:shortkeyset";
    request.flags[MPageRequest::kFlagInternalRequest] = 1;
    t->SetTitle(u"SK");
    // A reference to the shared map, not a copy: the page shows its values at the time of the
    // build.
    const MShortKeyMap& map = *MShortKeyMap::GetInstance();
    SectionTitle(t, u"Настройки клавиш");
    for (int key = 0; key < kSingleKeys; ++key)
        AddActionSelect(t, 15, key, Numbered(u"single_key%d", key), map.single[key]);
    t->AddLineBreak();
    SectionTitle(t, u"В комбинации с #");
    AddIntervalSelect(t, map.window);
    for (int key = 0; key < MShortKeyMap::kKeyCount; ++key)
        AddActionSelect(t, 15, key, Numbered(u"key%d", key), map.combination[key]);
    t->BeginMenu();
    t->AddMenuItems(kMenuRows);
    t->EndMenu();
    t->AddButtonRows(kButtons, true);
}

// The type is checked before the cast, because an id alone does not prove that the field is a
// select. A missing page gives -1 too.
int MShortKeySetPage::SelectedIndex(const CString& id)
{
    MHtmlControl* field = GetPage() ? GetPage()->FindFieldById(id) : nullptr;
    if (!field || field->GetType() != MHtmlControl::kSelect)
        return -1;
    return static_cast<MHtmlSelect*>(field)->GetSelectedIndex();
}

void MShortKeySetPage::Save()
{
    MShortKeyMap& map = *MShortKeyMap::GetInstance();
    const int interval = SelectedIndex(u"itime");
    // Index 2 gives 1500, while index 4, the off entry, gives 0. A missing select (-1) also gives
    // 0, unlike the key actions below, which then keep their old value.
    map.window = interval >= 0 && interval < kIntervalChoices ? kIntervals[interval].window : 0;
    // No field of the page sets the hot key; each save puts it back to the index of F9.
    map.hotKey = MShortKeyMap::KeyIndex(VK_F9);
    // A negative index means no select or no selection, and the key's former action stays.
    for (int key = 0; key < MShortKeyMap::kKeyCount; ++key)
        if (const int action = SelectedIndex(Numbered(u"key%d", key)); action >= 0)
            map.combination[key] = action;
    for (int key = 0; key < kSingleWords; ++key)
        if (const int action = SelectedIndex(Numbered(u"single_key%d", key)); action >= 0)
            map.single[key] = action;
    map.Save();
}
