#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

class MControl;
class NameValue;

// A form field: the name, ids and value a control submits. Owned by its control.
class MHtmlControl
{
public:
    // Field types.
    static constexpr int kText = 0;
    static constexpr int kPassword = 1;
    static constexpr int kCheckBox = 2;
    static constexpr int kRadio = 3;
    static constexpr int kSubmit = 4;
    static constexpr int kReset = 5;
    static constexpr int kFile = 6;
    static constexpr int kHidden = 7;
    static constexpr int kImageSubmit = 8;
    static constexpr int kButton = 9;
    static constexpr int kSelect = 10;

    // Flag bits.
    static constexpr DWORD kClientAction = 0x1; // a change or activation sends the client-action text
    static constexpr DWORD kDisabled = 0x8;

    // A markup field: no numeric id, type text, value and checked state as given and as defaults.
    MHtmlControl(const CString& name, const CString& value, const CString& idString, bool checked);
    // A server-page field: numbered, with an empty id string.
    MHtmlControl(const CString& name, const CString& value, int numericId, int type, bool checked);
    virtual ~MHtmlControl() = default;
    MHtmlControl(const MHtmlControl&) = delete;
    MHtmlControl& operator=(const MHtmlControl&) = delete;

    virtual bool IsChecked() const { return m_checked != 0; }
    virtual int GetType() const { return m_type; }
    virtual void SetType(int type) { m_type = type; }
    virtual CString GetValue() const { return m_value; }
    // Value and checked state back to their defaults.
    virtual void ResetToDefault();
    // The current value and checked state become the defaults.
    virtual void StoreAsDefault();

    const CString& GetName() const { return m_name; }
    const CString& GetIdString() const { return m_idString; }
    int GetNumericId() const { return m_numericId; }
    const CString& GetDefaultValue() const { return m_defaultValue; }
    void SetValue(const CString& value) { m_value = value; }
    void SetDefaultValue(const CString& value) { m_defaultValue = value; }
    void SetChecked(bool checked) { m_checked = checked ? 1 : 0; }
    DWORD GetFlags() const { return m_flags; }
    void AddFlags(DWORD bits) { m_flags |= bits; }
    bool HasClientAction() const { return (m_flags & kClientAction) != 0; }
    bool IsDisabled() const { return (m_flags & kDisabled) != 0; }

    // Activation bits: this button started the submission; the user edited the text.
    void MarkActivated() { m_activation |= 0x1; }
    void MarkEdited() { m_activation |= 0x2; }
    bool IsActivated() const { return (m_activation & 0x1) != 0; }
    bool IsEdited() const { return (m_activation & 0x2) != 0; }
    bool HasActivation() const { return m_activation != 0; }
    void ClearActivation() { m_activation = 0; }

    // The value differs from the default value, or the checked state from the default.
    bool IsChanged() const;
    // The handle that names the field in client-action texts: a number the page gave it.
    // NOTE: a number from the page's counter, not the field's address: looked up by its text, never cast
    // back.
    void GetHandleString(CString& out) const;
    int GetHandle() const { return m_handle; }
    void SetHandle(int handle) { m_handle = handle; }
    // The submission key: the numeric id when above 0, else the id string, else the name; false when all are
    // empty (the field is then never submitted).
    bool GetKey(CString& out) const;
    void CopyNameValue(NameValue& pair) const;

    // The control that owns the field (null until a control takes it).
    MControl* GetOwner() const { return m_owner; }
    void SetOwner(MControl* owner) { m_owner = owner; }
    // The client action: marks the field activated, sends "ext:script:clientaction:" and the handle, then
    // clears the activation.
    void RunClientAction();

protected:
    CString m_name;
    CString m_idString;
    int m_numericId = -1;
    CString m_defaultValue;
    CString m_value;
    DWORD m_flags = 0;
    DWORD m_activation = 0;
    BYTE m_defaultChecked = 0;
    BYTE m_checked = 0;
    int m_type = kText;

private:
    int m_handle = 0;
    MControl* m_owner = nullptr;
};
