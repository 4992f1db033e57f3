/*
 * Holds a field's value and checked state next to their defaults, and builds the texts that
 * identify it. Both constructors start current and default alike, so a new field counts as
 * unchanged until a setter alters one side.
 */
#include "render/page/MHtmlControl.h"

#include "render/page/MControl.h"

#include "base/stream/NameValue.h"

MHtmlControl::MHtmlControl(const CString& name, const CString& value, const CString& idString, bool checked)
    : m_name(name), m_idString(idString), m_defaultValue(value), m_value(value), m_defaultChecked(checked),
      m_checked(checked)
{
}

MHtmlControl::MHtmlControl(const CString& name, const CString& value, int numericId, int type, bool checked)
    : m_name(name), m_numericId(numericId), m_defaultValue(value), m_value(value), m_defaultChecked(checked),
      m_checked(checked), m_type(type)
{
}

void MHtmlControl::ResetToDefault()
{
    m_value = m_defaultValue;
    m_checked = m_defaultChecked;
}

void MHtmlControl::StoreAsDefault()
{
    m_defaultValue = m_value;
    m_defaultChecked = m_checked;
}

bool MHtmlControl::IsChanged() const
{
    return m_value != m_defaultValue || m_checked != m_defaultChecked;
}

void MHtmlControl::GetHandleString(CString& out) const
{
    out.Format(u"%d", m_handle);
}

bool MHtmlControl::GetKey(CString& out) const
{
    // Numeric id 12 gives "12" whatever the other names are; with the initial -1 and id string "q"
    // the key is "q".
    if (m_numericId > 0)
        out.Format(u"%d", m_numericId);
    else if (!m_idString.IsEmpty())
        out = m_idString;
    else if (!m_name.IsEmpty())
        out = m_name;
    else
        return false;
    return true;
}

void MHtmlControl::CopyNameValue(NameValue& pair) const
{
    pair.name = m_name;
    // GetValue is virtual, so a select supplies its chosen option's value here instead of m_value.
    pair.value = GetValue();
}

void MHtmlControl::RunClientAction()
{
    MarkActivated();
    CString handle;
    GetHandleString(handle);
    SendControlCommand(u"ext:script:clientaction:" + handle);
    // Clears the edited bit along with the activated one.
    ClearActivation();
}
