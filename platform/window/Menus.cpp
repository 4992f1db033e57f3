#include "platform/window/Menus.h"

BOOL DestroyMenu(HMENU)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
