/*
 * Runs the command bar shown during text input and turns its menu items and soft keys into browser
 * commands. Create registers the menu, inserts it on some platform kinds and, off Pocket PC,
 * claims F1 and F2 as hot keys. Those arrive in PreTranslateMessage and are dispatched at once as
 * key-up commands, while menu choices arrive in OnCommand and are mostly posted through MUIBridge.
 * WindowProc gives the hot keys back when the window is destroyed.
 */
#include "shell/CInputCommandBar.h"

#include "base/thread/MUIBridge.h"
#include "device/DeviceInfo.h"
#include "render/gfx/MUIApp.h"
#include "render/zone/IDisplayZone.h"
#include "shell/CTovixApp.h"
#include "shell/CTovixView.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/ShellCommands.h"
#include "ui/menu/MWinMenu.h"
#include "ui/menu/MainMenu.h"
#include "contracts/IUiDispatch.h"
#include "contracts/WindowCommands.h"
#include "platform/window/HotKeys.h"
#include "platform/window/MenuBar.h"

namespace
{

constexpr UINT kPasteItem = 440;
constexpr UINT kCopyItem = 439;
constexpr UINT kTextInputItem = 441;
constexpr UINT kSwallowedId = 438;
constexpr UINT kSoftKeys[] = {VK_F1, VK_F2};

// A soft key's command is on its way: the hot keys that arrive meanwhile (a nested loop) are not sent again.
bool g_softKeyInProgress = false;

void RegisterMenuBar()
{
    // The initialiser of a static local runs once, so creating further bars does not register the
    // resource again.
    static const bool registered = []
    {
        RegisterMenuBarResource(MenuBarResource{
            CInputCommandBar::kMenuBarResource,
            {u"Меню",
             0,
             {{u"Вставить", kPasteItem}, {u"Копировать", kCopyItem}, {u"Ввод текста", kTextInputItem}}},
            {u"ОК", SoftKeyMenuId::kRightSoftKey, {}}});
        return true;
    }();
    (void)registered;
}

bool HasMenuBar(int platformKind)
{
    return platformKind == 1 || platformKind == 2 || platformKind == 4;
}

bool IsPen(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
}

void DispatchSoftKey(UINT key)
{
    const CTovixApp* app = GetTovixApp();
    // Without an application object or a dispatcher the key is dropped.
    if (IUiDispatch* dispatch = app ? app->GetBrowserUi().dispatch : nullptr)
        dispatch->DispatchCommand(IDisplayZone::kKeyUp, key, 0);
}

void OnSoftKeyHotKey(UINT modifiers, UINT key)
{
    // Only a hot key without modifiers is dispatched. One with modifiers clears the flag, so the
    // next plain one goes through even if an earlier dispatch has not returned.
    if (modifiers != 0)
    {
        g_softKeyInProgress = false;
        return;
    }
    if (g_softKeyInProgress)
        return;
    g_softKeyInProgress = true;
    DispatchSoftKey(key);
    g_softKeyInProgress = false;
}

// The command an item of the bar posts, or 0 for an item that is not the bar's own.
UINT PostedCommandOf(UINT id)
{
    switch (id)
    {
    case SoftKeyMenuId::kRightSoftKey:
        return EditBoxCommand::kStopEditing;
    case kCopyItem:
        return MenuCommand::kCopyField;
    case kPasteItem:
        return BaseCommand::kPasteFromList;
    case kTextInputItem:
        return MenuCommand::kTextInput;
    default:
        return 0;
    }
}

} // namespace

BOOL CInputCommandBar::Create(CWnd* parent)
{
    if (!CCommandBar::Create(parent))
        return FALSE;
    // Comes before InsertMenuBar, which refers to this resource by its id.
    RegisterMenuBar();
    if (HasMenuBar(GetPlatformKind()))
        InsertMenuBar(kMenuBarResource);
    if (!IsPocketPC())
    {
        // the soft keys come as hot keys while the frame is in front (a dialog of its own has them else)
        for (UINT key : kSoftKeys)
            RegisterHotKey(m_hWnd, static_cast<int>(key), MOD_KEYUP, key);
    }
    return TRUE;
}

BOOL CInputCommandBar::PreTranslateMessage(MSG* message)
{
    if (IsPen(message->message))
    {
        MUIBridge::GetInstance().SendCommand(ShellCommand::kEndPenTracking, 0);
        return CCommandBar::PreTranslateMessage(message);
    }
    // WM_HOTKEY carries the virtual key in the high word of lParam and the modifiers in the low
    // word; for other messages the value means nothing, so the message is tested first below.
    const UINT key = HIWORD(message->lParam);
    if (message->message == WM_HOTKEY && !IsPocketPC() && (key == VK_F1 || key == VK_F2))
    {
        OnSoftKeyHotKey(LOWORD(message->lParam), key);
        // FALSE lets the message go on to normal dispatch although the key has been dealt with.
        return FALSE;
    }
    return CCommandBar::PreTranslateMessage(message);
}

BOOL CInputCommandBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The high word is 0 for a menu choice; accelerators and control notifications with a non-zero
    // code are left unhandled.
    if (HIWORD(wParam) != 0)
        return FALSE;
    const UINT id = LOWORD(wParam);
    if (id == kSwallowedId)
        return TRUE;
    if (const UINT command = PostedCommandOf(id))
    {
        // Done before the command is posted, so that a key release still queued for the main view
        // does not reach it once editing has stopped.
        if (id == SoftKeyMenuId::kRightSoftKey)
            RemovePending(MUIApp::GetInstance().GetView(), WM_KEYUP);
        MUIBridge::GetInstance().PostCommand(command, 0);
        return TRUE;
    }
    // Ids that are not the bar's own are tried on the main menu first, and the base class gets
    // what that does not execute.
    if (MWinMenu::ExecuteItem(MMainMenuHolder::GetInstance(), static_cast<int>(id)) != 0)
        return TRUE;
    return CCommandBar::OnCommand(wParam, lParam);
}

LRESULT CInputCommandBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
    {
        // Must run while m_hWnd is still valid, so before the base class sees the message. On
        // Pocket PC no keys were registered and the call merely fails.
        for (UINT key : kSoftKeys)
            UnregisterHotKey(m_hWnd, static_cast<int>(key));
    }
    return CCommandBar::WindowProc(message, wParam, lParam);
}
