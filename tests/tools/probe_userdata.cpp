/*
 * Shows one personal data record from a device's store as readable lines. Run opens the device
 * folder, reads the whole value and passes it to Print, which picks a printer by the key. The
 * printers append to one output string and report separately whether the record was whole, so the
 * text is written first and the exit code follows from that report.
 */
#include "base/stream/MBytesReader.h"
#include "base/store/MDataBase.h"
#include "base/text/TextConversion.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/tools/Probe.h"
#include "userdata/MAutoFormItem.h"
#include "userdata/MFavoriteList.h"
#include "userdata/MHistoryInfoListUnit.h"
#include "userdata/MShortKeyMap.h"
#include "userdata/StoredTextList.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using tovix::probe::Fail;

std::string Text(const CString& text)
{
    return ToUtf8String(text);
}

std::string Hex16(const CString& key)
{
    std::string hex;
    for (WCHAR unit : key.Str())
    {
        // The mask limits a unit to 16 bits, so at most four digits and the terminator go into the
        // buffer.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(unit & 0xFFFF));
        hex += digits;
    }
    return hex;
}

// Each printer answers false for a damaged record.
bool PrintTextList(const std::vector<unsigned char>& bytes, std::string& out)
{
    std::vector<CString> list;
    // Entries the parser put in the list are printed even when it reports damage.
    const bool whole = ParseTextList(bytes.data(), static_cast<int>(bytes.size()), list);
    for (const CString& entry : list)
        out += Text(entry) + "\n";
    return whole;
}

bool PrintHistory(zentlib::MBytesReader& reader, std::string& out)
{
    MHistoryInfoListUnit history;
    const bool whole = history.Read(reader) == 1;
    MHistoryInfo entry;
    // The loop has no count to go by: it ends when GetEntry answers false for an index.
    for (int i = 0; history.GetEntry(i, entry); i++)
        out += Text(entry.title) + "\t" + Text(entry.url) + "\t" + (entry.direct ? "1" : "0") + "\n";
    return whole;
}

bool PrintFavorites(zentlib::MBytesReader& reader, std::string& out)
{
    // The count is read through a copy of the reader, so the original still stands at the start of
    // the record when the list reads it.
    zentlib::MBytesReader counter = reader;
    int count = 0;
    counter.ReadInt(count);
    MFavoriteList list;
    list.Read(reader);
    for (int i = 0; i < list.GetCount(); i++)
    {
        const MFavoriteItem& item = *list.GetAt(i);
        out += Text(item.title) + "|" + Text(item.folder) + "|" + Text(item.url) + "|" +
               std::to_string(item.direct) + "|" + std::to_string(item.id) + "\n";
    }
    // Compares the count stored in the record with the items that were loaded: a record that
    // announces 5 but yields 3 is damaged. A negative count is taken as 0, so it matches an empty
    // list.
    return list.GetCount() == std::max(count, 0);
}

bool PrintShortKeys(const std::vector<unsigned char>& bytes, std::string& out)
{
    // The size must match exactly before the bytes are copied over the struct, since memcpy would
    // read past the end of a shorter value.
    if (bytes.size() != MShortKeyMap::kRecordSize)
        return false;
    ShortKeyRecord record;
    std::memcpy(&record, bytes.data(), sizeof record);
    out += "window " + std::to_string(record.window) + "\nhotkey " + std::to_string(record.hotKey) + "\n";
    for (int i = 0; i < 12; i++)
        out += "combination " + std::to_string(i) + " " + std::to_string(record.combination[i]) + "\n";
    for (int i = 0; i < 15; i++)
        out += "single " + std::to_string(i) + " " + std::to_string(record.single[i]) + "\n";
    return true;
}

// Values are never shown: only whether each is sealed and its stored length.
bool PrintForms(zentlib::MBytesReader& reader, std::string& out)
{
    // There is no item count. Items follow one another until the bytes run out or an item with an
    // empty key appears, and both endings count as whole.
    while (reader.GetPosition() < reader.GetSize())
    {
        CString key;
        NameValueList fields;
        CString extra1;
        CString extra2;
        // The parts of an item must be read in this order, as each read starts where the last one
        // stopped. Items printed before a failed read stay in the output.
        if (!reader.ReadString(key) || !fields.Deserialize(reader) || !reader.ReadString(extra1) ||
            !reader.ReadString(extra2))
            return false;
        if (key.IsEmpty())
            return true;
        out += "item " + Hex16(key) + "\n";
        for (int i = 0; i < fields.GetCount(); i++)
            out += "  " + Text(fields.NameAt(i)) +
                   (MAutoFormItem::IsSealed(fields.ValueAt(i)) ? " protected " : " plain ") +
                   std::to_string(fields.ValueAt(i).GetLength()) + "\n";
    }
    return true;
}

bool Print(const std::string& key, const std::vector<unsigned char>& bytes, std::string& out)
{
    // Serves the printers that read step by step; text lists and short keys take the bytes
    // directly. An unknown key prints nothing and answers false, so it ends in the same message as
    // a damaged record.
    zentlib::MBytesReader reader(bytes.data(), static_cast<int>(bytes.size()));
    if (key == "IUL" || key == "PFH" || key == "CMW" || key == "CPD")
        return PrintTextList(bytes, out);
    if (key == "his2")
        return PrintHistory(reader, out);
    if (key == "FAVX")
        return PrintFavorites(reader, out);
    if (key == "SCK")
        return PrintShortKeys(bytes, out);
    if (key == "AUF")
        return PrintForms(reader, out);
    return false;
}

int Run(const std::vector<std::string>& args)
{
    if (args.size() != 3 || args[1] != "show")
        return Fail("usage: userdata DEVICE show KEY");
    if (!tovix::profile::OpenDevice(args[0]))
        return Fail("cannot open the device folder");
    std::vector<unsigned char> bytes;
    if (!MDataBase::GetInstance()->ReadWhole(Utf8ToString(args[2]), bytes))
        return Fail("no value " + args[2]);
    std::string out;
    const bool whole = Print(args[2], bytes, out);
    tovix::probe::WriteStdout(out);
    return whole ? 0 : Fail("damaged or unknown record " + args[2]);
}

const tovix::probe::Registration
    registration("userdata", Run, "userdata DEVICE show KEY   a personal data record, one entry a line");

} // namespace
