#pragma once

#include <memory>

class MMenuItemList;

// What the Menu key or the Menu button shows: the list chosen and, when it made it, the list it owns. One
// process-wide instance.
struct MMainMenuHolder
{
    MMenuItemList* shown = nullptr;
    std::unique_ptr<MMenuItemList> owned;

    static MMainMenuHolder& GetInstance();
};

// Fills the holder before the main menu shows: the menu the page answers to MenuCommand::kPageMainMenu
// (owned), else the page's own menu unless a text field is being edited, else BuildMainMenu's (owned). The
// list of the previous time goes first.
void ChooseMainMenu(MMainMenuHolder& holder);
// The browser's main menu for the current window's page and the settings, on the device's platform.
std::unique_ptr<MMenuItemList> BuildMainMenu();
// The same on a platform of the kind (GetPlatformKind: 1, 2 Pocket PC, 3, 4 Smartphone).
std::unique_ptr<MMenuItemList> BuildMainMenu(int platformKind);
