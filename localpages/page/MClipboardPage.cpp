/*
 * Shows the stored recent and marked phrases as rows of one page and returns a chosen phrase to
 * the text field the page was made for. The rows are numbered through both lists, recent first,
 * and ListOf turns a number back into a list and a place. Most verbs in DoUrl act on the focused
 * row, store the changed lists and reload the page. Adding and editing take two passes: the verb
 * without an argument asks for a text, and the verb with one stores it.
 */
#include "localpages/page/MClipboardPage.h"

#include "contracts/TextEditRequest.h"

#include "localpages/kit/MClipboardItemControl.h"

#include "base/text/CharClasses.h"
#include "base/url/ExtUrlParts.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/ISystemClipboard.h"
#include "contracts/IUINotify.h"
#include "contracts/MMenuItemList.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkinImageTable.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"
#include "userdata/MClipboard.h"

namespace
{

constexpr int kRecentImage = 42;
constexpr int kMarkedImage = 43;
// Adding a phrase is refused while more than this many are marked.
constexpr size_t kMarkedLimit = 5;
// The row number follows this prefix in each row's command. FocusedRow reads it back from there,
// so both must keep the same form.
constexpr const WCHAR* kRowPrefix = u"ext:script:kick:";
constexpr const WCHAR* kCaption = u"Сведения";

constexpr MMenuRow kMenu[] = {
    {u"Правка", u"ext:script:edit", -1},
    {u"Удалить", u"ext:script:delete", -1},
    {u"Копировать текущий элемент", u"ext:script:clearall", -1},
    {u"Новая фраза", u"ext:script:newword", -1},
    {u"Отметить", u"ext:script:mark", -1},
    {u"Снять отметку", u"ext:script:unmark", -1},
    {u"Копировать в буфер", u"ext:script:copytosystem", -1},
    {},
};

// Holds only verbs that work on the focused row; clearing the list and adding a phrase are left to
// the page menu.
constexpr MMenuRow kRowMenu[] = {
    {u"Правка", u"ext:script:edit", -1},
    {u"Удалить", u"ext:script:delete", -1},
    {u"Отметить", u"ext:script:mark", -1},
    {u"Снять отметку", u"ext:script:unmark", -1},
    {u"Копировать в буфер", u"ext:script:copytosystem", -1},
    {},
};

constexpr MBtnRow kButtons[] = {
    {u"Меню", nullptr, WindowCommand::kMainMenu, 11, 2},
    {u"Назад", u"ext:script:cancel", -1, -1, 2},
    {},
};

// The typesetter takes ownership of the image; the plain pointer returned is for the rows to draw
// with. It is null when no image could be made.
IImageObject* AddListImage(MTypeSet* typesetter, int slot)
{
    std::unique_ptr<IImageObject> image =
        CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(slot), 100);
    IImageObject* icon = image.get();
    if (image)
        typesetter->AddResource(std::move(image));
    return icon;
}

// The first row number lets the second list go on counting where the first one ended.
void AddRows(MTypeSet* typesetter, const std::vector<CString>& entries, int firstRow, IImageObject* icon)
{
    int row = firstRow;
    for (const CString& entry : entries)
    {
        CString command;
        command.Format(u"%d", row++);
        auto control = std::make_unique<MClipboardItemControl>();
        control->Init(entry, kRowPrefix + command, typesetter->GetCurrentFont(), icon, nullptr);
        typesetter->AddControl(std::move(control));
    }
}

// Any answer but Yes counts as a refusal.
bool Confirmed(const WCHAR* question)
{
    return CenteredMessageBox(question, kCaption, kMessageBoxYesNo) == kMessageBoxAnswerYes;
}

} // namespace

// The field record is copied, so the caller's record need not outlive the page.
MClipboardPage::MClipboardPage(const ClipboardFieldRecord* field)
    : m_field(field ? *field : ClipboardFieldRecord{})
{
}

void MClipboardPage::BuildPage(MTypeSet* typesetter)
{
    typesetter->GetPage()->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    // Both lists are read from storage at every build, so a change that is not stored before a
    // rebuild is lost.
    MClipboard::LoadRecentList(m_recent);
    MClipboard::LoadMarkedList(m_marked);
    typesetter->SetTitle(u"Буфер обмена");
    IImageObject* recentIcon = AddListImage(typesetter, kRecentImage);
    IImageObject* markedIcon = AddListImage(typesetter, kMarkedImage);
    AddRows(typesetter, m_recent, 0, recentIcon);
    // With three recent phrases the marked rows start at 3. ListOf counts on this order.
    AddRows(typesetter, m_marked, static_cast<int>(m_recent.size()), markedIcon);
    typesetter->BeginMenu();
    typesetter->AddMenuItems(kMenu);
    typesetter->EndMenu();
    typesetter->AddButtonRows(kButtons, true);
}

// A known verb answers 1 even when it changed nothing, for example because no row is focused or
// the user declined.
int MClipboardPage::DoUrl(LPCWSTR text, IUINotify*)
{
    ExtUrlParts parts;
    const bool hasArgument = parts.Parse(CString(text ? text : u""));
    const CString& verb = parts.command;
    if (verb == u"kick")
        Kick(ParseLeadingDigits(parts.argument));
    else if (verb == u"cancel")
        ReturnText(nullptr);
    else if (verb == u"delete")
        Delete();
    else if (verb == u"mark")
        Mark();
    else if (verb == u"unmark")
        Unmark();
    else if (verb == u"clearall")
        ClearAll();
    else if (verb == u"newword")
        NewWord(parts, hasArgument);
    else if (verb == u"edit")
        Edit(parts, hasArgument);
    else if (verb == u"copytosystem")
        CopyToSystem();
    else
        return -1;
    return 1;
}

// With three recent and two marked phrases, row 1 is place 1 of the recent list, row 4 is 4 - 3 =
// place 1 of the marked list, and row 5 is in neither and gives null. The place may be used only
// when a list is returned, since it can be written before the row proves to be out of range.
std::vector<CString>* MClipboardPage::ListOf(int row, size_t& place)
{
    if (row < 0)
        return nullptr;
    place = static_cast<size_t>(row);
    if (place < m_recent.size())
        return &m_recent;
    place -= m_recent.size();
    return place < m_marked.size() ? &m_marked : nullptr;
}

// The list is known by its address, so it must be the pointer from ListOf; a copy of a list, or
// null, stores nothing.
void MClipboardPage::SaveList(const std::vector<CString>* list) const
{
    if (list == &m_recent)
        MClipboard::SaveRecentList(m_recent);
    else if (list == &m_marked)
        MClipboard::SaveMarkedList(m_marked);
}

int MClipboardPage::DoCommand(UINT command, UINT_PTR argument, IUINotify*)
{
    PageMenuRequest* request = ArgumentOf<WindowCommand::kEditContextMenu>(argument);
    if (command != WindowCommand::kEditContextMenu || !request || FocusedRow() < 0)
        return -1;
    auto menu = std::make_unique<MMenuItemList>();
    menu->AddFromTable(kRowMenu);
    return AnswerMenu(*request, std::move(menu), -1);
}

// The number comes from the command of the focused control; -1 when the focus is on none or on
// another kind of control. ListOf answers null for -1, so callers can pass it straight on.
int MClipboardPage::FocusedRow()
{
    auto* row = dynamic_cast<MClipboardItemControl*>(GetPage()->GetFocusControl());
    return row ? ParseLeadingDigits(ExtUrlParts(row->GetUrl()).argument) : -1;
}

CString MClipboardPage::EntryAt(int row)
{
    size_t place = 0;
    const std::vector<CString>* list = ListOf(row, place);
    return list ? (*list)[place] : CString();
}

bool MClipboardPage::MarkedFull() const
{
    // With five phrases marked a sixth is still accepted; from six on, adding is refused. The
    // message is shown here, so callers only have to return.
    if (m_marked.size() <= kMarkedLimit)
        return false;
    CenteredMessageBox(u"Слишком длинное название!", nullptr, kMessageBoxOk);
    return true;
}

// When the field record's activate value is 0, a click edits instead of returning the phrase. The
// edit verb then works on the focused row, not on the number given here.
void MClipboardPage::Kick(int row)
{
    if (m_field.activate == 0)
    {
        ExecuteUrl(u"ext:script:edit");
        return;
    }
    // A number outside both lists returns an empty text, not the null that cancel passes.
    ReturnText(EntryAt(row));
}

void MClipboardPage::ReturnText(const WCHAR* text)
{
    IUINotify* notify = GetNotify();
    if (!notify)
        return;
    // NOTE: the text is copied first: going back may free this page and its lists.
    const CString kept(text ? text : u"");
    // Null stays null in the request, which keeps a cancel apart from an empty phrase.
    SetFieldTextRequest request{m_field, text ? static_cast<const WCHAR*>(kept) : nullptr};
    notify->SendCommand(WindowCommand::kBack, 0);
    notify->Send<ShellCommand::kSetFieldText>(&request);
}

void MClipboardPage::Delete()
{
    size_t place = 0;
    std::vector<CString>* list = ListOf(FocusedRow(), place);
    // The row is looked up before the question, so the user is asked only when there is a phrase
    // to delete.
    if (!list || !Confirmed(u"Удалить?"))
        return;
    list->erase(list->begin() + static_cast<long>(place));
    SaveList(list);
    Reload();
}

void MClipboardPage::Mark()
{
    if (MarkedFull())
        return;
    size_t place = 0;
    // Only a recent phrase can be marked; a marked row, or no row, ends here without a change.
    if (ListOf(FocusedRow(), place) != &m_recent)
        return;
    // The phrase is copied before the erase, which would shift another one into its place. It goes
    // to the end of the marked list, and both lists are stored because both have changed.
    m_marked.push_back(m_recent[place]);
    m_recent.erase(m_recent.begin() + static_cast<long>(place));
    MClipboard::SaveRecentList(m_recent);
    MClipboard::SaveMarkedList(m_marked);
    Reload();
}

// The reverse of Mark, with no limit to check: the phrase goes to the end of the recent list, not
// to its former place.
void MClipboardPage::Unmark()
{
    size_t place = 0;
    if (ListOf(FocusedRow(), place) != &m_marked)
        return;
    m_recent.push_back(m_marked[place]);
    m_marked.erase(m_marked.begin() + static_cast<long>(place));
    MClipboard::SaveRecentList(m_recent);
    MClipboard::SaveMarkedList(m_marked);
    Reload();
}

// Only the recent list is emptied; marked phrases stay.
void MClipboardPage::ClearAll()
{
    if (!Confirmed(u"Удалить все?"))
        return;
    m_recent.clear();
    MClipboard::SaveRecentList(m_recent);
    Reload();
}

// The first pass has no argument and asks for a text; the pattern brings the answer back as the
// same verb with the text as its argument. The limit is checked on both passes, and the new phrase
// goes straight to the marked list.
void MClipboardPage::NewWord(const ExtUrlParts& parts, bool hasArgument)
{
    if (MarkedFull())
        return;
    if (!hasArgument)
    {
        RequestText(u"ext:script:newword:%s", u"new", nullptr);
        return;
    }
    m_marked.push_back(parts.argument);
    MClipboard::SaveMarkedList(m_marked);
    Reload();
}

// The row is looked up anew on each pass, so the answer replaces the phrase that has the focus
// when it arrives. With no phrase focused, the request starts without a text and the answer is
// dropped.
void MClipboardPage::Edit(const ExtUrlParts& parts, bool hasArgument)
{
    size_t place = 0;
    std::vector<CString>* list = ListOf(FocusedRow(), place);
    if (!hasArgument)
    {
        RequestText(u"ext:script:edit:%s", nullptr,
                    list ? static_cast<const WCHAR*>((*list)[place]) : nullptr);
        return;
    }
    if (list)
    {
        (*list)[place] = parts.argument;
        SaveList(list);
    }
    Reload();
}

void MClipboardPage::CopyToSystem()
{
    const int row = FocusedRow();
    ISystemClipboard* clipboard = ServiceSlot<ISystemClipboard>::Get();
    // Without this test a missing row would put an empty text on the system clipboard, as EntryAt
    // gives one for it.
    if (row >= 0 && clipboard)
        clipboard->SetClipboardText(EntryAt(row));
}

// The request holds plain pointers and lives only for the length of this call; for an edit, the
// text points into the list itself. Without a window to report to, nothing is asked.
void MClipboardPage::RequestText(const WCHAR* extcmd, const WCHAR* title, const WCHAR* text)
{
    IUINotify* notify = GetNotify();
    if (!notify)
        return;
    TextEditRequest request;
    request.resultPattern = extcmd;
    request.title = title;
    request.text = text;
    notify->Send<ShellCommand::kTextEdit>(&request);
}

// Callers store their changes first, because BuildPage fills the lists from storage.
void MClipboardPage::Reload()
{
    ReloadPage(-1, false);
}
