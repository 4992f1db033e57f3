#pragma once

// The dialogs' tests on the store: the test program's one device folder, the keys of the typed addresses,
// the clipboard lists, the favourites and the history removed before each test, and the real units of the
// personal data registered where the dialogs look for them.

#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/Utf8Text.h"
#include "userdata/MClipboard.h"
#include "userdata/MQZRuntimeUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovix::test
{

class DialogStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenProgramDevice());
        for (const WCHAR* key : {u"IUL", u"CMW", u"CPD", u"FAVX", u"FAV", u"his2"})
            MDataBase::GetInstance()->Delete(key);
        UserSettings::GetInstance()->SetDefaults();
        ServiceSlot<IInputHistory>::Set(&m_typed);
        ServiceSlot<IClipboardLists>::Set(&m_clipboard);
    }
    void TearDown() override
    {
        ServiceSlot<IInputHistory>::Set(nullptr);
        ServiceSlot<IClipboardLists>::Set(nullptr);
    }

    static std::vector<std::string> Narrowed(const std::vector<CString>& texts)
    {
        std::vector<std::string> out;
        for (const CString& text : texts)
            out.push_back(Utf8(text));
        return out;
    }

    static std::vector<std::string> StoredTypedUrls()
    {
        std::vector<CString> typed;
        MQZRuntimeUnit::LoadTypedUrls(typed);
        return Narrowed(typed);
    }

    // Both clipboard lists as stored: recent ones, "|", marked ones.
    static std::vector<std::string> StoredClipboard()
    {
        std::vector<CString> recent;
        std::vector<CString> marked;
        MClipboard::LoadRecentList(recent);
        MClipboard::LoadMarkedList(marked);
        std::vector<std::string> stored = Narrowed(recent);
        stored.push_back("|");
        for (const std::string& text : Narrowed(marked))
            stored.push_back(text);
        return stored;
    }

    MQZInputHistory m_typed;
    MClipboardLists m_clipboard;
};

} // namespace tovix::test
