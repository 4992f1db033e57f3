/*
 * Registers a window class from a zeroed description with only its name and procedure set.
 */
#include "platform/window/detail/PlainClass.h"

namespace tovix::window
{

ATOM RegisterPlainClass(LPCWSTR name, WNDPROC procedure)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    return RegisterClassW(&windowClass);
}

} // namespace tovix::window
