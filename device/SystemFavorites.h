#pragma once

// The favourites of the device's own browser: Internet shortcut files (".url") in the Favorites folder and
// its subfolders, and the browser's registry list.

#include "base/stream/FileItem.h"
#include "device/FavoriteRecord.h"

#include <vector>

// Reads an Internet shortcut: true when the entry's name contains ".url" and the file can be read. The URL is
// the text after the file's first "=" up to the end of its line, the name is the file name without ".url",
// the folder the last name of the file's directory.
bool ParseUrlFile(const FileItem& item, FavoriteRecord& out);
// Appends the shortcuts, then the registry favourites (folder empty), then a folder entry for every folder
// named that has none; "wsp:" addresses become "http:". Only http and https favourites are taken.
void ImportSystemFavorites(std::vector<FavoriteRecord>& out);
// Writes the record as an Internet shortcut named after it in the Favorites folder, replacing a file of that
// name; false when the folder is not found or the file cannot be written.
bool AddFavoriteShortcut(const FavoriteRecord& record);
