/*
 * Builds a form over the settings record and a few values kept beside it, then writes the form
 * back. BuildPage lays out the sections and preselects what is stored; the ids and names given
 * there are the keys by which the saving code finds the controls again. DoUrl turns the page's
 * verbs into saving, restoring, clearing or leaving. Those three changes write the record under
 * its lock, save it once the lock is released and then notify the shell. A click on a storage
 * radio just rewrites the folder field on the page, and nothing is stored until the form is saved.
 */
#include "localpages/page/MSysSetPageEx.h"

#include "localpages/page/SettingsStore.h"

#include "base/url/ExtUrlParts.h"
#include "base/stream/FileUtil.h"
#include "base/store/UserSettings.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "device/DefaultBrowser.h"
#include "device/DeviceInfo.h"
#include "net/conn/ConnectionController.h"
#include "net/http/UserAgentProfile.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MFontFaceList.h"
#include "render/gfx/MUIApp.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"
#include "shell/MQZRunTime.h"

#include <vector>

namespace
{

// The smallest size offered and also the offset of the stored number: size 14 is stored as 14 - 9
// = 5.
constexpr int kSmallestFontSize = 9;
// The lowest range limit that Save stores, in KB: a typed 50 becomes 100 and is stored as 102400
// bytes.
constexpr int kRangeFloorKb = 100;
// The same floor in bytes, 100 * 1024, checked when the page is built.
constexpr int kShownRangeFloor = 102400;
// In bytes; the field then shows 307200 / 1024 = 300.
constexpr int kShownRangeDefault = 307200;
// The select ends at 5, so a stored 6 to 10 can be kept but not picked here; above 10 Save
// replaces it by the fallback.
constexpr int kMaxLineSpacing = 10;
constexpr int kLineSpacingFallback = 2;

// One row of a select: the text shown and the number compared with the stored setting to preselect
// it.
struct Option
{
    const WCHAR* label;
    int value;
};

// The values must equal the row positions, because Save stores the selected index while AddSelect
// compares the value. The same holds for kLineSpacings, kPictureQualities, kPasswordModes,
// kBeforeDownload, kAfterDownload and kSoftKeys; a row inserted in the middle also shifts the
// meaning of numbers already stored.
constexpr Option kTextLimits[] = {{u"ОТКЛ", 0}, {u"8K", 1},   {u"15K", 2},
                                  {u"50K", 3},  {u"100K", 4}, {u"200K", 5}};
constexpr Option kLineSpacings[] = {
    {u"По умолчанию", 0}, {u"1", 1}, {u"2", 2}, {u"3", 3}, {u"4", 4}, {u"5", 5}};
constexpr Option kPictureQualities[] = {
    {u"Без картинок", 0}, {u"Минимальное", 1}, {u"Среднее", 2}, {u"Хорошее", 3}, {u"Высокое", 4}};
// These values are not positions: the fourth row is 120, not 3. Save therefore reads the option's
// value here instead of its index.
constexpr Option kSwitchSpeeds[] = {
    {u"ОТКЛ", 0},        {u"Быстро", 40},    {u"Быстрее", 80},         {u"Нормально", 120},
    {u"Медленнее", 160}, {u"Медленно", 200}, {u"Очень медленно", 240}, {u"Сверх медленно", 280}};
constexpr Option kPasswordModes[] = {{u"Запрос", 0}, {u"Автосохранение", 1}, {u"Не сохранять", 2}};
// The value is the position plus one, which Save adds back. Both download counts share this table.
constexpr Option kCounts[] = {{u"1", 1}, {u"2", 2}, {u"3", 3}};
constexpr Option kBeforeDownload[] = {{u"ОТКЛ", 0}, {u"Запрос", 1}};
constexpr Option kAfterDownload[] = {
    {u"ОТКЛ", 0}, {u"Оповестить", 1}, {u"Запрос об открытии файла", 2}, {u"Полный запрос", 3}};
constexpr Option kSoftKeys[] = {
    {u"Меню", 0},           {u"Переключить меню", 1}, {u"Назад", 2},
    {u"Отправить", 3},      {u"Переключить окно", 4}, {u"Показать верхнюю панель", 5},
    {u"Режим выделения", 6}};

// The verbs at the end of these addresses are the ones DoUrl compares: ok, clear and reset.
constexpr MMenuRow kMenuRows[] = {{u"Сохранить", u"ext:script:ok", -1},
                                  {u"Очистить все", u"ext:script:clear", -1},
                                  {u"Восстановить", u"ext:script:reset", -1},
                                  {nullptr, nullptr, 0}};

CString Number(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

// Reads the leading decimal digits and stops at the first other character: "12a" gives 12, while
// "", "-5" and "a1" give 0. A missing number thus can't be told from a zero.
int ToNumber(const CString& text)
{
    int value = 0;
    for (int index = 0; index < text.GetLength() && text[index] >= u'0' && text[index] <= u'9'; ++index)
        value = value * 10 + (text[index] - u'0');
    return value;
}

// The largest font size offered: larger screens get larger sizes.
int LargestFontSize()
{
    // Mode 1 lists the sizes 9 to 59, mode 3 lists 9 to 46, and other modes list 9 to 36.
    switch (MUIApp::GetInstance().GetScreenMode())
    {
    case 1:
        return 59;
    case 3:
        return 46;
    default:
        return 36;
    }
}

// Gives 0 without a menu font; that is below the smallest size offered, so no row is then marked
// as the default.
int MenuFontHeight()
{
    const MFont* font = MUIApp::GetInstance().GetMenuFont();
    return font ? font->GetHeight() : 0;
}

// Draws a bold title in a box with the skin's header colours. The font push and pop, and the box
// with its two closing calls, must stay paired, or the header's style would run on into the fields
// that follow.
void SectionHeader(MTypeSet* t, const WCHAR* title)
{
    const MSkinLocalPage& colours = MSkin::GetCurrent()->localPage;
    t->BeginStyledBox(static_cast<int>(colours.sectionHeader), static_cast<int>(colours.sectionHeaderBorder),
                      false, -2, -2, -1, -1);
    t->AddVerticalSpace(4);
    t->PushFontStyle(MFont::kBold, 0);
    t->AddTextChars(title);
    t->PopFont();
    t->AddVerticalSpace(2);
    t->AddLineBreak();
    t->EndCSSMarginPadding();
    t->EndBackground();
    t->AddVerticalSpace(3);
}

// A select whose option values are those of the table; the option equal to selected is preselected.
void AddSelect(MTypeSet* t, const WCHAR* label, const WCHAR* id, std::span<const Option> options,
               int selected)
{
    t->AddTextChars(label);
    t->BeginSelect(id, false, id, false);
    for (const Option& option : options)
        t->AddSelectOption(option.label, Number(option.value), u"", option.value == selected);
    t->EndSelect(u"");
    t->AddLineBreak();
}

// The id serves as the control's name and value too, so IsChecked can find the box by the same
// string.
void AddCheckBox(MTypeSet* t, const WCHAR* label, const WCHAR* id, bool checked)
{
    t->AddCheckControl(id, id, id, checked, MHtmlControl::kCheckBox);
    t->AddTextChars(label);
    t->AddLineBreak();
}

// The field just added under the name: the last one of the page.
MHtmlControl* LastFieldNamed(MQZPage& page, const CString& name)
{
    // The walk starts before the first field and runs until no field is left, keeping the latest
    // match. Radios of a group share a name, so stopping at the first match would flag the wrong
    // one.
    MHtmlControl* last = nullptr;
    int index = -1;
    while (MHtmlControl* field = page.NextFieldOfType(index, -1, true))
        if (field->GetName() == name)
            last = field;
    return last;
}

// The group is both name and id, so the radios of a group differ by their value. The flag is set
// on the field straight after it is added, while it is still the last of that name; a click then
// reaches DoUrl as "clientaction".
void AddRadio(MTypeSet* t, const WCHAR* label, const WCHAR* group, const CString& value, bool checked)
{
    t->AddCheckControl(group, value, group, checked, MHtmlControl::kRadio);
    if (MHtmlControl* field = LastFieldNamed(*t->GetPage(), group))
        field->AddFlags(MHtmlControl::kClientAction);
    t->AddTextChars(label);
    t->AddLineBreak();
}

// The options start at size 9 and go up by one, so an option's index equals its value, size - 9,
// and Save can store the index. A stored 5 preselects 14; a stored 0 preselects the menu font's
// height.
void AddFontSizes(MTypeSet* t, const UserSettings& s)
{
    const int menuSize = MenuFontHeight();
    const int chosen = s.fontSize == 0 ? menuSize : s.fontSize + kSmallestFontSize;
    t->AddTextChars(u"Размер шрифта:");
    t->BeginSelect(u"fsize", false, u"fsize", false);
    for (int size = kSmallestFontSize; size <= LargestFontSize(); ++size)
    {
        CString text = Number(size);
        // The menu font's own size carries the default note, as in "14(По умолчанию)"; the
        // submitted value is still the bare number.
        if (size == menuSize)
        {
            CString note;
            note.Format(u"(%s)", u"По умолчанию");
            text += note;
        }
        t->AddSelectOption(text, Number(size - kSmallestFontSize), u"", size == chosen);
    }
    t->EndSelect(u"");
    t->AddLineBreak();
}

void AddFontFaces(MTypeSet* t, UserSettings& s)
{
    const MFontFaceList& faces = MFontFaceList::GetInstance();
    // The stored index can exceed the list, for instance when fewer faces are present than when it
    // was saved. It is put back to 0 in the record itself, under the lock, so building the page
    // can change a setting in memory.
    if (s.typefaceIndex >= faces.GetCount())
    {
        MLockGuard guard(s.Lock());
        s.typefaceIndex = 0;
    }
    t->AddTextChars(u"Шрифт:");
    t->BeginSelect(u"fs", false, u"fs", false);
    for (int index = 0; index < faces.GetCount(); ++index)
        t->AddSelectOption(faces.GetAt(index), Number(index), u"", index == s.typefaceIndex);
    t->EndSelect(u"");
    t->AddLineBreak();
}

void AddConnections(MTypeSet* t)
{
    std::vector<CString> choices;
    if (ConnectionController* connections = ConnectionController::GetInstance())
        connections->ListNetworkChoices(choices);
    // Without a controller or without choices, one empty entry is added, which becomes the system
    // connection below; the select is never left without an option.
    if (choices.empty())
        choices.emplace_back();
    const CString stored = SettingsStore::GetConnection();
    t->AddTextChars(u"Подключение:");
    t->BeginSelect(u"cm", false, u"cm", false);
    for (const CString& choice : choices)
    {
        // The system's choice is stored by its name, as restore and clear store it.
        const CString value = choice.IsEmpty() ? CString(SettingsStore::kSystemConnection) : choice;
        t->AddSelectOption(value, value, u"", value == stored);
    }
    t->EndSelect(u"");
    t->AddLineBreak();
}

void AddUserAgents(MTypeSet* t, const UserSettings& s)
{
    t->AddTextChars(u"User-Agent: ");
    t->BeginSelect(u"ua", false, u"ua", false);
    for (int index = 0; index < kUserAgentProfileCount; ++index)
        t->AddSelectOption(GetUserAgentProfile(index).displayName, Number(index), u"",
                           index == s.userAgentIndex);
    t->EndSelect(u"");
    t->AddLineBreak();
}

// Takes the record as changeable because AddFontFaces may correct the typeface index.
void AddViewSection(MTypeSet* t, UserSettings& s)
{
    SectionHeader(t, u"Настройки вида");
    AddFontSizes(t, s);
    AddFontFaces(t, s);
    AddSelect(t, u"Лимит текста:", u"fp", kTextLimits, s.textLimitIndex);
    AddSelect(t, u"Межстрочный интервал: ", u"rowspace", kLineSpacings, s.lineSpacing);
    AddSelect(t, u"Качество картинок:", u"ps", kPictureQualities, s.pictureQuality);
    AddCheckBox(t, u"Сворачивать содержимое", u"uco", s.collapseContent);
    AddCheckBox(t, u"Отключить GIF ", u"egf", s.gifAnimationOff);
    AddCheckBox(t, u"Скрыть полосу прокрутки", u"ssb", s.hideScrollBar);
    AddSelect(t, u"Перекл. страниц:", u"pdv", kSwitchSpeeds, s.switchSpeed);
}

void AddNetworkSection(MTypeSet* t, const UserSettings& s)
{
    SectionHeader(t, u"Настройки Сети");
    AddConnections(t);
    // With a single profile there is nothing to choose and the select is left out; Save then finds
    // no "ua" field and keeps the stored index.
    if (kUserAgentProfileCount > 1)
        AddUserAgents(t, s);
    t->AddTextChars(u"Прокси сервер");
    t->AddLineBreak();
    AddRadio(t, u"ОТКЛ", u"proxy", u"0", s.useProxy == 0);
    AddRadio(t, u"По умолчанию", u"proxy", u"1", s.useProxy == 1);
}

void AddBrowsingSection(MTypeSet* t, const UserSettings& s)
{
    SectionHeader(t, u"Настройки просмотра");
    t->AddTextChars(u"Размер кеша: ");
    t->BeginSelect(u"cs", false, u"cs", false);
    // The option's value is the page count itself, 6 to 10, while its index runs from 0 to 4; Save
    // reads the value.
    for (int pages = 6; pages <= 10; ++pages)
    {
        CString text;
        text.Format(u"%d Страниц", pages);
        t->AddSelectOption(text, Number(pages), u"", pages == s.pagesKept);
    }
    t->EndSelect(u"");
    t->AddLineBreak();
    // The record holds the "off" sense for compression, history and preloading, so these boxes are
    // shown negated and Save must negate them again.
    AddCheckBox(t, u"WAP сжатие", u"uw", !s.wapCompressionOff);
    AddCheckBox(t, u"WEB ускорение", u"webacc", s.webAcceleration);
    AddCheckBox(t, u"Браузер по умолчанию", u"dfb", IsDefaultBrowser());
    AddCheckBox(t, u"Сохранять историю", u"clearhis", !s.historyOff);
    AddCheckBox(t, u"Плавная прокрутка", u"ssc", s.smoothScroll);
    AddCheckBox(t, u"Блокировать всплыв. окна", u"nif", s.blockPopups);
    AddSelect(t, u"Пароль:", u"ufpwdset", kPasswordModes, s.passwordMode);
    t->AddTextChars(u"Чувствит. курсора: ");
    t->BeginSelect(u"mouseSpeed", false, u"mouseSpeed", false);
    // Speeds 1 to 10 sit at indexes 0 to 9, hence the + 1 in Save. Speed 1 is shown as the
    // system's own.
    for (int speed = 1; speed <= 10; ++speed)
        t->AddSelectOption(speed == 1 ? CString(u"Системная") : Number(speed), Number(speed), u"",
                           speed == s.cursorSensitivity);
    t->EndSelect(u"");
    t->AddLineBreak();
}

void AddPreloadSection(MTypeSet* t, const UserSettings& s)
{
    SectionHeader(t, u"Настройки подгрузки");
    AddCheckBox(t, u"Включено", u"pd", !s.preloadOff);
    AddCheckBox(t, u"Кеш изображений", u"cp", s.imageCache);
    AddCheckBox(t, u"Подгрузка изображений", u"pp", s.preloadImages);
    // The flag makes a click on this box reach DoUrl as "clientaction" as well; SwitchStorage
    // ignores it because the field's name isn't "se".
    if (MHtmlControl* field = LastFieldNamed(*t->GetPage(), u"pp"))
        field->AddFlags(MHtmlControl::kClientAction);
    t->AddTextChars(u"Уровень подгрузки:");
    t->BeginSelect(u"vz", false, u"vz", true);
    for (int depth = 1; depth <= 4; ++depth)
    {
        CString text;
        if (depth == 1)
            text = u"Нет";
        else
            text.Format(u"%d Уровня", depth);
        t->AddSelectOption(text, Number(depth), u"", depth == s.preloadDepth);
    }
    t->EndSelect(u"");
    t->AddLineBreak();
}

// The 1-based position of the storage folder the download folder lies on, 0 for the main memory.
int StorageOf(const CString& folder, const std::vector<CString>& storages)
{
    // The search starts at 1 to pass the leading backslash. For "\Card\Music" it finds 5 and cuts
    // out 4 characters, "Card"; "\Card" has no second backslash and is taken whole after the
    // first.
    const int end = folder.Find(u'\\', 1);
    const CString first = end > 0 ? folder.Mid(1, end - 1) : folder.Mid(1);
    for (size_t index = 0; index < storages.size(); ++index)
        if (storages[index] == first)
            return static_cast<int>(index) + 1;
    return 0;
}

void AddDownloadSection(MTypeSet* t, UserSettings& s)
{
    // The "godownset" verb scrolls to this anchor, so the two names must agree.
    t->AddAnchor(u"godownset");
    SectionHeader(t, u"Настройки загрузок");
    std::vector<CString> storages;
    ListStorageFolders(storages);
    CString folder = SettingsStore::GetDownloadFolder();
    if (folder.IsEmpty())
        folder = DownloadFolderSetting::kDefault;
    // Radio numbers are list positions plus one, with 0 for the main memory. SwitchStorage lists
    // the storages again and relies on the same order.
    const int storage = StorageOf(folder, storages);
    t->AddTextChars(u"Путь для сохранения");
    t->AddLineBreak();
    AddRadio(t, u"Основная память", u"se", u"0", storage == 0);
    for (size_t index = 0; index < storages.size(); ++index)
        AddRadio(t, storages[index], u"se", Number(static_cast<int>(index) + 1),
                 storage == static_cast<int>(index) + 1);
    t->AddEditControl(u"dlp", folder, u"dlp", 1, 0, false, 0);
    t->AddLineBreak();
    // A limit under 100 KB is replaced in the record, under the lock, before it is shown: 51200
    // becomes 307200, and the field reads 300.
    if (s.rangeSize < kShownRangeFloor)
    {
        MLockGuard guard(s.Lock());
        s.rangeSize = kShownRangeDefault;
    }
    t->AddTextChars(u"Ограничение загрузки(KB)");
    t->AddLineBreak();
    t->AddEditControl(u"mds", Number(s.rangeSize / 1024), u"mds", 1, 0, false, 0);
    t->AddLineBreak();
    AddSelect(t, u"Одновременно загружать:", u"dtc", kCounts, s.concurrentDownloads);
    AddSelect(t, u"Количество потоков:", u"dtt", kCounts, s.threadsPerDownload);
    AddSelect(t, u"Перед началом: ", u"ntfe", kBeforeDownload, s.beforeDownload);
    AddSelect(t, u"При завершении:", u"noty", kAfterDownload, s.afterDownload);
}

void AddSoftKeySection(MTypeSet* t, const UserSettings& s)
{
    SectionHeader(t, u"Настройки софт-клавиш");
    AddSelect(t, u"L S-Настройки клавиш", u"psk1", kSoftKeys, s.leftSoftKey);
    AddSelect(t, u"R S-Настройки клавиш", u"psk2", kSoftKeys, s.rightSoftKey);
}

void AddMenuAndButtons(MTypeSet* t)
{
    static constexpr MBtnRow kButtons[] = {
        {u"Меню", nullptr, static_cast<int>(WindowCommand::kMainMenu), 11, 2},
        {u"Назад", nullptr, static_cast<int>(WindowCommand::kBack), 7, 2},
        {}};
    t->BeginMenu();
    t->AddMenuItems(kMenuRows);
    t->EndMenu();
    t->AddButtonRows(kButtons, true);
}

// The storage prefix of folder replaced by that of the storage folder (0: the main memory).
CString SwitchedFolder(CString folder, int storage, const std::vector<CString>& storages)
{
    // A text with no backslash at all is treated as the root, so its name is dropped; this also
    // guarantees that the search below finds one.
    const int slash = folder.Find(u'\\');
    if (slash < 0)
        folder = u"\\";
    CString rest = folder.Mid(folder.Find(u'\\'));
    // Strips the storage name that the folder has now. "\Card\Music" leaves "\Music" as the rest,
    // and "\Card" leaves an empty rest. The first listed name found ends the search.
    for (const CString& name : storages)
    {
        const int at = folder.Find(name);
        if (at < 0)
            continue;
        // A name at position 0 means a text such as "Card\Music", where the rest, cut at the first
        // backslash, is already "\Music".
        if (at >= 1)
            rest = folder.Mid(at + name.GetLength());
        break;
    }
    // A number outside the list counts as the main memory and adds no prefix.
    CString result =
        storage > 0 && storage <= static_cast<int>(storages.size()) ? storages[storage - 1] : u"";
    result += rest;
    // Restores the leading backslash. "Card" plus "\Music" becomes "\Card\Music", and an empty
    // result, from "\Card" moved to the main memory, becomes "\".
    if (result.IsEmpty() || result[0] != u'\\')
        result = CString(u"\\") + result;
    return result;
}

// The GIF command carries the opposite of the stored flag: 0 when animation is off, 1 when it is
// on. Without a notify target nothing is sent.
void SendSettingsApplied(IUINotify* notify, const UserSettings& s)
{
    if (!notify)
        return;
    notify->SendCommand(ShellCommand::kGifAnimation, s.gifAnimationOff ? 0 : 1);
    notify->SendCommand(ShellCommand::kSettingsApplied, 0);
}

} // namespace

// Returns 1 after saving, restoring or clearing, even if the user declined the question, and -1
// for the other verbs. A null text is read as an empty one and ends in the last branch.
int MSysSetPageEx::DoUrl(LPCWSTR text, IUINotify* notify)
{
    const ExtUrlParts parts{CString(text ? text : u"")};
    if (parts.command == u"ok")
        Save();
    else if (parts.command == u"reset")
        Restore();
    else if (parts.command == u"clear")
        Clear();
    else if (parts.command == u"back")
    {
        Leave(u"return");
        return -1;
    }
    else if (parts.command == u"godownset")
    {
        ExecuteUrl(u"#godownset");
        // Marks the session as coming from the downloads; FromDownloads reads this value and Leave
        // picks its way out by it.
        GetSession()->SetValue(u"fromdown", u"true");
        return -1;
    }
    else
    {
        // The argument is the handle of the clicked control. Unknown verbs fall through here
        // without effect.
        if (parts.command == u"clientaction")
            SwitchStorage(parts.argument);
        return -1;
    }
    return 1;
}

// Ids given here must match those Save looks up: a renamed select silently keeps its stored value,
// and a renamed box reads as unchecked. The "se" radios are the exception, as they act through the
// "dlp" field and aren't read by Save.
void MSysSetPageEx::BuildPage(MTypeSet* t)
{
    MSkin* skin = MSkin::GetCurrent();
    t->SetBackgroundColor(static_cast<int>(skin->localPage.settingsBackground));
    MPageRequest& request = t->GetPage()->GetRequest();
    request.url = u"ext:page:syssetx";
    request.flags[MPageRequest::kFlagInternalRequest] = 1;
    t->SetTitle(u"SET");
    t->SetBaseFont(MUIApp::GetInstance().GetNormalFont());
    UserSettings& s = *UserSettings::GetInstance();
    AddViewSection(t, s);
    AddNetworkSection(t, s);
    AddBrowsingSection(t, s);
    AddPreloadSection(t, s);
    AddDownloadSection(t, s);
    // Save tests the same flag before it reads the two soft key selects.
    if (s.softKeyChoices)
        AddSoftKeySection(t, s);
    AddMenuAndButtons(t);
}

// Null without a page or without such a field; callers must allow for both.
MHtmlControl* MSysSetPageEx::Field(const WCHAR* id)
{
    return GetPage() ? GetPage()->FindFieldById(id) : nullptr;
}

// Gives the fallback when the field is missing, isn't a select or has nothing selected. Callers
// pass the stored value, so a control left out of the page leaves its setting alone.
int MSysSetPageEx::SelectedIndex(const WCHAR* id, int fallback)
{
    MHtmlControl* field = Field(id);
    if (!field || field->GetType() != MHtmlControl::kSelect)
        return fallback;
    const int selected = static_cast<MHtmlSelect*>(field)->GetSelectedIndex();
    return selected < 0 ? fallback : selected;
}

// With a stored line spacing of 8, which no option matches, an untouched select gives back 8
// instead of an index the user didn't choose.
int MSysSetPageEx::ChangedIndex(const WCHAR* id, int stored)
{
    MHtmlControl* field = Field(id);
    if (!field || field->GetType() != MHtmlControl::kSelect ||
        !static_cast<MHtmlSelect*>(field)->HasChangedOption())
        return stored;
    return SelectedIndex(id, stored);
}

// A missing box counts as unchecked, so for a negated setting it stores "off".
bool MSysSetPageEx::IsChecked(const WCHAR* id)
{
    MHtmlControl* field = Field(id);
    return field && field->IsChecked();
}

void MSysSetPageEx::Save()
{
    UserSettings& s = *UserSettings::GetInstance();
    {
        // The lock covers the whole transfer, so other holders of it don't see a half-copied form.
        // It ends before the record is saved.
        MLockGuard guard(s.Lock());
        s.fontSize = static_cast<std::uint16_t>(SelectedIndex(u"fsize", s.fontSize));
        s.typefaceIndex = static_cast<std::uint16_t>(SelectedIndex(u"fs", s.typefaceIndex));
        s.textLimitIndex = static_cast<std::uint16_t>(SelectedIndex(u"fp", s.textLimitIndex));
        s.lineSpacing = static_cast<std::uint16_t>(ChangedIndex(u"rowspace", s.lineSpacing));
        s.pictureQuality = static_cast<std::uint16_t>(SelectedIndex(u"ps", s.pictureQuality));
        s.gifAnimationOff = IsChecked(u"egf");
        // An empty value would erase the choice, so the stored connection then stays.
        if (MHtmlControl* connection = Field(u"cm"); connection && !connection->GetValue().IsEmpty())
            SettingsStore::SetConnection(connection->GetValue());
        s.userAgentIndex = static_cast<std::uint16_t>(SelectedIndex(u"ua", s.userAgentIndex));
        SetUaProfileIndex(s.userAgentIndex);
        CString proxy;
        // The two radios share one id, so the group's value is asked for by name. If none is
        // checked the text stays empty, which reads as 0, proxy off.
        GetPage()->GetSubmitValueByName(u"proxy", proxy);
        s.useProxy = ToNumber(proxy) != 0;
        s.historyOff = !IsChecked(u"clearhis");
        s.collapseContent = IsChecked(u"uco");
        s.webAcceleration = IsChecked(u"webacc");
        s.blockPopups = IsChecked(u"nif");
        s.passwordMode = static_cast<std::uint16_t>(SelectedIndex(u"ufpwdset", s.passwordMode));
        SetDefaultBrowser(IsChecked(u"dfb"));
        // Here, as for "pdv" and "vz", the option's value is stored, since it differs from the
        // index.
        if (MHtmlControl* cache = Field(u"cs"))
            s.pagesKept = static_cast<std::uint16_t>(ToNumber(cache->GetValue()));
        s.wapCompressionOff = !IsChecked(u"uw");
        if (MHtmlControl* speed = Field(u"pdv"))
            s.switchSpeed = static_cast<std::uint16_t>(ToNumber(speed->GetValue()));
        s.smoothScroll = IsChecked(u"ssc");
        s.hideScrollBar = IsChecked(u"ssb");
        // NOTE: no arithmetic on the stored value, which may be any number; without a choice it stays.
        if (const int speed = SelectedIndex(u"mouseSpeed", -1); speed >= 0)
            s.cursorSensitivity = speed + 1;
        s.preloadOff = !IsChecked(u"pd");
        s.preloadImages = IsChecked(u"pp");
        s.imageCache = IsChecked(u"cp");
        if (MHtmlControl* depth = Field(u"vz"))
            s.preloadDepth = ToNumber(depth->GetValue());
        if (s.softKeyChoices)
        {
            s.leftSoftKey = static_cast<std::uint16_t>(SelectedIndex(u"psk1", s.leftSoftKey));
            s.rightSoftKey = static_cast<std::uint16_t>(SelectedIndex(u"psk2", s.rightSoftKey));
        }
        // The field is in KB and the record in bytes: 300 is stored as 307200. An empty field
        // reads as 0 and is raised to 100 KB; a missing field keeps the stored limit, in whole KB.
        const MHtmlControl* range = Field(u"mds");
        const int rangeKb = range ? ToNumber(range->GetValue()) : s.rangeSize / 1024;
        s.rangeSize = (rangeKb < kRangeFloorKb ? kRangeFloorKb : rangeKb) * 1024;
        // The fallback is lowered by one to cancel the + 1: with 2 stored and nothing selected, 1
        // + 1 gives 2 again. The thread count below works alike.
        s.concurrentDownloads =
            static_cast<std::uint16_t>(SelectedIndex(u"dtc", s.concurrentDownloads - 1) + 1);
        s.threadsPerDownload =
            static_cast<std::uint16_t>(SelectedIndex(u"dtt", s.threadsPerDownload - 1) + 1);
        s.beforeDownload = static_cast<std::uint16_t>(SelectedIndex(u"ntfe", s.beforeDownload));
        s.afterDownload = static_cast<std::uint16_t>(SelectedIndex(u"noty", s.afterDownload));
        // Comes after ChangedIndex, which may hand back an out-of-range stored value: 11 becomes
        // 2, while 10 stays.
        if (s.lineSpacing > kMaxLineSpacing)
            s.lineSpacing = kLineSpacingFallback;
    }
    if (MHtmlControl* folder = Field(u"dlp"))
    {
        // The cleaning works on a copy, in place, so the folder stored can differ from the text
        // typed.
        CString cleaned = folder->GetValue();
        MakeValidFileName(cleaned);
        SettingsStore::SetDownloadFolder(cleaned);
    }
    s.Save();
    SendSettingsApplied(GetNotify(), s);
    // Leaving comes last, once everything is stored and announced, because the page that opens
    // next may show the new values.
    Leave(u"downsetok");
}

// Asks first and changes nothing unless the answer is yes. The three blocks are reset under one
// lock; the folder, the default browser and the connection are set by calls of their own.
void MSysSetPageEx::Restore()
{
    if (CenteredMessageBox(u"Восстановить стандартные настройки? \nВаши настроки будут очищены.", nullptr,
                           kMessageBoxYesNo) != kMessageBoxAnswerYes)
        return;
    UserSettings& s = *UserSettings::GetInstance();
    {
        MLockGuard guard(s.Lock());
        s.ResetSecondBlock();
        s.ResetDownloadBlock();
        s.ResetFirstBlock();
    }
    s.Save();
    SettingsStore::SetDownloadFolder(DownloadFolderSetting::kDefault);
    SetDefaultBrowser(false);
    SettingsStore::SetConnection(SettingsStore::kSystemConnection);
    SendSettingsApplied(GetNotify(), s);
    // The page stays open, so it is rebuilt to show the restored values in place of the user's
    // edits.
    ReloadPage(-1, false);
}

// Goes further than Restore: after a yes it also clears the search history and the runtime's
// private data, drops the dispatcher's assignment and logs out instead of rebuilding the page.
void MSysSetPageEx::Clear()
{
    if (CenteredMessageBox(u"Очистить все настройки и данные?", nullptr, kMessageBoxYesNo) !=
        kMessageBoxAnswerYes)
        return;
    UserSettings& s = *UserSettings::GetInstance();
    {
        MLockGuard guard(s.Lock());
        s.SetDefaults();
    }
    s.Save();
    SendSettingsApplied(GetNotify(), s);
    if (GetNotify())
        GetNotify()->SendCommand(WebCommand::kClearSearchHistory, 0);
    SetDefaultBrowser(false);
    SettingsStore::SetConnection(SettingsStore::kSystemConnection);
    // The private data and the assignment belong to the runtime, so this step is passed over when
    // there is none.
    if (MQZRunTime* runtime = MQZRunTime::GetInstance())
    {
        runtime->ClearPrivateData();
        runtime->GetDispatcher()->DropAssignment();
    }
    ExecuteUrl(u"ext:logout");
}

bool MSysSetPageEx::FromDownloads()
{
    // A session without the value gives an empty text and so counts as not coming from the
    // downloads.
    return GetSession()->GetValueOrEmpty(u"fromdown") == u"true";
}

// From the downloads, one chained address goes back and then has the list there reloaded with the
// verb: "return" for leaving without saving, "downsetok" after a save. Otherwise the verb is
// unused and the window just steps back.
void MSysSetPageEx::Leave(const WCHAR* reloadVerb)
{
    if (FromDownloads())
    {
        ExecuteUrl(CString(u"ext:>>ext:back>>ext:script:reloadlist:") + reloadVerb);
        return;
    }
    if (GetNotify())
        GetNotify()->SendCommand(WindowCommand::kBack, 0);
}

// Flagged "proxy" radios and the "pp" box arrive here too, so the name test keeps them from
// touching the folder.
void MSysSetPageEx::SwitchStorage(const CString& handle)
{
    MHtmlControl* radio = GetPage() ? GetPage()->FindFieldByHandle(handle) : nullptr;
    MHtmlControl* folder = Field(u"dlp");
    if (!radio || !folder || radio->GetName() != u"se")
        return;
    std::vector<CString> storages;
    ListStorageFolders(storages);
    // Works from the field's current text, not the stored folder, so a path the user has typed
    // survives the change of storage.
    folder->SetValue(SwitchedFolder(folder->GetValue(), ToNumber(radio->GetValue()), storages));
    if (GetNotify())
        GetNotify()->Redraw(0, -1, 0);
}
