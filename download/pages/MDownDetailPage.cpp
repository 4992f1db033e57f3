/*
 * Builds a read-only page of label and value pairs for one download task and answers the texts
 * sent to it. The task is looked up by its key on each build and is not kept between builds. The
 * button and the menu item send the same cancel text, which DoUrl turns into the way back to the
 * manager, so the three must stay in step.
 */
#include "download/pages/MDownDetailPage.h"

#include "download/pages/BackToManager.h"
#include "download/pages/DownloadSizes.h"

#include "base/stream/FileUtil.h"
#include "contracts/IDownLoadCenter.h"
#include "contracts/IUINotify.h"
#include "contracts/MPageRequest.h"
#include "download/IDownTaskInfo.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"
#include "ui/bar/MButtonBarWin.h"

namespace
{

constexpr int kValueColour = 0x0000FF;
constexpr double kMegabyte = 1048576.0;

constexpr MBtnRow kButtons[] = {
    {u"", nullptr, -1, -1, MBtnSet::kTypeDisabled},
    {u"Назад", u"ext:script:cancel", -1, 0, MBtnSet::kTypeTextOnly},
    {nullptr, nullptr, -1, -1, 0},
};

void AddLabel(MTypeSet* typesetter, const WCHAR* label)
{
    typesetter->AddLinkText(label, CString(), false, 0);
}

void AddValue(MTypeSet* typesetter, const CString& value)
{
    typesetter->AddLinkText(value, CString(), false, kValueColour);
    typesetter->AddLineBreak();
}

} // namespace

CString MDownDetailPage::FormatSize(long long bytes)
{
    double size = static_cast<double>(bytes);
    if (size < 0.00001)
        size = 0;
    CString text;
    // Exactly 1048576 bytes still prints as 1024.00k; the switch to m comes one byte later.
    if (size <= kMegabyte)
        text.Format(u"%5.2fk", size / 1024);
    else
        text.Format(u"%5.2fm", size / kMegabyte);
    return text;
}

void MDownDetailPage::BuildPage(MTypeSet* typesetter)
{
    GetPage()->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    int id = 0;
    GetSession()->GetIntValue(u"hashkey", id);
    IDownTaskInfo* task = m_center ? m_center->FindById(id) : nullptr;
    // With no centre or no matching task the page stays empty, without even the menu and buttons.
    if (!task)
        return;
    const CString path = task->GetFilePath();
    AddLabel(typesetter, u"Загрузка:");
    AddValue(typesetter, FileNamePartOf(path));
    AddLabel(typesetter, u"Размер:");
    // TotalSize is the last byte's offset: 1023 becomes 1024 bytes and prints as 1.00k.
    AddValue(typesetter, FormatSize(ShownByteCount(task->TotalSize())));
    AddLabel(typesetter, u"Путь:");
    typesetter->AddLineBreak();
    AddValue(typesetter, path);
    AddLabel(typesetter, u"Адрес загрузки:");
    typesetter->AddLineBreak();
    AddValue(typesetter, task->GetUrl());
    AddLabel(typesetter, u"Ссылка:");
    typesetter->AddLineBreak();
    AddValue(typesetter, task->GetReferrer());
    typesetter->BeginMenu();
    typesetter->AddMenuItemText(u"Назад", u"ext:script:cancel");
    typesetter->EndMenu();
    typesetter->AddButtonRows(kButtons, true);
}

int MDownDetailPage::DoUrl(LPCWSTR text, IUINotify* notify)
{
    // A null text becomes an empty one, which matches neither command but is still answered with
    // 1.
    const CString command = text ? CString(text) : CString();
    if (command == u"ext:script:reloadtoolbar")
        ReloadPage(-1, false);
    else if (command == u"ext:script:cancel")
        BackToManager(notify ? notify : GetNotify());
    return 1;
}
