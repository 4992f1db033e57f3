#pragma once

// The saved login forms under "AUF", oldest first, at most 21. A unit of the runtime hub, published as the
// process's MAutoFormMan while it exists. Capture runs on the UI thread (its questions too); fill-in on the
// loading threads: one lock guards the list and its store write, and no question is asked under it.
//
// NOTE: a form's key holds the scheme and host of the page that shows it besides its action and field names,
// so a login is filled only on the site that saved it; a form on a page without a site keeps and fills
// nothing.

#include "base/thread/MLock.h"
#include "contracts/MAutoFormMan.h"
#include "platform/mfc/CString.h"
#include "userdata/MAutoFormItem.h"

#include <memory>
#include <vector>

class MHtmlControl;
namespace zentlib
{
class MBytesReader;
} // namespace zentlib

class MAutoFormManUnit : public MAutoFormMan
{
public:
    static constexpr int kMaxItems = 21;

    // Loads the stored forms.
    MAutoFormManUnit();
    ~MAutoFormManUnit() override;
    MAutoFormManUnit(const MAutoFormManUnit&) = delete;
    MAutoFormManUnit& operator=(const MAutoFormManUnit&) = delete;

    // A form with exactly one password field shown on the page at pageUrl: kept as it is submitted, filled as
    // it is built (not when its password field holds a value already), up to its password field.
    void CaptureForm(MHtmlForm* form, const CString& pageUrl) override;
    void FillForm(MHtmlForm* form, const CString& pageUrl) override;

    void FillPage(MQZPage* page) override;
    void CapturePage(MQZPage* page, const NameValueList& params) override;

    // Takes the item: saved, replacing the one of its key, or dropped, as the password-saving setting and the
    // user's answer decide; the oldest goes past 21.
    void Add(std::unique_ptr<MAutoFormItem> item);
    // A copy of the item with the key; false when there is none.
    bool FindByKey(const CString& key, MAutoFormItem& out);
    void ClearAll() override;
    // Writes every item; false, with the stored record as it was, when a value cannot be sealed or the store
    // refuses.
    bool Save();
    // Replaces the list by the stored one: items up to the first damaged one or one with an empty key.
    void Load();
    // Appends the items of an "AUF" record up to the first damaged one or one with an empty key; false when
    // the record ends inside an item.
    static bool ReadItems(zentlib::MBytesReader& reader, std::vector<std::unique_ptr<MAutoFormItem>>& items);
    int GetCount();

    // What Add does with an item: as AskSave answers.
    enum class Decision
    {
        Save,
        Replace,
        KeepOld,
        Discard
    };
    // The decision for a capture, asking the user where the setting says so (no lock held).
    static Decision AskSave(int setting, bool exists, bool same);

private:
    // The index of the item with the key, or -1; under the lock.
    int IndexOf(const CString& key) const;
    // Fills the fields (text and password) from the saved item of the key, up to the first password field.
    void FillFields(const std::vector<MHtmlControl*>& fields, const CString& key);

    zentlib::MLock m_lock;
    std::vector<std::unique_ptr<MAutoFormItem>> m_items;
};
