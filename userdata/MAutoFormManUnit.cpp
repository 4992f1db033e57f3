/*
 * Captures login fields from forms and pages, keeps them as a list in the store and fills them in
 * when the same form turns up again. Both directions meet in KeyOf: an address without its query
 * plus the field names is digested to a key, under which Add stores an item and FillFields looks
 * it up. Add and ClearAll change the list and then write all of it back through Save. m_items is
 * touched only under m_lock, while page controls are read and filled outside it.
 */
#include "userdata/MAutoFormManUnit.h"

#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/store/MDataBase.h"
#include "base/text/MNameDigest.h"
#include "base/url/UrlUtil.h"
#include "base/store/UserSettings.h"
#include "contracts/CenteredMessageBox.h"
#include "net/http/MURL.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MQZPage.h"

#include <algorithm>

namespace
{

constexpr const WCHAR* kFormsKey = u"AUF";

// Null entries are dropped here, so the helpers that take the vector use its pointers without a
// test.
std::vector<MHtmlControl*> FormFields(const MHtmlForm& form)
{
    std::vector<MHtmlControl*> fields;
    for (int i = 0; i < form.GetFieldCount(); i++)
        if (MHtmlControl* field = form.GetFieldAt(i))
            fields.push_back(field);
    return fields;
}

std::vector<MHtmlControl*> PageFields(MQZPage& page)
{
    std::vector<MHtmlControl*> fields;
    int index = -1;
    while (MHtmlControl* field = page.NextFieldOfType(index, -1, true))
        fields.push_back(field);
    return fields;
}

// The one password field, or null when there is none or more than one.
MHtmlControl* OnlyPassword(const std::vector<MHtmlControl*>& fields)
{
    MHtmlControl* found = nullptr;
    for (MHtmlControl* field : fields)
        if (field->GetType() == MHtmlControl::kPassword)
        {
            if (found)
                return nullptr;
            found = field;
        }
    return found;
}

// The digest of the address without its query followed by every field's name.
CString KeyOf(const CString& address, const std::vector<MHtmlControl*>& fields)
{
    CString text;
    StripUrlQuery(address, text);
    for (const MHtmlControl* field : fields)
        text += field->GetName();
    CString key;
    NameDigestKey(text, key);
    return key;
}

// "scheme://host" of the page showing a form; empty when it has no host.
CString OriginOf(const CString& pageUrl)
{
    const MURL url(pageUrl);
    return url.GetHost().IsEmpty() ? CString() : url.GetScheme() + u"://" + url.GetHost();
}

bool IsLoginField(const MHtmlControl& field)
{
    return field.GetType() == MHtmlControl::kText || field.GetType() == MHtmlControl::kPassword;
}

// The page test: not an "https:" page, one named password input, and, with parameters, one of them a
// variable reference ("$(name)") to it.
bool PageQualifies(MQZPage& page, const std::vector<MHtmlControl*>& fields, const NameValueList* params)
{
    if (page.GetRequest().GetSourceUrl().Find(u"https:") >= 0)
        return false;
    const MHtmlControl* password = OnlyPassword(fields);
    if (!password || password->GetName().IsEmpty())
        return false;
    if (!params)
        return true;
    for (int i = 0; i < params->GetCount(); i++)
    {
        CString value = params->ValueAt(i);
        // A parameter "$(pass)" is trimmed to "pass" and matches a password input of that name;
        // one without the leading "$" is literal text and refers to no field.
        if (!StartsWith(value, u"$"))
            continue;
        value.Trim(u"$()");
        if (value == password->GetName())
            return true;
    }
    return false;
}

std::unique_ptr<MAutoFormItem> CaptureItem(const CString& key, const std::vector<MHtmlControl*>& fields)
{
    auto item = std::make_unique<MAutoFormItem>();
    item->key = key;
    // Fields of other types are not stored, although their names went into the key.
    for (const MHtmlControl* field : fields)
        if (IsLoginField(*field))
            item->fields.Add(field->GetName(), field->GetValue());
    return item;
}

bool AskYes(const WCHAR* question)
{
    return CenteredMessageBox(question, nullptr, kMessageBoxYesNo) == kMessageBoxAnswerYes;
}

} // namespace

MAutoFormManUnit::MAutoFormManUnit()
{
    // The list is loaded before the unit is published, so a loading thread that finds the service
    // does not meet a list still empty.
    Load();
    ServiceSlot<MAutoFormMan>::Set(this);
}

MAutoFormManUnit::~MAutoFormManUnit()
{
    ServiceSlot<MAutoFormMan>::Set(nullptr);
}

void MAutoFormManUnit::CaptureForm(MHtmlForm* form, const CString& pageUrl)
{
    const CString origin = OriginOf(pageUrl);
    if (!form || origin.IsEmpty())
        return;
    const std::vector<MHtmlControl*> fields = FormFields(*form);
    // The key is made of the origin and the form's action, not the page's path, so one form shown
    // on two pages of a site shares one item. FillForm must build its key in the same way.
    if (OnlyPassword(fields))
        Add(CaptureItem(KeyOf(origin + form->GetAction(), fields), fields));
}

void MAutoFormManUnit::FillForm(MHtmlForm* form, const CString& pageUrl)
{
    const CString origin = OriginOf(pageUrl);
    if (!form || origin.IsEmpty())
        return;
    const std::vector<MHtmlControl*> fields = FormFields(*form);
    const MHtmlControl* password = OnlyPassword(fields);
    if (password && password->GetValue().IsEmpty())
        FillFields(fields, KeyOf(origin + form->GetAction(), fields));
}

void MAutoFormManUnit::FillPage(MQZPage* page)
{
    if (!page)
        return;
    const std::vector<MHtmlControl*> fields = PageFields(*page);
    // Nothing has been submitted at fill time, so there are no parameters to check and null skips
    // that test.
    if (PageQualifies(*page, fields, nullptr))
        FillFields(fields, KeyOf(page->GetRequest().GetSourceUrl(), fields));
}

void MAutoFormManUnit::CapturePage(MQZPage* page, const NameValueList& params)
{
    if (!page)
        return;
    const std::vector<MHtmlControl*> fields = PageFields(*page);
    if (PageQualifies(*page, fields, &params))
        Add(CaptureItem(KeyOf(page->GetRequest().GetSourceUrl(), fields), fields));
}

// Setting 1 saves a new login silently and asks before replacing a changed one; setting 0 asks in
// both cases. Another value, such as the 2 that Add passes when there are no settings, discards
// whatever is not already stored unchanged.
MAutoFormManUnit::Decision MAutoFormManUnit::AskSave(int setting, bool exists, bool same)
{
    // Comes before the setting is looked at: an unchanged login needs no question, and saving it
    // again moves it to the newest end of the list.
    if (same)
        return Decision::Save;
    if (setting == 1 && !exists)
        return Decision::Save;
    if ((setting == 0 || setting == 1) && exists)
        return AskYes(u"Заменить данные входа?") ? Decision::Replace : Decision::KeepOld;
    if (setting == 0)
        return AskYes(u"Созранить данные входа?") ? Decision::Save : Decision::Discard;
    return Decision::Discard;
}

void MAutoFormManUnit::Add(std::unique_ptr<MAutoFormItem> item)
{
    bool exists = false;
    bool same = false;
    {
        // Only the two flags leave this block. The lock is released before AskSave can show a box,
        // so loading threads are not held up while the user decides.
        MLockGuard guard(&m_lock);
        const int index = IndexOf(item->key);
        exists = index >= 0;
        same = exists && m_items[static_cast<size_t>(index)]->fields.Equals(item->fields);
    }
    UserSettings* settings = UserSettings::GetInstance();
    const Decision decision = AskSave(settings ? settings->passwordMode : 2, exists, same);
    if (decision == Decision::KeepOld || decision == Decision::Discard)
        return;
    MLockGuard guard(&m_lock);
    // Looked up again because the list may have changed while the question was open; the earlier
    // index could now point at another item.
    if (const int index = IndexOf(item->key); index >= 0)
        m_items.erase(m_items.begin() + index);
    // With 21 items the oldest goes and the push makes 21 again. If the erase above already took
    // one of the 21, 20 remain and no other item is lost.
    if (m_items.size() > static_cast<size_t>(kMaxItems - 1))
        m_items.erase(m_items.begin());
    m_items.push_back(std::move(item));
    Save();
}

bool MAutoFormManUnit::FindByKey(const CString& key, MAutoFormItem& out)
{
    MLockGuard guard(&m_lock);
    const int index = IndexOf(key);
    if (index < 0)
        return false;
    // A copy rather than a pointer, since another thread's Add may erase the item as soon as the
    // lock is released.
    out = *m_items[static_cast<size_t>(index)];
    return true;
}

void MAutoFormManUnit::ClearAll()
{
    MLockGuard guard(&m_lock);
    m_items.clear();
    Save();
}

bool MAutoFormManUnit::Save()
{
    // Add and ClearAll call this with m_lock already held, so the lock has to be re-entrant on one
    // thread.
    MLockGuard guard(&m_lock);
    zentlib::MBytesWriter writer;
    // The whole record is built in memory before the store is touched, which keeps the stored one
    // intact when an item fails.
    for (const auto& item : m_items)
        if (!item->Write(writer))
            return false;
    return MDataBase::GetInstance()->WriteBuffer(kFormsKey, writer);
}

void MAutoFormManUnit::Load()
{
    MLockGuard guard(&m_lock);
    m_items.clear();
    std::vector<unsigned char> bytes;
    if (!MDataBase::GetInstance()->ReadWhole(kFormsKey, bytes))
        return;
    zentlib::MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
    // The result is ignored on purpose of keeping what was read: items before a damaged one stay
    // in the list.
    ReadItems(reader, m_items);
}

bool MAutoFormManUnit::ReadItems(zentlib::MBytesReader& reader,
                                 std::vector<std::unique_ptr<MAutoFormItem>>& items)
{
    // The record has no item count; the loop ends when the bytes are used up, or with success at
    // an empty key.
    while (reader.GetPosition() < reader.GetSize())
    {
        auto item = std::make_unique<MAutoFormItem>();
        if (!item->Read(reader))
            return false;
        if (item->key.IsEmpty())
            return true;
        items.push_back(std::move(item));
    }
    return true;
}

int MAutoFormManUnit::GetCount()
{
    MLockGuard guard(&m_lock);
    return static_cast<int>(m_items.size());
}

// The first match is enough, because Add removes the old item of a key before it appends the new
// one.
int MAutoFormManUnit::IndexOf(const CString& key) const
{
    for (size_t i = 0; i < m_items.size(); i++)
        if (m_items[i]->key == key)
            return static_cast<int>(i);
    return -1;
}

void MAutoFormManUnit::FillFields(const std::vector<MHtmlControl*>& fields, const CString& key)
{
    MAutoFormItem saved;
    if (!FindByKey(key, saved))
        return;
    for (MHtmlControl* field : fields)
    {
        if (!IsLoginField(*field))
            continue;
        const CString* value = saved.fields.Find(field->GetName());
        // A value still sealed is skipped, or its encrypted text would be put into the page.
        if (value && !MAutoFormItem::IsSealed(*value))
            field->SetValue(*value);
        // Text fields after the password are stored with the item but not filled.
        if (field->GetType() == MHtmlControl::kPassword)
            return;
    }
}
