/*
 * Works out a field's value from a list of options instead of the stored m_value. GetSelectedIndex
 * is the common path: the value, the option's command text and the single-choice label all start
 * from it, and OptionAt turns a bad index into null and so into an empty text. Selection is kept
 * in the options themselves, which is why reset and store are overridden to walk them.
 */
#include "render/page/MHtmlSelect.h"

#include "render/page/MControl.h"

#include <algorithm>

MHtmlSelect::MHtmlSelect(const CString& name, const CString& idString, bool multiple)
    : MHtmlControl(name, CString(), idString, true), m_multiple(multiple)
{
    // The base constructor for markup fields leaves the type at text, so it is set here.
    m_type = kSelect;
}

MHtmlSelect::MHtmlSelect(const CString& name, int numericId, bool multiple)
    : MHtmlControl(name, CString(), numericId, kSelect, true), m_multiple(multiple)
{
}

CString MHtmlSelect::GetValue() const
{
    return GetOptionValue(GetSelectedIndex());
}

void MHtmlSelect::ResetToDefault()
{
    for (auto& option : m_options)
        option->Reset();
}

void MHtmlSelect::StoreAsDefault()
{
    for (auto& option : m_options)
        option->Store();
}

void MHtmlSelect::AddOption(const CString& text, const CString& value, const CString& actionUrl,
                            bool selected)
{
    // An option without a value submits its label: text "Red" with an empty value is stored as
    // "Red" for both.
    auto option = std::make_unique<MHtmlOption>(text, value.IsEmpty() ? text : value, selected);
    option->actionUrl = actionUrl;
    m_options.push_back(std::move(option));
}

void MHtmlSelect::AddOptionCopy(const MHtmlOption& option)
{
    m_options.push_back(std::make_unique<MHtmlOption>(option));
}

int MHtmlSelect::GetSelectedIndex() const
{
    for (int i = 0; i < GetOptionCount(); i++)
        if (m_options[static_cast<size_t>(i)]->selected)
            return i;
    // A single-choice list with nothing marked counts as showing its first option. A multiple one
    // reports -1, as does an empty list.
    return m_multiple || m_options.empty() ? -1 : 0;
}

void MHtmlSelect::SelectOption(int index)
{
    // -1 clears the selection even in a single-choice list; other indexes out of range change
    // nothing.
    if (index == -1)
    {
        for (auto& option : m_options)
            option->SetSelected(false);
        return;
    }
    if (index < 0 || index >= GetOptionCount())
        return;
    if (!m_multiple)
        for (auto& option : m_options)
            option->SetSelected(false);
    m_options[static_cast<size_t>(index)]->SetSelected(true);
}

void MHtmlSelect::SetSelection(const BYTE* flags, int count)
{
    if (!flags)
        return;
    // Only options covered by both the flags and the list are touched: two flags for four options
    // leave the last two as they were.
    const int n = std::min(count, GetOptionCount());
    bool anySelected = false;
    for (int i = 0; i < n; i++)
        anySelected = anySelected || flags[i] == 1;
    // A single-choice list ignores flags that select nothing, so its present choice survives.
    if (!m_multiple && !anySelected)
        return;
    for (int i = 0; i < n; i++)
        m_options[static_cast<size_t>(i)]->SetSelected(flags[i] == 1);
}

const MHtmlOption* MHtmlSelect::OptionAt(int index) const
{
    return index >= 0 && index < GetOptionCount() ? m_options[static_cast<size_t>(index)].get() : nullptr;
}

CString MHtmlSelect::GetOptionValue(int index) const
{
    const MHtmlOption* option = OptionAt(index);
    return option ? option->value : CString();
}

CString MHtmlSelect::JoinSelectedValues() const
{
    CString joined;
    for (int index = 0; index < GetOptionCount(); ++index)
    {
        // Tests the marks themselves, so the fallback to the first option in GetSelectedIndex does
        // not apply here.
        if (!IsOptionSelected(index))
            continue;
        if (!joined.IsEmpty())
            joined += u";";
        const CString value = GetOptionValue(index);
        // An option with an empty value is named by its index: "a" at 0 and an empty value at 2
        // give "a;2". No entry is empty, so testing the joined text is enough to place the
        // separators.
        if (value.IsEmpty())
            joined.AppendFormat(u"%d", index);
        else
            joined += value;
    }
    return joined;
}

CString MHtmlSelect::GetOptionText(int index) const
{
    const MHtmlOption* option = OptionAt(index);
    return option ? option->text : CString();
}

bool MHtmlSelect::IsOptionSelected(int index) const
{
    const MHtmlOption* option = OptionAt(index);
    return option && option->selected;
}

bool MHtmlSelect::HasChangedOption() const
{
    for (const auto& option : m_options)
        if (option->IsChanged())
            return true;
    return false;
}

CString MHtmlSelect::GetSelectedOptionUrl() const
{
    const MHtmlOption* option = OptionAt(GetSelectedIndex());
    return option ? option->actionUrl : CString();
}

CString MHtmlSelect::GetDisplayText() const
{
    if (m_options.empty())
        return CString();
    // A multiple list shows the first selected label only, or the fixed text when none is
    // selected.
    if (m_multiple)
    {
        for (const auto& option : m_options)
            if (option->selected)
                return option->text;
        return u"(Многооконный)";
    }
    return GetOptionText(GetSelectedIndex());
}

int MHtmlSelect::ApplySelection()
{
    // The field's client action takes precedence, and the option's own command text is then not
    // used. The result is 1 when something was run and 0 when there was nothing to run.
    if (HasClientAction())
    {
        RunClientAction();
        return 1;
    }
    const CString url = GetSelectedOptionUrl();
    if (url.IsEmpty())
        return 0;
    // A field not yet taken by a control has no owner, so its text goes out as a plain command.
    if (GetOwner())
        GetOwner()->OpenControlUrl(url);
    else
        SendControlCommand(url);
    return 1;
}
