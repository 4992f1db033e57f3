/*
 * Lays out a search form and opens the address a search leads to, in one of two ways chosen by the
 * session's "cdkey". BuildPage loads the engines into m_engines and m_chosen, from which the name
 * line and the radio rows are then made. The controls answer through DoUrl: picking an engine
 * changes m_chosen alone, and the pick takes effect when Search reads it. The recent words live in
 * the database, from where they are read during a build.
 */
#include "localpages/page/MSearchPageEx.h"

#include "localpages/kit/MSearchRadioControl.h"

#include "base/text/CharClasses.h"
#include "base/url/ExtUrlParts.h"
#include "base/stream/MBytesReader.h"
#include "base/store/MDataBase.h"
#include "base/text/TextEscapes.h"
#include "base/store/UserSettings.h"
#include "contracts/IRunTimeHub.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "net/services/MCDData.h"
#include "render/gfx/MFont.h"
#include "render/page/MQZPage.h"
#include "render/page/MTxtControl.h"
#include "render/skin/MSkin.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"
#include "shell/MSearchInfo.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int kWordsRows = 4;
// In place of the engine's name while no content item has brought the engines.
constexpr const WCHAR* kNoEngines = u"Поисковые системы ещё не получены с сервера";

constexpr MBtnRow kButtons[] = {
    {u"Поиск", u"ext:script:ok", -1, -1, 0},
    {u"Назад", nullptr, WindowCommand::kBack, -1, 0},
    {},
};

// Null when the hub slot is empty and also when the hub is not an MSearchInfo, because
// dynamic_cast passes null through; the caller has to test the result.
MSearchInfo* HubSearch()
{
    return dynamic_cast<MSearchInfo*>(ServiceSlot<IRunTimeHub>::Get());
}

// Holds the settings lock for this one read. The value comes back unchecked, so it must be brought
// into the range of the list before it is used as an index.
int StoredEngineIndex()
{
    UserSettings* settings = UserSettings::GetInstance();
    MLockGuard guard(settings->Lock());
    return settings->searchEngine;
}

// The stored order is reversed: "a", "b", "c" comes back as "c", "b", "a", which puts the word
// stored last on top. When the record cannot be read the result is an empty list.
std::vector<CString> RecentWords()
{
    zentlib::MBytesReader reader;
    std::vector<CString> words;
    if (MDataBase::GetInstance()->ReadBuffer(MSearchInfo::kKeywordsKey, reader))
        zentlib::MBytesReader::ReadStringList(words, reader);
    std::reverse(words.begin(), words.end());
    return words;
}

} // namespace

void MSearchPageEx::BuildPage(MTypeSet* typesetter)
{
    typesetter->GetPage()->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    typesetter->SetTitle(u"Поиск");
    typesetter->SetBackgroundColor(static_cast<int>(MSkin::GetCurrent()->dialog.backgroundColor));
    // Has to run before AddEngineName and AddEngineRows, which index m_engines with m_chosen and
    // count on the range check done there.
    LoadEngines();
    AddEngineName(typesetter);
    typesetter->AddVerticalSpace(5);
    typesetter->AddEditControl(u"txt", GetSession()->GetValueOrEmpty(u"text"), u"txt", kWordsRows, 0, false,
                               -1);
    typesetter->AddVerticalSpace(7);
    AddRecentWords(typesetter);
    AddEngineRows(typesetter);
    typesetter->AddButtonRows(kButtons, true);
}

void MSearchPageEx::LoadEngines()
{
    m_engines.Clear();
    m_chosen = 0;
    // The label belongs to the page contents of the former build, so the pointer is dropped before
    // a new label may or may not be made.
    m_nameLabel = nullptr;
    CString item = GetSession()->GetValueOrEmpty(u"cdkey");
    // Only the start-search list begins at the user's stored engine; the list of a "cdkey" item
    // begins at its first entry.
    if (item.IsEmpty())
    {
        item = MSearchInfo::kEngineItem;
        m_chosen = StoredEngineIndex();
    }
    // An item whose list does not load is replaced by the start-search list. Without content items
    // m_engines stays empty.
    MCDData* items = GetRunTimeContentItems();
    if (items && !items->LoadLinkList(item, m_engines))
        items->LoadLinkList(MSearchInfo::kEngineItem, m_engines);
    // The stored index may not fit the list now loaded: index 5 with 3 engines becomes 0. An empty
    // list gives 0 as well, so the count must be tested before GetAt(m_chosen).
    if (m_chosen < 0 || m_chosen >= m_engines.GetCount())
        m_chosen = 0;
}

// Three outcomes: a notice when there are no engines, a fixed text when the session has
// "searchtype", otherwise a label with the chosen engine's name. The first two leave m_nameLabel
// null, which ChangeEngine allows for.
void MSearchPageEx::AddEngineName(MTypeSet* typesetter)
{
    if (m_engines.GetCount() == 0)
    {
        typesetter->AddTextChars(kNoEngines);
        typesetter->AddLineBreak();
        return;
    }
    if (!GetSession()->GetValueOrEmpty(u"searchtype").IsEmpty())
    {
        typesetter->AddTextChars(u"Поиск по имени");
        return;
    }
    auto label = std::make_unique<MTxtControl>(u"name", m_engines.GetAt(m_chosen).secondText,
                                               MSkin::GetCurrent()->localPage.label,
                                               typesetter->GetCurrentFont()->GetHeight());
    // Taken before the move, after which the unique_ptr is empty. The typesetter receives the
    // control; this pointer is for changing its text later and must not be deleted.
    m_nameLabel = label.get();
    typesetter->AddControl(std::move(label));
    typesetter->AddLineBreak();
}

void MSearchPageEx::AddRecentWords(MTypeSet* typesetter)
{
    typesetter->AddTextChars(u"Недавние");
    typesetter->AddLineBreak();
    typesetter->BeginSelect(u"search", false, u"search", false);
    bool first = true;
    for (const CString& word : RecentWords())
    {
        // The word is both the label and the value of its option, so CopyRecentWord can read the
        // field's value and use it as the search words. The first option starts selected.
        typesetter->AddSelectOption(word, word, u"ext:script:copysearchvalue", first);
        first = false;
    }
    typesetter->EndSelect(u"");
    typesetter->AddLineBreak();
    typesetter->AddVerticalSpace(5);
}

// The rows share one radio group, and the value of a row is its index in m_engines as decimal
// text. The bottom border separates rows, so the last goes without: of 3 engines, rows 0 and 1
// have one.
void MSearchPageEx::AddEngineRows(MTypeSet* typesetter)
{
    auto group = std::make_shared<MSearchRadioGroup>();
    const int count = m_engines.GetCount();
    for (int index = 0; index < count; ++index)
    {
        const CDLinkEntry& engine = m_engines.GetAt(index);
        CString value;
        value.Format(u"%d", index);
        const DWORD borders = index + 1 < count ? MSearchRadioControl::kBorderBottom : 0;
        typesetter->AddControl(std::make_unique<MSearchRadioControl>(
            index == m_chosen, engine.secondText, value, engine.image.GetSize() > 0 ? &engine.image : nullptr,
            typesetter->GetCurrentFont(), borders, group));
    }
}

// The search verb must match the whole text, while the other two need to match at its start, which
// lets an argument follow them.
int MSearchPageEx::DoUrl(LPCWSTR text, IUINotify*)
{
    const CString command(text ? text : u"");
    if (command == u"ext:script:ok")
        return Search();
    if (command.Find(u"ext:script:copysearchvalue") == 0)
        return CopyRecentWord();
    if (command.Find(u"ext:script:SearchEngineChange") == 0)
        return ChangeEngine(command);
    return -1;
}

int MSearchPageEx::DoCommand(UINT command, UINT_PTR, IUINotify*)
{
    if (command != WebCommand::kClearSearchHistory)
        return -1;
    // The stored list goes first and the reload second, since the words on the page are read from
    // the store while it is built.
    MDataBase::GetInstance()->Delete(MSearchInfo::kKeywordsKey);
    ReloadPage(-1, true);
    return 1;
}

int MSearchPageEx::Search()
{
    CString words;
    GetPage()->GetFieldValueByName(u"txt", words);
    if (GetSession()->GetValueOrEmpty(u"cdkey").IsEmpty())
        SearchStartEngine(words);
    else
        SearchItemEngine(words);
    return 1;
}

void MSearchPageEx::SearchStartEngine(const CString& words)
{
    MSearchInfo* search = HubSearch();
    if (!search)
        return;
    // The engine is stored and loaded again when the choice differs from the user's setting, or
    // when the hub's search holds nothing yet; otherwise the loaded one is used as it is.
    if (m_chosen != StoredEngineIndex() || search->IsEmpty())
    {
        UserSettings* settings = UserSettings::GetInstance();
        {
            // The inner braces release the settings lock right after the write, so neither Save
            // nor the loading below runs under it.
            MLockGuard guard(settings->Lock());
            settings->searchEngine = m_chosen;
        }
        settings->Save();
        if (MCDData* items = GetRunTimeContentItems())
            search->LoadStartSearch(*items);
    }
    CString address;
    // The address to open comes back through the second argument.
    search->AddKeyword(words, address);
    ExecuteUrl(address);
}

void MSearchPageEx::SearchItemEngine(const CString& words)
{
    if (m_engines.GetCount() == 0)
        return;
    // NOTE: the pattern comes from the server: the words go in encoded, by replacement, never by formatting.
    CString address = m_engines.GetAt(m_chosen).firstText;
    // Replace changes every occurrence, so a pattern "q=%s&t=%s" gets the words in both places,
    // and one without "%s" is opened unchanged.
    address.Replace(u"%s", UrlEncode(words));
    ExecuteUrl(address);
    if (IUINotify* notify = GetNotify())
        notify->SendCommand(WindowCommand::kBack, 0);
}

// The selected recent word replaces the whole text of the "txt" field. When the "search" field
// yields no value the text stays as it is.
int MSearchPageEx::CopyRecentWord()
{
    CString word;
    if (GetPage()->GetFieldValueByName(u"search", word))
        GetPage()->SetFieldValueById(u"txt", word);
    if (IUINotify* notify = GetNotify())
        notify->Redraw(0, -1, 0);
    return 1;
}

// Takes the row index from the argument, so ":2" at the end picks m_engines entry 2; an index
// outside the list changes nothing. The choice stays in this page object until a start-engine
// search stores it.
int MSearchPageEx::ChangeEngine(const CString& text)
{
    const int index = ParseLeadingDigits(ExtUrlParts(text).argument);
    if (index >= 0 && index < m_engines.GetCount())
    {
        m_chosen = index;
        if (m_nameLabel)
            m_nameLabel->SetText(m_engines.GetAt(index).secondText);
    }
    if (IUINotify* notify = GetNotify())
        notify->Redraw(0, -1, 0);
    return -1;
}
