#include "userdata/StoredTextList.h"

#include "base/MBytesReader.h"
#include "base/MBytesWriter.h"
#include "base/MDataBase.h"

void LoadTextList(const WCHAR* key, std::vector<CString>& out)
{
    out.clear();
    std::vector<unsigned char> bytes;
    if (!MDataBase::GetInstance()->ReadWhole(key, bytes))
        return;
    zentlib::MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
    zentlib::MBytesReader::ReadStringList(out, reader);
}

bool SaveTextList(const WCHAR* key, const std::vector<CString>& list)
{
    zentlib::MBytesWriter writer;
    return zentlib::MBytesWriter::WriteStringList(list, writer) &&
           MDataBase::GetInstance()->WriteBuffer(key, writer);
}
