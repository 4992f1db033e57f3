/*
 * Keeps borrowed field pointers in the order they were added, so that radios can exclude each
 * other and all fields can be reset together. The fields must outlive the form's use of them.
 */
#include "render/page/MHtmlForm.h"

#include "render/page/MHtmlControl.h"

#include <algorithm>

MHtmlForm::MHtmlForm(const CString& action, bool post, const CString& encodingType, const CString& charset,
                     bool notAForm, bool paidPage)
    : m_paidPage(paidPage), m_post(post), m_notAForm(notAForm), m_action(action),
      m_encodingType(encodingType), m_charset(charset)
{
}

void MHtmlForm::AddField(MHtmlControl* field)
{
    if (field)
        m_fields.push_back(field);
}

bool MHtmlForm::HasField(const MHtmlControl* field) const
{
    return std::find(m_fields.begin(), m_fields.end(), field) != m_fields.end();
}

void MHtmlForm::CheckRadio(MHtmlControl* field)
{
    // The loop also unchecks the given field when it is in the form, so checking it has to come
    // last.
    for (MHtmlControl* other : m_fields)
        if (other->GetType() == MHtmlControl::kRadio && other->GetName() == field->GetName())
            other->SetChecked(false);
    field->SetChecked(true);
}

void MHtmlForm::ResetFields()
{
    for (MHtmlControl* field : m_fields)
        field->ResetToDefault();
}
