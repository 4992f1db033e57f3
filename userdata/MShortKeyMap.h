#pragma once

// The short keys: each of the twelve keypad keys ("0" to "9", "*", "#") runs a single-press action, or its
// combination action when pressed within the combination window after the hot key "#". The bindings are one
// raw 116-byte record under "SCK": 29 little-endian 32-bit words {window in ms, hot key index, combination
// ids of keys 0-11, single-press ids of keys 0-14}. One instance; UI thread.

#include "contracts/IShortKeys.h"

#include "platform/win/WinTypes.h"

#include <bit>
#include <cstdint>

// One action: its label, and the command text it opens or else the command number it sends (-1: none).
struct ShortKeyAction
{
    const WCHAR* label;
    const WCHAR* text;
    int command;
};

// The row of an action id, or null for one outside 0-33.
const ShortKeyAction* GetShortKeyAction(int id);

struct ShortKeyRecord
{
    std::int32_t window;
    std::int32_t hotKey;
    std::int32_t combination[12];
    std::int32_t single[15];
};
static_assert(std::endian::native == std::endian::little, "the record is stored as it lies in memory");
static_assert(sizeof(ShortKeyRecord) == 116);

class MShortKeyMap : public ShortKeyRecord, public IShortKeys
{
public:
    static constexpr int kRecordSize = 116;
    static constexpr int kKeyCount = 12;
    static constexpr int kActionCount = 34;
    static constexpr int kDefaultWindow = 1500;

    // Made and loaded on first use, and registered as the windows' short keys; never freed.
    static MShortKeyMap* GetInstance();

    // The index of the key code in the key table ("0"-"9", VK_F8 "*", VK_F9 "#"), or -1.
    static int KeyIndex(UINT key);
    // The label of an action id; an id outside 0-33 counts as 0.
    static const WCHAR* GetActionLabel(int id);

    // A key press: 0 for a key outside the table (handBack untouched). The hot key outside the window opens
    // it (1). Within the window, unless singleOnly (the download window), the key's combination action runs
    // and the window closes; otherwise its single-press action. Answers as RunAction.
    int OnKey(UINT key, bool singleOnly, UINT& handBack) override;
    // Runs the single-press or combination action of the key index (0 outside 0-11): opens its command text
    // or sends its command (the arrow keys and Enter as key command 0xa05) and answers 1; the key "5" is
    // handed back (53) with 0. An id outside 0-33 counts as 0 (nothing, 1).
    int RunAction(int index, UINT& handBack, bool single);

    void SetDefaults();
    // The stored record when it is exactly 116 bytes, else the defaults.
    void Load();
    // false when the store refused the record.
    bool Save() const;

private:
    MShortKeyMap();

    DWORD m_lastHotKeyTick;
};
