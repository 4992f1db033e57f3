#pragma once

// The dialogs' tests: the window kit's shown parent as the dialogs' owner, the headless screen's keys and
// text, a recording message box and a recording clipboard list in their service slots.

#include "contracts/CenteredMessageBox.h"
#include "contracts/IClipboardLists.h"

#include "base/thread/ServiceSlot.h"

#include "platform/mfc/CWnd.h"
#include "platform/screen/Screen.h"
#include "tests/platform/mfc/IdleSteps.h"
#include "tests/platform/mfc/WindowKit.h"

#include <functional>
#include <string>
#include <vector>

namespace tovix::test
{

class DialogKit : public WindowKit, public IMessageBoxes, public IClipboardLists
{
protected:
    void SetUp() override
    {
        WindowKit::SetUp();
        owner.m_hWnd = parent;
        ServiceSlot<IMessageBoxes>::Set(this);
        ServiceSlot<IClipboardLists>::Set(this);
    }
    void TearDown() override
    {
        ServiceSlot<IMessageBoxes>::Set(nullptr);
        ServiceSlot<IClipboardLists>::Set(nullptr);
        owner.m_hWnd = nullptr;
        WindowKit::TearDown();
    }

    int CenteredMessageBox(LPCWSTR text, LPCWSTR, UINT) override
    {
        messages.emplace_back(text);
        return kMessageBoxAnswerOk;
    }
    bool CopyText(const CString& text) override
    {
        copied.push_back(text);
        return true;
    }
    void LoadMarkedList(std::vector<CString>&) override {}
    void LoadRecentList(std::vector<CString>&) override {}
    void SaveRecentList(const std::vector<CString>&) override {}
    void SaveMarkedList(const std::vector<CString>&) override {}

    static std::function<void()> Key(UINT key)
    {
        return [key] { tovix::screen::PressKey(key); };
    }
    static std::function<void()> Type(const std::u16string& text)
    {
        return [text] { tovix::screen::TypeText(text); };
    }

    // The parent as the dialogs' owner object, without taking its window over.
    struct : CWnd
    {
    } owner;
    std::vector<CString> messages;
    std::vector<CString> copied;
};

} // namespace tovix::test
