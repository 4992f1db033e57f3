#pragma once

#include "device/FavoriteRecord.h"

// Releases the three strings at the start of a record: the favourite record {URL, folder, name}.
inline void DestroyThreeStrings(FavoriteRecord& record)
{
    record.url.Empty();
    record.folder.Empty();
    record.name.Empty();
}
