#include "render/typeset/MTypeSet.h"

#include "render/page/MControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MHtmlForm.h"

void MTypeSet::BeginForm(const CString& action, bool post, const CString& encodingType,
                         const CString& charset)
{
    m_currentForm = new MHtmlForm(action, post, encodingType, charset, false, m_paidPage);
    AddResource(m_currentForm);
}

void MTypeSet::EndForm()
{
    if (!m_openLink)
        m_currentForm = nullptr;
}

void MTypeSet::AddControl(MControl* control)
{
    if (!control)
        return;
    m_currentField = control->GetField();
    if (m_currentForm)
    {
        control->SetForm(m_currentForm);
        m_currentForm->AddField(m_currentField);
    }
    auto* region = new MControlRegion();
    region->SetControl(control);
    region->SetMayWrap(!m_wrapSuppressed);
    region->SetRightInset(m_rightInset);
    AddRegion(region, control);
}
