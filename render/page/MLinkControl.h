#pragma once

#include "render/page/MControl.h"

// A link: an address or command text, and the state it is shown in (1 new, 2 visited once activated; 0 and 3
// set by MQZPage::SetLinkStateByUrl).
class MLinkControl : public MControl
{
public:
    // A link whose action is a command text set later, or its form's WML task.
    MLinkControl(BYTE formLink, BYTE target);
    explicit MLinkControl(const CString& url);
    MLinkControl(const CString& url, BYTE target);

    int GetId() const override { return m_id; }
    // 999 for an address beginning with "img:".
    int IsImageLink() const override;
    // "img" addresses do nothing. An address that is not an "ext:" text marks the link visited; a form link
    // (target or form-link flag, in a form) then sends the form's WML task instead. The address is opened.
    void Activate(IUINotify* notify) override;
    int GetKind() const override { return kLink; }
    // " -> "address"".
    void DumpDetails(CString& out) const override;

    const CString& GetUrl() const { return m_url; }
    void SetUrl(const CString& url) { m_url = url; }
    void SetId(int id) { m_id = id; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    BYTE GetTarget() const { return m_target; }
    BYTE GetFormLink() const { return m_formLink; }

private:
    BYTE m_target = 0;
    BYTE m_formLink = 0;
    int m_id = -1;
    CString m_url;
    int m_state = 1;
};
