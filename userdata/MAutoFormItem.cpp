/*
 * Serialises one saved login form and seals its field values on the way out. Write turns each
 * plain value into UTF-16 bytes, encrypts them with the item's key as entropy and stores the
 * prefix followed by Base64. Read takes in the whole item first and then undoes those steps value
 * by value. Both need the same key text, so changing an item's key while values are still sealed
 * leaves them unopenable.
 */
#include "userdata/MAutoFormItem.h"

#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/text/TextSearch.h"
#include "platform/shell/DataProtection.h"
#include "userdata/Base64Text.h"

#include <string>

namespace
{

constexpr int kEntryMarker = 1024;
constexpr int kEndMarker = 1025;

// Low byte first, whatever the machine's byte order. Utf16Text is the inverse, and the entropy
// built here must come out the same for sealing and opening.
std::string Utf16Bytes(const CString& text)
{
    std::string bytes;
    for (WCHAR unit : text.Str())
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

CString Utf16Text(const std::string& bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); i++)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return CString(std::move(text));
}

// Borrows the string's buffer without a copy, so the string must outlive the blob; that is why
// callers keep their bytes in named locals.
DATA_BLOB Blob(const std::string& bytes)
{
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// The blob's bytes; the blob is freed.
std::string Take(DATA_BLOB& blob)
{
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

bool Seal(const CString& value, const CString& key, CString& sealed)
{
    const std::string plain = Utf16Bytes(value);
    const std::string entropy = Utf16Bytes(key);
    DATA_BLOB in = Blob(plain);
    DATA_BLOB salt = Blob(entropy);
    DATA_BLOB out = {};
    if (!CryptProtectData(&in, nullptr, &salt, nullptr, nullptr, 0, &out))
        return false;
    sealed = CString(MAutoFormItem::kProtectedPrefix) + EncodeBase64(Take(out));
    return true;
}

// The plain value of a sealed one; false when it does not open.
bool Open(const CString& sealed, const CString& key, CString& value)
{
    std::string bytes;
    if (!DecodeBase64(sealed.Mid(CString(MAutoFormItem::kProtectedPrefix).GetLength()), bytes))
        return false;
    const std::string entropy = Utf16Bytes(key);
    DATA_BLOB in = Blob(bytes);
    DATA_BLOB salt = Blob(entropy);
    DATA_BLOB out = {};
    if (!CryptUnprotectData(&in, nullptr, &salt, nullptr, nullptr, 0, &out))
        return false;
    value = Utf16Text(Take(out));
    return true;
}

} // namespace

bool MAutoFormItem::IsSealed(const CString& value)
{
    return StartsWith(value, kProtectedPrefix);
}

bool MAutoFormItem::Write(zentlib::MBytesWriter& writer) const
{
    if (!writer.WriteString(key))
        return false;
    for (int i = 0; i < fields.GetCount(); i++)
    {
        CString stored = fields.ValueAt(i);
        // A value that stayed sealed goes out as it is. Sealing it again would wrap it twice,
        // while Read takes off only one layer.
        if (!IsSealed(stored) && !Seal(fields.ValueAt(i), key, stored))
            return false; // NOTE: a value that cannot be sealed is never written in the clear
        // No count is written in front: a marker precedes each name and value, and the end marker
        // closes the entries.
        if (!writer.WriteInt(kEntryMarker) || !writer.WriteString(fields.NameAt(i)) ||
            !writer.WriteString(stored))
            return false;
    }
    return writer.WriteInt(kEndMarker) && writer.WriteString(extra1) && writer.WriteString(extra2);
}

bool MAutoFormItem::Read(zentlib::MBytesReader& reader)
{
    NameValueList stored;
    if (!reader.ReadString(key) || !stored.Deserialize(reader) || !reader.ReadString(extra1) ||
        !reader.ReadString(extra2))
        return false;
    // Replaced only after the whole item was read, so a record that ends early leaves fields
    // alone, though key may have changed by then.
    fields = NameValueList();
    for (int i = 0; i < stored.GetCount(); i++)
    {
        CString value = stored.ValueAt(i);
        // Open sets value only on success, so its result can be ignored.
        if (IsSealed(value))
            Open(stored.ValueAt(i), key, value); // one that does not open stays sealed
        fields.Add(stored.NameAt(i), value);
    }
    return true;
}
