#pragma once

#include "platform/mfc/CString.h"

class MTypeSet;

// The header of a section of the program's form pages: the title in bold in a box of the skin's two
// section-header colours, with the gaps around it that the settings pages use.
void AddSectionHeader(MTypeSet* typesetter, const CString& title);
