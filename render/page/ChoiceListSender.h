#pragma once

#include "platform/mfc/CString.h"

class MControl;
class MHtmlSelect;

// Asks the window for the multiple-choice list of a select field (command 0x1709, synchronously): the head
// text, the asking control, the options' texts and selected flags. The window writes the user's choice back
// into the field before the call returns.
void SendChoiceList(const CString& headText, MControl* control, const MHtmlSelect& select);
