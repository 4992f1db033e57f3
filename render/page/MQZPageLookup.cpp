/*
 * Finds regions, controls, fields, forms and anchors of a page, and reads or changes what it
 * finds. Two lists are searched: m_regions, where a region leads to its control, and m_resources,
 * where a resource may lead to a field. The stepping methods walk a list with an index the caller
 * holds, and most field lookups are loops over NextFieldOfType starting from -1. The getters and
 * setters build on those lookups and answer false when nothing matches. Methods call one another
 * while holding m_lock, so the lock must let the thread that owns it take it again.
 */
#include "render/page/MQZPage.h"

#include "render/page/MControl.h"
#include "render/page/MDivRegion.h"
#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlForm.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MInsideLinkRegion.h"
#include "render/page/MLinkControl.h"
#include "render/page/MRegion.h"

#include "base/text/CharClasses.h"
#include "base/stream/NameValue.h"
#include "base/url/UrlUtil.h"

namespace
{

// Steps index through a list of `count` items until `match` accepts one; null at the ends.
template <class Item, class Match> Item* StepTo(int& index, int count, bool forward, Match match)
{
    // The index moves before the first test, so a caller starts at -1 to go forward or at `count`
    // to go backward, and hands the index back unchanged to continue. With 3 items, a forward walk
    // from -1 that matches nothing tries 0, 1 and 2 and leaves the index at 3.
    const int step = forward ? 1 : -1;
    for (index += step; index >= 0 && index < count; index += step)
        if (Item* item = match(index))
            return item;
    return nullptr;
}

} // namespace

MRegion* MQZPage::NextRegionOfKind(int& index, int kind, bool forward)
{
    MLockGuard guard(&m_lock);
    return StepTo<MRegion>(index, static_cast<int>(m_regions.size()), forward,
                           [&](int i)
                           {
                               MRegion* region = m_regions[static_cast<size_t>(i)];
                               return kind == -1 || region->GetKind() == kind ? region : nullptr;
                           });
}

// The index counts regions, not controls, so a control made of several regions is returned once
// for each of them that is neither disabled nor hidden.
MControl* MQZPage::NextControlOfKind(int& index, int kind, bool forward)
{
    MLockGuard guard(&m_lock);
    return StepTo<MControl>(index, static_cast<int>(m_regions.size()), forward,
                            [&](int i)
                            {
                                MControl* control = m_regions[static_cast<size_t>(i)]->GetActiveControl();
                                return control && (kind == -1 || control->GetKind() == kind) ? control
                                                                                             : nullptr;
                            });
}

// The index is a position in m_resources, not a field number. With fields at positions 2 and 5,
// successive forward calls from -1 leave it at 2 and then at 5.
MHtmlControl* MQZPage::NextFieldOfType(int& index, int type, bool forward)
{
    MLockGuard guard(&m_lock);
    return StepTo<MHtmlControl>(index, static_cast<int>(m_resources.size()), forward,
                                [&](int i)
                                {
                                    MHtmlControl* field = m_resources[static_cast<size_t>(i)]->GetField();
                                    return field && (type == -1 || field->GetType() == type) ? field
                                                                                             : nullptr;
                                });
}

MResource* MQZPage::NextResourceOfType(int& index, int type, bool forward)
{
    MLockGuard guard(&m_lock);
    return StepTo<MResource>(index, static_cast<int>(m_resources.size()), forward,
                             [&](int i)
                             {
                                 MResource* resource = m_resources[static_cast<size_t>(i)].get();
                                 return type == -1 || resource->GetType() == type ? resource : nullptr;
                             });
}

int MQZPage::FindControlIndexByName(const CString& name)
{
    MLockGuard guard(&m_lock);
    for (size_t i = 0; i < m_regions.size(); i++)
    {
        const MControl* control = m_regions[i]->GetActiveControl();
        if (control && control->GetName() == name)
            return static_cast<int>(i);
    }
    return -1;
}

MControl* MQZPage::FindControlByName(const CString& name)
{
    MLockGuard guard(&m_lock);
    const int index = FindControlIndexByName(name);
    return index < 0 ? nullptr : m_regions[static_cast<size_t>(index)]->GetActiveControl();
}

// Compares pointers without following `control`, so it can answer for a control that may no longer
// exist. Disabled and hidden regions count too, because GetControl is used and not
// GetActiveControl.
bool MQZPage::HasControl(const MControl* control)
{
    MLockGuard guard(&m_lock);
    for (const MRegion* region : m_regions)
        if (region->GetControl() == control)
            return true;
    return false;
}

MControl* MQZPage::FindControlById(int id)
{
    return static_cast<MControl*>(FindResourceById(id, 5));
}

MResource* MQZPage::FindResourceById(int id, int type)
{
    MLockGuard guard(&m_lock);
    // Searched from the back, so among resources with the same type and id the last in the list
    // wins; FindResourceByName takes the first.
    for (auto it = m_resources.rbegin(); it != m_resources.rend(); ++it)
        if ((*it)->GetType() == type && (*it)->GetId() == id)
            return it->get();
    return nullptr;
}

MResource* MQZPage::FindResourceByName(const CString& name)
{
    MLockGuard guard(&m_lock);
    CString handle;
    for (const auto& resource : m_resources)
    {
        resource->GetHandleName(handle);
        if (handle == name)
            return resource.get();
    }
    return nullptr;
}

MHtmlForm* MQZPage::FindFormByName(const CString& name)
{
    MResource* resource = FindResourceByName(name);
    return resource && resource->GetType() == 2 ? static_cast<MHtmlForm*>(resource) : nullptr;
}

MHtmlControl* MQZPage::FindFieldById(const CString& id)
{
    int index = -1;
    while (MHtmlControl* field = NextFieldOfType(index, -1, true))
        if (field->GetIdString() == id)
            return field;
    return nullptr;
}

// With needValue, a field whose value is empty is passed over and a later one of the same name can
// be returned. A null `exclude` rules out no field.
MHtmlControl* MQZPage::FindFieldByName(const CString& name, bool needValue, const MHtmlControl* exclude)
{
    int index = -1;
    while (MHtmlControl* field = NextFieldOfType(index, -1, true))
        if (field != exclude && field->GetName() == name && (!needValue || !field->GetValue().IsEmpty()))
            return field;
    return nullptr;
}

// There is no early return: the walk runs to the end of the list, so the last field with that
// number wins, where the lookups by id, name and handle stop at the first.
MHtmlControl* MQZPage::FindFieldByNumber(int number, int type)
{
    MHtmlControl* found = nullptr;
    int index = -1;
    while (MHtmlControl* field = NextFieldOfType(index, type, true))
        if (field->GetNumericId() == number)
            found = field;
    return found;
}

MHtmlControl* MQZPage::FindFieldByHandle(const CString& handle)
{
    CString text;
    int index = -1;
    while (MHtmlControl* field = NextFieldOfType(index, -1, true))
    {
        field->GetHandleString(text);
        if (text == handle)
            return field;
    }
    return nullptr;
}

MHtmlForm* MQZPage::FindFormByFieldHandle(const CString& handle)
{
    const MHtmlControl* field = FindFieldByHandle(handle);
    if (!field)
        return nullptr;
    int index = -1;
    while (MResource* resource = NextResourceOfType(index, 2, true))
        if (static_cast<MHtmlForm*>(resource)->HasField(field))
            return static_cast<MHtmlForm*>(resource);
    return nullptr;
}

MHtmlSelect* MQZPage::FindSelectById(const CString& id)
{
    MHtmlControl* field = FindFieldById(id);
    return field && field->GetType() == MHtmlControl::kSelect ? static_cast<MHtmlSelect*>(field) : nullptr;
}

// False means there is no such field, and `out` then keeps its old value; a field with an empty
// value still gives true.
bool MQZPage::GetFieldValueById(const CString& id, CString& out)
{
    const MHtmlControl* field = FindFieldById(id);
    if (field)
        out = field->GetValue();
    return field != nullptr;
}

bool MQZPage::GetFieldValueByName(const CString& name, CString& out)
{
    const MHtmlControl* field = FindFieldByName(name, false, nullptr);
    if (field)
        out = field->GetValue();
    return field != nullptr;
}

bool MQZPage::GetFieldIntById(const CString& id, int& out)
{
    CString value;
    if (!GetFieldValueById(id, value))
        return false;
    out = ParseDecimal(value);
    return true;
}

bool MQZPage::SetFieldValueById(const CString& id, const CString& value)
{
    MHtmlControl* field = FindFieldById(id);
    if (!field)
        return false;
    field->SetValue(value);
    m_revision++;
    return true;
}

bool MQZPage::GetCheckedById(const CString& id, bool& out)
{
    const MHtmlControl* field = FindFieldById(id);
    if (field)
        out = field->IsChecked();
    return field != nullptr;
}

bool MQZPage::GetSelectIndexById(const CString& id, int& out)
{
    const MHtmlSelect* select = FindSelectById(id);
    if (select)
        out = select->GetSelectedIndex();
    return select != nullptr;
}

bool MQZPage::GetSelectIndexShortById(const CString& id, short& out)
{
    int index = 0;
    if (!GetSelectIndexById(id, index))
        return false;
    out = static_cast<short>(index);
    return true;
}

// The first field of that name picks the rule. If it is a radio button, the value comes from the
// checked radio button of that name, and with none checked the answer is false and `out` is
// untouched. Otherwise the first field's own value is the answer.
bool MQZPage::GetSubmitValueByName(const CString& name, CString& out)
{
    const MHtmlControl* first = FindFieldByName(name, false, nullptr);
    if (!first)
        return false;
    if (first->GetType() != MHtmlControl::kRadio)
    {
        out = first->GetValue();
        return true;
    }
    int index = -1;
    while (const MHtmlControl* field = NextFieldOfType(index, MHtmlControl::kRadio, true))
        if (field->GetName() == name && field->IsChecked())
        {
            out = field->GetValue();
            return true;
        }
    return false;
}

void MQZPage::CollectFieldValues(NameValueList& list)
{
    MLockGuard guard(&m_lock);
    CString key;
    int index = -1;
    while (MHtmlControl* field = NextFieldOfType(index, -1, true))
    {
        const int type = field->GetType();
        if (type < 0 || !field->GetKey(key))
            continue;
        if (type == MHtmlControl::kSelect)
        {
            const auto* select = static_cast<const MHtmlSelect*>(field);
            if (!select->HasChangedOption())
                continue;
            CString indices;
            // Lists the positions of the selected options, each followed by a comma: options 0 and
            // 2 give "0,2,". With none selected, an empty string is still added.
            for (int option = 0; option < select->GetOptionCount(); option++)
                if (select->IsOptionSelected(option))
                    indices.AppendFormat(u"%d,", option);
            list.Add(key, indices);
            continue;
        }
        if (!field->IsChanged())
            continue;
        // A changed check box or radio button adds the word "check" whether it is now on or off,
        // so the entry marks a change and not a state. Types named in neither test add nothing.
        if (type == MHtmlControl::kText || type == MHtmlControl::kPassword || type == MHtmlControl::kHidden ||
            type == MHtmlControl::kButton)
            list.Add(key, field->GetValue());
        else if (type == MHtmlControl::kCheckBox || type == MHtmlControl::kRadio)
            list.Add(key, u"check");
    }
    // The second walk also covers fields the first one skipped, such as those without a key. It
    // comes last because the changes have to be read before the current state becomes the default.
    index = -1;
    while (MHtmlControl* field = NextFieldOfType(index, -1, true))
        field->StoreAsDefault();
}

void MQZPage::SetLinkStateByUrl(const CString& url, int state)
{
    // Indexed by `state`: 1 gives 3, 2 gives 2 and 3 gives 0. The range test below keeps slot 0
    // unused and the index inside the array.
    static const int kShownState[] = {-1, 3, 2, 0};
    if (state < 1 || state > 3)
        return;
    MLockGuard guard(&m_lock);
    bool changed = false;
    for (const MRegion* region : m_regions)
    {
        MControl* control = region->GetActiveControl();
        if (region->GetKind() != MRegion::kText || !control || control->GetKind() != MControl::kLink)
            continue;
        auto* link = static_cast<MLinkControl*>(control);
        // A link spread over several regions comes up once per region; after the first, its state
        // already matches and it is skipped.
        if (link->GetUrl() == url && link->GetState() != kShownState[state])
        {
            link->SetState(kShownState[state]);
            changed = true;
        }
    }
    if (changed)
        m_revision++;
}

MDivRegion* MQZPage::FindDivMarker(const CString& id)
{
    MLockGuard guard(&m_lock);
    for (MRegion* region : m_regions)
        if (region->GetKind() == MRegion::kDivMarker && static_cast<MDivRegion*>(region)->GetId() == id)
            return static_cast<MDivRegion*>(region);
    return nullptr;
}

bool MQZPage::ShowDivBlock(const CString& id, bool show)
{
    // The loading thread may lay the page out meanwhile: the block's state changes under the page's lock.
    MLockGuard guard(&m_lock);
    MDivRegion* marker = FindDivMarker(id);
    if (!marker)
        return false;
    marker->SetCollapsed(!show);
    Relayout();
    return true;
}

bool MQZPage::ToggleDivBlock(const CString& id)
{
    MLockGuard guard(&m_lock);
    MDivRegion* marker = FindDivMarker(id);
    // A collapsed block passes true for `show` and opens; an open one passes false and collapses.
    // The lock taken above spans both the reading of the state and its change.
    return marker && ShowDivBlock(id, marker->IsCollapsed());
}

bool MQZPage::GoToAnchor(const CString& url, const CString& name)
{
    CString anchor = name;
    if (anchor.IsEmpty())
    {
        CString page;
        if (!GetUrlFragment(url, anchor))
            return false;
        StripUrlFragment(url, page);
        CString own;
        StripUrlFragment(m_request.GetSourceUrl(), own);
        // An empty page part, as in "#notes", means this page. Otherwise the page part has to
        // equal the page's own address without its fragment.
        if (!page.IsEmpty() && page != own)
            return false;
    }
    MLockGuard guard(&m_lock);
    for (const MRegion* region : m_regions)
        if (region->GetKind() == MRegion::kAnchor &&
            static_cast<const MInsideLinkRegion*>(region)->GetName() == anchor)
        {
            m_scrollY = region->GetY();
            return true;
        }
    return false;
}
