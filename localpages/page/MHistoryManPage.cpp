/*
 * Shows the stored history as a list of rows and clears it on request. BuildPage reads the history
 * service afresh and turns each entry into a row carrying an open command; DoUrl handles the clear
 * button and then reloads, so the list is rebuilt from the emptied service.
 */
#include "localpages/page/MHistoryManPage.h"

#include "contracts/MHistoryInfoList.h"
#include "localpages/kit/MListItemButtonControl.h"

#include "base/url/ExtUrlParts.h"
#include "contracts/CenteredMessageBox.h"
#include "contracts/MPageRequest.h"
#include "contracts/WindowCommands.h"
#include "render/gfx/IImageObject.h"
#include "render/gfx/ImageFactory.h"
#include "render/page/MQZPage.h"
#include "render/skin/MSkinImageTable.h"
#include "render/typeset/MTypeSet.h"
#include "render/zone/MBtnBar.h"

namespace
{

constexpr int kRowImage = 3;

constexpr MBtnRow kButtons[] = {
    {u"Очистить", u"ext:script:clearall", -1, -1, 2},
    {u"Назад", nullptr, WindowCommand::kBack, -1, 0},
    {},
};

// A history row: its focus command is "file:" and its title.
class HistoryRow : public MListItemButtonControl
{
public:
    explicit HistoryRow(const CString& title) : m_key(u"file:" + title) {}
    const WCHAR* GetCommand() const override { return m_key; }

private:
    // GetCommand returns a pointer into this string, so it is kept as long as the row lives.
    CString m_key;
};

CString RowCommand(const MHistoryInfo& entry)
{
    // An entry with URL X gives "ext:go:local:X" when it is direct and "ext:go:qz:X" otherwise.
    return (entry.direct ? CString(u"ext:go:local:") : CString(u"ext:go:qz:")) + entry.url;
}

} // namespace

void MHistoryManPage::BuildPage(MTypeSet* typesetter)
{
    MQZPage* page = typesetter->GetPage();
    page->GetRequest().flags[MPageRequest::kFlagInternalRequest] = 1;
    page->GetRequest().url = u"ext:page:historyman";
    typesetter->SetTitle(u"История");
    std::unique_ptr<IImageObject> image =
        CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(kRowImage), 100);
    // Taken before the move below empties the smart pointer. Without an image it stays null and
    // the rows are built with a null icon.
    IImageObject* icon = image.get();
    if (image)
        typesetter->AddResource(std::move(image));
    MHistoryInfoList* history = ServiceSlot<MHistoryInfoList>::Get();
    const int count = history ? history->GetCount() : 0;
    MHistoryInfo entry;
    // A missing service gives a count of 0, so the pointer is not touched; a failed read ends the
    // list early.
    for (int index = 0; index < count && history->GetEntry(index, entry); ++index)
    {
        const CString title = entry.title.IsEmpty() ? CString(u"无标题") : entry.title;
        auto row = std::make_unique<HistoryRow>(title);
        row->Init(title, RowCommand(entry), typesetter->GetCurrentFont(), icon, nullptr);
        typesetter->AddControl(std::move(row));
    }
    typesetter->AddButtonRows(kButtons, true);
}

int MHistoryManPage::DoUrl(LPCWSTR text, IUINotify*)
{
    if (ExtUrlParts(CString(text)).command != u"clearall")
        return 1;
    MHistoryInfoList* history = ServiceSlot<MHistoryInfoList>::Get();
    if (!history || history->GetCount() == 0)
        return 1;
    // Reached only with something to clear: an empty history returns above without a question.
    if (CenteredMessageBox(u"Очистить всю историю?", u"Сведения", kMessageBoxOkCancel) != kMessageBoxAnswerOk)
        return 1;
    history->Clear();
    ReloadPage(-1, false);
    return 1;
}
