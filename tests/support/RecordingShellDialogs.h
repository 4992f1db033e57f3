#pragma once

// The shell's listeners of the commands a page's controls send (the choice list 0x1709, the file chooser
// 0x170B, the edit box 0x170D and 0x1711), recording each request as one line and answering as the
// listeners do: the choice list writes `choice` into the select, the file chooser gives the file field
// `chosenPath`. Header only: the test programs that use it link the page model through the libraries they
// test.
//
//     0x1709 "Вторник" multiple 3 [Пн 0] [Вт 1] [Ср 0]
//     0x170B "\My Documents\a.txt" option 307200
//     0x170D "text" style 2 multi-line 0 at 5,22 150x14 font 14      (text null: no text)
//     0x1711

#include "contracts/MEditBoxRequest.h"
#include "render/page/MFileEditControl.h"
#include "render/page/MHtmlSelect.h"
#include "render/page/MSelectControl.h"

#include "contracts/ChoiceListRequest.h"
#include "contracts/FileChooserRequest.h"
#include "tests/support/Utf8Text.h"

#include <string>
#include <vector>

namespace tovix::test
{

class RecordingShellDialogs
{
public:
    // One of the four commands: recorded and answered 1 (a null record answers -1); any other command -1.
    LRESULT OnCommand(UINT command, UINT_PTR argument)
    {
        switch (command)
        {
        case kChoiceListCommand:
            return argument ? ChoiceList(*reinterpret_cast<const ChoiceListRequest*>(argument)) : -1;
        case kFileChooserCommand:
            return argument ? FileChooser(*reinterpret_cast<const FileChooserRequest*>(argument)) : -1;
        case EditBoxCommand::kOpen:
            return argument ? EditBox(*reinterpret_cast<const MEditBoxRequest*>(argument)) : -1;
        case EditBoxCommand::kClose:
            m_requests.push_back("0x1711");
            return 1;
        default:
            return -1;
        }
    }

    // The requests recorded since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(m_requests);
        return taken;
    }

    // What the user picks in the next choice list (one flag an option); empty: cancelled.
    std::vector<BYTE> choice;
    // What the user picks in the file chooser.
    CString chosenPath;

private:
    static std::string Quoted(const WCHAR* text) { return text ? "\"" + Utf8(CString(text)) + "\"" : "null"; }

    LRESULT ChoiceList(const ChoiceListRequest& request)
    {
        std::string line = "0x1709 " + Quoted(request.displayText) +
                           (request.multiple ? " multiple " : " single ") +
                           std::to_string(request.optionCount);
        for (int i = 0; i < request.optionCount; i++)
            line += " [" + Utf8(CString(request.optionTexts[i])) + " " + std::to_string(request.selected[i]) +
                    "]";
        m_requests.push_back(line);
        auto* control = static_cast<MSelectControl*>(request.control);
        if (!choice.empty() && control && control->GetSelect())
            control->GetSelect()->SetSelection(choice.data(), static_cast<int>(choice.size()));
        return 1;
    }

    LRESULT FileChooser(const FileChooserRequest& request)
    {
        m_requests.push_back("0x170B " + Quoted(request.path) + " option " + std::to_string(request.option) +
                             (request.save ? " save" : ""));
        if (auto* field = static_cast<MFileEditControl*>(request.control); field && !chosenPath.IsEmpty())
            field->SetChosenPath(chosenPath);
        return 1;
    }

    LRESULT EditBox(const MEditBoxRequest& request)
    {
        m_requests.push_back("0x170D " + Quoted(request.text) + " style " + std::to_string(request.style) +
                             " multi-line " + std::to_string(request.multiLine) + " at " +
                             std::to_string(request.x) + "," + std::to_string(request.y) + " " +
                             std::to_string(request.width) + "x" + std::to_string(request.height) + " font " +
                             std::to_string(request.fontHeight));
        return 1;
    }

    std::vector<std::string> m_requests;
};

} // namespace tovix::test
