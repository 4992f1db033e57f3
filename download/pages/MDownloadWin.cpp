/*
 * Gives the download window its one menu button and decides which commands and page requests it
 * answers itself and which go on to DisplayEngine.
 */
#include "download/pages/MDownloadWin.h"

#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/WindowCommands.h"
#include "ui/window/MWinManager.h"

namespace
{

constexpr int kMenuIcon = 11;

constexpr MBtnRow kButtonRows[] = {
    {u"Меню", nullptr, static_cast<int>(WindowCommand::kMainMenu), kMenuIcon, MBtnSet::kTypeTextOnly},
};

} // namespace

MDownloadWin::MDownloadWin() : m_buttons{kButtonRows, 1}
{
    SetName(kName);
}

LRESULT MDownloadWin::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // Answering 1 marks the command as handled, so DisplayEngine doesn't get it.
    if (command == WebCommand::kSearchFromPage)
        return 1;
    return DisplayEngine::OnCommand(command, argument, notify);
}

LRESULT MDownloadWin::OnPosted(MPageRequest* request)
{
    // A null request fails the first test and goes to DisplayEngine.
    if (request && !request->flags[MPageRequest::kFlagServerCommand] &&
        !request->flags[MPageRequest::kFlagNoPage])
    {
        MWinManager::GetInstance().OpenInNewWindow(request, false);
        return 1;
    }
    return DisplayEngine::OnPosted(request);
}
