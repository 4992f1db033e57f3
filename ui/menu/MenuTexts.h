#pragma once

#include "contracts/ShellCommands.h"
#include "platform/mfc/CString.h"

class MFont;
class MMenuItemList;

// Texts that menus show but did not write themselves (clipboard phrases, window titles): every "." becomes
// the full-width full stop, so that the text is not taken for a submenu path.
CString WithoutPathStops(const CString& text);
// A marked clipboard phrase as a menu item: line breaks as blanks, no path stops, and cut before the
// character that takes its weight past 12 (1 for a character of the first 256, else 2), three full-width
// stops then marking the cut.
CString ShortenClipEntry(const CString& text);
// When there is a marked clipboard phrase, a separator and then one item per phrase that pastes it
// (BaseCommand::kPasteMarked + its index).
void AddMarkedClipEntries(MMenuItemList& list);
// The text up to and including the character at which its width in the font first passes `width` pixels;
// the whole text when it fits.
CString CutToWidth(const CString& text, MFont* font, int width);
