#include "platform/imaging/ImageLoader.h"

#include "platform/kernel/LastError.h"

// FIXME: the bitmap is made once the drawing layer offers DIB sections.
HBITMAP SHLoadImageFile(LPCTSTR fileName)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}
