/*
 * Writes an anchor's name, its line ends escaped, into dumps.
 */
#include "render/page/MInsideLinkRegion.h"

#include "base/text/TextEscapes.h"

void MInsideLinkRegion::DumpDetails(CString& out) const
{
    out.AppendFormat(u" \"%s\"", EscapeLineEnds(m_name));
}
