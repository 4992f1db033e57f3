#pragma once

#include "base/stream/MRsBuf.h"
#include "platform/win/WinTypes.h"

// The built-in images: 72 image-data records {PNG bytes in static data, length, transparent colour} that
// CreateImageFromEntry turns into image objects at 100 %. Every picture's background is the key colour
// 0xD6D6F7, drawn as transparent. A slot holds a picture of the screen mode's set (the VGA set for screen
// mode 1, the small set otherwise) or, for the pictures on bars, of the current skin. UI thread only.
//
// Slots: 0 help-page logo, 1 address-row icon, 2 default search engine, 3 file or link entry, 4 saved page
// (small set only), 5 folder, 7 stop (skin), 10 star (skin, small set only; no fixed user), 11 to 18 the
// command bar: menu, home, back, forward, windows (its middle left clear for the count), "Как на ПК" in the
// reduced view and in the overview, refresh (skin), 19 pointer arrow (the server-page view's cursor, tip at
// the top-left pixel), 20 padlock, 29 to 33 download waiting, downloading, finished, paused, failed, 34 and
// 35 the unfinished and finished download sections, 36 product picture, 37 and 38 splash dots done and
// pending, 39 and 40 network error and success, 41 address dialog's go button (skin), 42 and 43 recent and
// marked list rows, 44 download file, 64 to 66 find, find next, find previous, 67 and 68 top panel off and on
// (skin), 69 to 71 current-window marker, close box, pressed close box (skin). Every other slot is empty.
class MSkinImageTable
{
public:
    static constexpr int kSlotCount = 72;
    // 0x00RRGGBB, as the skins' first colour.
    static constexpr DWORD kTransparentColor = 0xD6D6F7;
    // The same as a COLORREF (0x00BBGGRR), as image-data records carry it.
    static constexpr int kTransparentColorRef = 0xF7D6D6;
    static constexpr int kVgaScreenMode = 1;

    // The one table of the program, made on first use.
    static MSkinImageTable& GetInstance();
    // Gives slots 0 to 5, 19 and 36 to 40 the small set's pictures, then fills the table for skin 0 and the
    // small set.
    MSkinImageTable();

    // Sets the slots of the screen mode's set, then the slots of the skin (an index above 3 counts as 0) for
    // that set. The small set leaves slots 0, 4 and 36 to 40 as they are.
    void Fill(int skinIndex, int screenMode);
    // The same for the UI application object's screen mode.
    void Fill(int skinIndex);
    // The record of a slot; an empty record (no bytes) outside 0 to 71.
    const MRsBuf& GetEntry(int slot) const;

private:
    void SetSlots(const int* slots, int count, bool vga, int skin);

    MRsBuf m_entries[kSlotCount];
};
