/*
 * Finds a shell window by its class name and shows or hides it, doing nothing when no such window
 * exists.
 */
#include "shell/ShellWindows.h"

#include "platform/shell/FullScreen.h"
#include "platform/window/Paint.h"
#include "platform/window/Window.h"

void ShowClassWindow(LPCWSTR className, int command)
{
    if (HWND window = FindWindowW(className, nullptr))
    {
        ShowWindow(window, command);
        UpdateWindow(window);
    }
}

void HideInputPanel()
{
    SipShowIM(SIPF_OFF);
    ShowClassWindow(u"MS_SIPBUTTON", SW_HIDE);
}
