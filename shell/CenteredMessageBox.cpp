#include "shell/CTovixApp.h"

#include "render/gfx/MUIApp.h"
#include "platform/window/MessageBox.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/Window.h"

namespace
{

bool IsClass(HWND window, const char16_t* name)
{
    WCHAR className[33] = {};
    return GetClassNameW(window, className, 33) > 0 && CString(className).CompareNoCase(name) == 0;
}

// The box's owner: the window under the lower point when another window lies over the middle one; a dialog
// over the middle; the view's frame's own window; else null (the view's box).
HWND ChooseOwner(HWND middle, HWND lower)
{
    if (!middle)
        return nullptr;
    if (middle != lower)
        return lower;
    const HWND parent = GetParent(middle);
    if (parent && IsClass(parent, u"DIALOG"))
        return parent;
    if (parent && IsClass(parent, u"AFXTOVIX"))
        return middle;
    return nullptr;
}

} // namespace

int CTovixApp::CenteredMessageBox(LPCWSTR text, LPCWSTR caption, UINT flags)
{
    MUIApp& ui = MUIApp::GetInstance();
    const int x = ui.GetViewWidth() / 2;
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const HWND owner =
        ChooseOwner(WindowFromPoint(POINT{x, height / 2}), WindowFromPoint(POINT{x, height * 4 / 5}));
    return MessageBoxW(owner ? owner : ui.GetView(), text, caption ? caption : m_pszAppName, flags);
}
