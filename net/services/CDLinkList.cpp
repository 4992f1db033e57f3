/*
 * Reads link entries through the list reader shared with the advertisement form. The second text
 * comes before the first in the stream, so the order of the reads must stay.
 */
#include "net/services/CDLinkList.h"

#include "base/stream/IStreamReader.h"
#include "net/services/CDStreamFields.h"

bool CDLinkList::Parse(IStreamReader& reader)
{
    return ReadEntryList(reader, kType, m_entries,
                         [](IStreamReader& stream, CDLinkEntry& entry)
                         {
                             return ReadTypedString(stream, entry.secondText) &&
                                    ReadTypedString(stream, entry.firstText) &&
                                    ReadTypedBlob(stream, entry.image);
                         });
}
