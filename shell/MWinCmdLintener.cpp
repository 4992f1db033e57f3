/*
 * Answers three commands by running a native dialog and handing on what the user gave. OnCommand
 * unpacks the argument and picks the handler; the handler asks m_dialogs, then delivers through
 * notify or straight into the control the request names. Handlers return 1 even when the user
 * cancels, so -1 is left for a missing notify, a missing request or an unlisted command.
 */
#include "shell/MWinCmdLintener.h"

#include "contracts/ChoiceListRequest.h"
#include "contracts/FileChooserRequest.h"
#include "contracts/IUINotify.h"
#include "contracts/ShellCommands.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MSelectControl.h"
#include "shell/IShellDialogs.h"
#include "shell/dialogs/MInputUrlModel.h"

#include <vector>

namespace
{

void SendAnswer(const FileChooserRequest& request, const CString& path, bool cancelled, IUINotify* notify)
{
    FileChooserAnswer answer;
    answer.command = request.command;
    answer.textTemplate = request.textTemplate;
    answer.control = request.control;
    answer.id = request.id;
    answer.cancelled = cancelled ? 1 : 0;
    answer.path = path.GetString();
    notify->Send<kFileChooserAnswerCommand>(&answer);
}

void Repaint(IUINotify* notify)
{
    notify->Redraw(0, -1, 1);
}

} // namespace

LRESULT MWinCmdLintener::OnCommand(UINT command, UINT_PTR argument, IUINotify* notify)
{
    // Tested once here because the handlers below use notify without checking it.
    if (!notify)
        return -1;
    switch (command)
    {
    case ShellCommand::kAddressEntry:
        return EnterAddress(notify);
    case kChoiceListCommand:
    {
        const ChoiceListRequest* request = ArgumentOf<kChoiceListCommand>(argument);
        return request ? ChooseFromList(*request, notify) : -1;
    }
    case kFileChooserCommand:
    {
        const FileChooserRequest* request = ArgumentOf<kFileChooserCommand>(argument);
        return request ? ChooseFile(*request, notify) : -1;
    }
    default:
        return -1;
    }
}

LRESULT MWinCmdLintener::EnterAddress(IUINotify* notify)
{
    CString text;
    if (!m_dialogs.EnterAddress(text))
        return 1;
    notify->ExecuteUrl(MInputUrlModel::CommandTextFor(text).GetString());
    return 1;
}

LRESULT MWinCmdLintener::ChooseFromList(const ChoiceListRequest& request, IUINotify* notify)
{
    std::vector<BYTE> flags;
    auto* control = static_cast<MSelectControl*>(request.control);
    MHtmlSelect* select = control ? control->GetSelect() : nullptr;
    // The dialog runs first in this test, so it opens even when the request has no select; its
    // choice is then dropped.
    if (!m_dialogs.ChooseFromList(request, flags) || flags.empty() || !select)
        return 1;
    select->SetSelection(flags.data(), static_cast<int>(flags.size()));
    select->ApplySelection();
    Repaint(notify);
    return 1;
}

LRESULT MWinCmdLintener::ChooseFile(const FileChooserRequest& request, IUINotify* notify)
{
    if (request.save)
    {
        ChooseSavePath(request, notify);
        return 1;
    }
    CString path;
    const bool chosen = m_dialogs.ChooseUploadFile(request.option, path);
    // Drops whatever the dialog left in path, so a cancelled answer carries an empty one.
    if (!chosen)
        path.Empty();
    // A file field takes the path directly and no answer is sent; cancelling leaves it untouched.
    // Without a field the answer goes out either way, with the cancelled flag telling which.
    if (auto* field = static_cast<MFileEditControl*>(request.control))
    {
        if (chosen)
        {
            field->SetChosenPath(path);
            Repaint(notify);
        }
        return 1;
    }
    SendAnswer(request, path, !chosen, notify);
    return 1;
}

void MWinCmdLintener::ChooseSavePath(const FileChooserRequest& request, IUINotify* notify)
{
    const CString suggested = request.path ? CString(request.path) : CString();
    // For "\Docs\a.txt" the last backslash is at 5, so the folder is "\Docs\" and the name
    // "a.txt". Without a backslash the result is -1, which gives an empty folder and the whole
    // text as the name.
    const int slash = suggested.ReverseFind(u'\\');
    CString path;
    if (!m_dialogs.ChooseSavePath(suggested.Left(slash + 1), suggested.Mid(slash + 1), path) ||
        path.IsEmpty())
        return;
    SendAnswer(request, path, false, notify);
}
