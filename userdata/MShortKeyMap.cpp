/*
 * Turns a press of a keypad key into an action. The record, loaded from the store or filled with
 * defaults, holds action ids by key index. OnKey uses the time since the last hot key press to
 * choose between the combination and the single-press id, and RunAction looks the id up in the
 * action table and opens a text, sends a command, passes a key to the view or hands the key back.
 */
#include "userdata/MShortKeyMap.h"

#include "base/store/MDataBase.h"
#include "base/thread/MUIBridge.h"
#include "base/thread/ServiceSlot.h"
#include "contracts/BridgeCommand.h"
#include "platform/kernel/Kernel.h"
#include "platform/win/WinMessages.h"
#include "render/zone/IDisplayZone.h"

#include <cstring>
#include <vector>

namespace
{

constexpr const WCHAR* kShortKeysKey = u"SCK";
constexpr int kKeyFive = 0x35;

// The position here is the key index that the stored record uses, so reordering the codes would
// rebind the users' keys.
constexpr UINT kKeyCodes[MShortKeyMap::kKeyCount] = {'0', '1', '2', '3', '4',   '5',
                                                     '6', '7', '8', '9', VK_F8, VK_F9};

// The position of a row is the action id kept in stored records, so existing rows must keep their
// places.
constexpr ShortKeyAction kActions[MShortKeyMap::kActionCount] = {
    {u"Пусто", nullptr, -1},
    {u"Домашняя страница", nullptr, 0x201},
    {u"Переключить меню", nullptr, 0xa1f},
    {u"Дж Вверх", nullptr, 0x26},
    {u"Переключить окно", nullptr, 0x303},
    {u"Дж Влево", nullptr, 0x25},
    {u"OK/Открыть", nullptr, kKeyFive},
    {u"Дж Вправо", nullptr, 0x27},
    {u"Назад", nullptr, 0x207},
    {u"Дж Вниз", nullptr, 0x28},
    {u"Отправить", nullptr, 0x208},
    {u"Обновить", nullptr, 0x202},
    {u"Пред окно", nullptr, 0x304},
    {u"След окно", nullptr, 0x302},
    {u"Свойства страници", nullptr, 0x617},
    {u"Сохранить изображение", nullptr, 0x61c},
    {u"Введите адрес", nullptr, 0x61f},
    {u"Открыть избранное", nullptr, 0x628},
    {u"Поиск", nullptr, 0x614},
    {u"Сохранить как", nullptr, 0xb07},
    {u"Открыть в фоне", nullptr, 0x306},
    {u"Закрыть окно", nullptr, 0x308},
    {u"В избранное", nullptr, 0x616},
    {u"Копировать", nullptr, 0x603},
    {u"Вверх/Вниз страници", nullptr, 0x209},
    {u"Без картинок/Норма", nullptr, 0x611},
    {u"помощь по клавишам", u"ext:dlg:shortcuthelp", -1},
    {u"Буфер обмена", nullptr, 0x604},
    {u"SET", u"ext:page:sysset", -1},
    {u"Размер изображения", nullptr, 0x612},
    {u"Обновление по времени", nullptr, 0x61d},
    {u"Новое окно", nullptr, 0x301},
    {u"Новое окно", nullptr, 0x305},
    {u"Всплывающее меню", nullptr, 0xa21},
};

// NOTE: an id outside the tables (a damaged record) acts as id 0, "nothing".
const ShortKeyAction& ActionOrEmpty(int id)
{
    const ShortKeyAction* row = GetShortKeyAction(id);
    return row ? *row : kActions[0];
}

bool IsKeyCommand(int command)
{
    return command == static_cast<int>(VK_RETURN) || (command >= 37 && command <= 40);
}

} // namespace

const ShortKeyAction* GetShortKeyAction(int id)
{
    return id >= 0 && id < MShortKeyMap::kActionCount ? &kActions[id] : nullptr;
}

// The tick starts ten seconds back, so with the default window of 1500 ms a first press counts as
// outside it.
MShortKeyMap::MShortKeyMap() : ShortKeyRecord{}, m_lastHotKeyTick(GetTickCount() - 10000)
{
    Load();
}

MShortKeyMap* MShortKeyMap::GetInstance()
{
    static MShortKeyMap* map = []
    {
        auto* made = new MShortKeyMap();
        ServiceSlot<IShortKeys>::Set(made);
        return made;
    }();
    return map;
}

int MShortKeyMap::KeyIndex(UINT key)
{
    for (int index = 0; index < kKeyCount; index++)
        if (kKeyCodes[index] == key)
            return index;
    return -1;
}

const WCHAR* MShortKeyMap::GetActionLabel(int id)
{
    return ActionOrEmpty(id).label;
}

int MShortKeyMap::OnKey(UINT key, bool singleOnly, UINT& handBack)
{
    const int index = KeyIndex(key);
    if (index < 0)
        return 0;
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFB to 5 gives 10.
    const DWORD elapsed = now - m_lastHotKeyTick;
    const DWORD combinationWindow = static_cast<DWORD>(window);
    // The hot key opens the window even with singleOnly set. Pressed again inside the window, it
    // runs its own combination action instead. At exactly the window length neither this test nor
    // the next holds, and the single-press action runs.
    if (elapsed > combinationWindow && index == hotKey)
    {
        m_lastHotKeyTick = now;
        return 1;
    }
    if (!singleOnly && elapsed < combinationWindow)
    {
        // One hot key press serves one combination: from zero, the next elapsed time is the tick
        // count itself, normally far beyond the window.
        m_lastHotKeyTick = 0;
        return RunAction(index, handBack, false);
    }
    return RunAction(index, handBack, true);
}

int MShortKeyMap::RunAction(int index, UINT& handBack, bool singleKey)
{
    if (index < 0 || index >= kKeyCount)
        return 0;
    const ShortKeyAction& action = ActionOrEmpty(singleKey ? single[index] : combination[index]);
    MUIBridge& bridge = MUIBridge::GetInstance();
    // A text goes before the command number. A row with neither, such as id 0, matches no branch
    // and still answers 1, so the key counts as handled.
    if (action.text)
        bridge.OpenUrl(action.text);
    else if (action.command == kKeyFive)
    {
        handBack = kKeyFive;
        return 0;
    }
    else if (IsKeyCommand(action.command))
        SendToView<IDisplayZone::kKeyDown>(static_cast<UINT>(action.command));
    else if (action.command != -1)
        bridge.SendCommand(static_cast<UINT>(action.command), 0);
    return 1;
}

void MShortKeyMap::SetDefaults()
{
    window = kDefaultWindow;
    hotKey = KeyIndex(VK_F9);
    // The keys get the ids 15 to 26 in table order, so the hot key pressed twice runs 26, the help
    // on keys.
    for (int index = 0; index < kKeyCount; index++)
        combination[index] = index + 15;
    // Key "2" gets id 3 (up) and key "5" gets id 6, the one handed back. "#" gets 0, as it is the
    // hot key, and so do the entries 12 to 14, which have no key.
    for (int index = 0; index < 15; index++)
        single[index] = index <= 10 ? index + 1 : 0;
}

void MShortKeyMap::Load()
{
    std::vector<unsigned char> bytes;
    if (!MDataBase::GetInstance()->ReadWhole(kShortKeysKey, bytes) || bytes.size() != kRecordSize)
    {
        SetDefaults();
        return;
    }
    // The cast limits the copy to the record base, leaving the interface part and the tick of the
    // object untouched.
    std::memcpy(static_cast<ShortKeyRecord*>(this), bytes.data(), kRecordSize);
}

bool MShortKeyMap::Save() const
{
    return MDataBase::GetInstance()->Write(
        kShortKeysKey, reinterpret_cast<const unsigned char*>(static_cast<const ShortKeyRecord*>(this)),
        kRecordSize);
}
