/*
 * Builds the start page by running page modules one after another. One record carries the
 * typesetter and the notify object to each module, so they all work on the same layout, and the
 * order of the calls is the order on the page.
 */
#include "localpages/page/MQZ6BaseHomePage.h"

#include "contracts/MPageRequest.h"
#include "pageload/serverpage/PageDirectives.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

void MQZ6BaseHomePage::BuildPage(MTypeSet* typesetter)
{
    MQZPage* page = GetPage();
    page->SetSiteBarName(u"homepage");
    typesetter->SetTitle(u"TOVIX");
    page->GetRequest().flags[MPageRequest::kFlagExpiry] = 1;
    const PageDirectiveRecord record{typesetter, GetNotify()};
    typesetter->AddVerticalSpace(4);
    ShowPageModule(record, u"logo_pic");
    typesetter->AddVerticalSpace(5);
    ShowPageModule(record, u"search_box");
    typesetter->AddLineBreak();
    typesetter->AddVerticalSpace(4);
    ShowPageModule(record, u"url_box");
    typesetter->AddLineBreak();
    typesetter->BeginDiv(u"История", 1, CString());
    AddHistoryModule(record);
    typesetter->EndDiv(CString());
}
