/*
 * Opens and closes forms and puts controls on the page. The page owns both; the typesetter and the
 * regions keep plain pointers. A control joins the form that is open when it is added, and none
 * otherwise.
 */
#include "render/typeset/MTypeSet.h"

#include "render/page/MControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MHtmlForm.h"

void MTypeSet::BeginForm(const CString& action, bool post, const CString& encodingType,
                         const CString& charset)
{
    auto form = std::make_unique<MHtmlForm>(action, post, encodingType, charset, false, m_paidPage);
    m_currentForm = form.get();
    AddResource(std::move(form));
}

void MTypeSet::EndForm()
{
    if (!m_openLink)
        m_currentForm = nullptr;
}

void MTypeSet::AddControl(std::unique_ptr<MControl> control)
{
    if (!control)
        return;
    // BeginTextArea reads this right after the call to learn where its text goes.
    m_currentField = control->GetField();
    if (m_currentForm)
    {
        control->SetForm(m_currentForm);
        m_currentForm->AddField(m_currentField);
    }
    auto region = std::make_unique<MControlRegion>();
    region->SetControl(control.get());
    region->SetMayWrap(!m_wrapSuppressed);
    region->SetRightInset(m_rightInset);
    AddRegion(std::move(region), std::move(control));
}
