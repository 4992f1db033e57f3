#pragma once

#include "platform/mfc/CString.h"

// A favourite of the system browser. A record with an empty URL and an empty folder is a folder entry whose
// name is the folder's name.
struct FavoriteRecord
{
    CString url;
    CString folder; // the folder the favourite belongs to; empty for none
    CString name;   // the favourite's title
};
