#pragma once

#include "contracts/ChoiceListRequest.h"

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CListCtrl.h"

#include <vector>

// The choice list: the request's option texts as rows with check boxes, checked as the request's flags say.
// Enter toggles the check of the selected row (and keeps the dialog open); OK (the "Ok" soft key) gives one
// flag per row, 1 checked and 0 not; "Конец" cancels and gives nothing.
class CSelectListDlg : public CDialog
{
public:
    // The request must outlive the dialog.
    CSelectListDlg(const ChoiceListRequest& request, CWnd* parent);

    // A copy of the flags, one per row in row order; empty unless OK ended the dialog.
    void GetResults(std::vector<BYTE>& out) const { out = m_results; }

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();

    const ChoiceListRequest& m_request;
    CListCtrl m_list;
    std::vector<BYTE> m_results;
};
