/*
 * Displays one image file and moves between neighbouring ones. The session's "path" is the only
 * state: BuildPage reads it, and Step replaces it and reloads, which builds the page anew.
 */
#include "localpages/page/MImgViewPage.h"

#include "base/stream/FileUtil.h"
#include "base/stream/MFileFinder.h"
#include "base/stream/MRsBuf.h"
#include "contracts/WindowCommands.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

namespace
{

constexpr int kRedrawForward = 2;
constexpr int kRedrawBackward = 1;

} // namespace

void MImgViewPage::BuildPage(MTypeSet* typesetter)
{
    int length = 0;
    const std::unique_ptr<unsigned char[]> bytes =
        ReadFileData(GetSession()->GetValueOrEmpty(u"path"), length);
    // A file that cannot be read adds no image, yet the layout steps below still run.
    if (bytes)
        typesetter->AddLocalImage(MRsBuf(bytes.get(), length));
    MQZPage* page = typesetter->GetPage();
    // Laid out once at the image's own size; from then on the page is zoomed, not laid out again.
    page->SetScalable(false);
    typesetter->RelayoutPage();
    page->UpdateContentSize(1);
    page->SetScalable(true);
    page->EnterOverviewIfWide();
}

int MImgViewPage::DoCommand(UINT command, UINT_PTR, IUINotify*)
{
    if (command != WindowCommand::kNextPage && command != WindowCommand::kPreviousPage)
        return -1;
    Step(command == WindowCommand::kNextPage);
    return 1;
}

void MImgViewPage::Step(bool next)
{
    CString path = GetSession()->GetValueOrEmpty(u"path");
    CString adjacent;
    // Walks on from each file found until one has an image name, so other files are skipped.
    // Running out of files returns before the session is changed, and the current image stays.
    do
    {
        if (!FindAdjacentFile(adjacent, path, next) || adjacent.IsEmpty())
            return;
        path = adjacent;
    } while (!IsImageFileName(path));
    GetSession()->SetValue(u"path", path);
    ReloadPage(next ? kRedrawForward : kRedrawBackward, false);
}
