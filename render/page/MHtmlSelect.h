#pragma once

#include "render/page/MHtmlControl.h"
#include "render/page/MHtmlOption.h"

#include <memory>
#include <vector>

// A select field and its options (owned). A single select with nothing selected stands for its first option.
class MHtmlSelect : public MHtmlControl
{
public:
    // A markup select: empty value, checked, type 10.
    MHtmlSelect(const CString& name, const CString& idString, bool multiple);
    // A server-page select, numbered.
    MHtmlSelect(const CString& name, int numericId, bool multiple);

    int GetType() const override { return kSelect; }
    // The value of the option at GetSelectedIndex; empty for -1.
    CString GetValue() const override;
    // Every option's selected flag back to, or stored as, its default.
    void ResetToDefault() override;
    void StoreAsDefault() override;

    // A new option; an empty value means the text.
    void AddOption(const CString& text, const CString& value, const CString& actionUrl, bool selected);
    void AddOptionCopy(const MHtmlOption& option);
    void ClearOptions() { m_options.clear(); }

    bool IsMultiple() const { return m_multiple != 0; }
    int GetOptionCount() const { return static_cast<int>(m_options.size()); }
    // The first selected option; with none: -1 for a multiple or empty select, else 0.
    int GetSelectedIndex() const;
    // -1 clears every option; an index in the list selects it (alone, for a single select); others do
    // nothing.
    void SelectOption(int index);
    // Every option's flag := flags[i] == 1; a single select ignores an array without any 1.
    void SetSelection(const BYTE* flags, int count);
    // Empty outside the list.
    CString GetOptionValue(int index) const;
    CString GetOptionText(int index) const;
    bool IsOptionSelected(int index) const;
    // The values of the chosen options joined by ";", an option without a value standing for its index.
    CString JoinSelectedValues() const;
    // Whether any option's selection differs from its default.
    bool HasChangedOption() const;
    // The action URL of the option at GetSelectedIndex; empty for -1.
    CString GetSelectedOptionUrl() const;
    // Empty without options; a multiple select shows its first selected option, or "(Многооконный)" when
    // none is; a single select the option at GetSelectedIndex.
    CString GetDisplayText() const;
    // After the user changed the selection: a field with client action sends its client-action text;
    // otherwise the selected option's action URL is opened (judged as a text of the page). Answers 1 when
    // something was sent, else 0.
    int ApplySelection();

private:
    const MHtmlOption* OptionAt(int index) const;

    std::vector<std::unique_ptr<MHtmlOption>> m_options;
    BYTE m_multiple = 0;
};
