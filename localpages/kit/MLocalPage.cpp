#include "localpages/kit/MLocalPage.h"

#include "contracts/IUINotify.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

zentlib::RefPtr<MQZPage> MLocalPage::CreatePage(std::unique_ptr<MLocalPage> action, const CString& text,
                                                IUINotify* notify)
{
    MLocalPage& page = *action;
    page.m_notify = notify;
    page.m_session.ParseUrl(text);
    auto document = zentlib::MakeRef<MQZPage>();
    // NOTE: the document's address is its page text, so the page counts as internal (never in the browsing
    // history) whatever the page itself marks.
    document->GetRequest().url = text;
    page.SetPage(document.Get());
    document->SetScriptAction(std::move(action));
    page.OnBeforeCreate();
    page.Typeset();
    return document;
}

void MLocalPage::Rebuild()
{
    GetPage()->Reset();
    ReleaseChildren();
    Typeset();
}

void MLocalPage::Typeset()
{
    {
        const std::unique_ptr<MTypeSet> typesetter = MTypeSet::Create(GetPage());
        OnBeforeBuild();
        BuildPage(typesetter.get());
    }
    GetPage()->UpdateContentSize(1);
}

LRESULT MLocalPage::ExecuteUrl(const CString& text)
{
    return m_notify ? m_notify->ExecuteUrl(text) : -1;
}
