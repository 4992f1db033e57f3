/*
 * Fills the advertisement list by giving ReadEntryList the field order of one entry. The reads are
 * chained with &&, so the first field that fails drops its whole entry and ends the list.
 */
#include "net/services/CDAdList.h"

#include "base/stream/IStreamReader.h"
#include "net/services/CDStreamFields.h"

bool CDAdList::Parse(IStreamReader& reader)
{
    return ReadEntryList(reader, kType, m_entries,
                         [](IStreamReader& stream, CDAdEntry& entry)
                         {
                             return ReadTypedString(stream, entry.thirdText) &&
                                    ReadTypedString(stream, entry.firstText) &&
                                    ReadTypedString(stream, entry.secondText) &&
                                    ReadTypedBlob(stream, entry.image);
                         });
}
