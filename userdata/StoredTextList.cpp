/*
 * Converts a list of texts to one stored value and back. The value holds no count, so the list
 * ends where the bytes end.
 */
#include "userdata/StoredTextList.h"

#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/store/MDataBase.h"

bool LoadTextList(const WCHAR* key, std::vector<CString>& out)
{
    out.clear();
    std::vector<unsigned char> bytes;
    // An absent key stops here with the list already emptied.
    return MDataBase::GetInstance()->ReadWhole(key, bytes) &&
           ParseTextList(bytes.data(), static_cast<int>(bytes.size()), out);
}

bool ParseTextList(const unsigned char* bytes, int length, std::vector<CString>& out)
{
    zentlib::MBytesReader reader(bytes, length);
    zentlib::MBytesReader::ReadStringList(out, reader);
    // Stopping short of the end tells a damaged value from a whole one.
    return reader.GetPosition() == reader.GetSize();
}

bool SaveTextList(const WCHAR* key, const std::vector<CString>& list)
{
    zentlib::MBytesWriter writer;
    return zentlib::MBytesWriter::WriteStringList(list, writer) &&
           MDataBase::GetInstance()->WriteBuffer(key, writer);
}
