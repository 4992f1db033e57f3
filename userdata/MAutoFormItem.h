#pragma once

// One saved login form: its 16-character page key, its {field name, value} entries in form order, and two
// further strings kept as read. Values are plain in memory; in the record each is sealed with the device's
// data protection, the page key as associated data, and marked by kProtectedPrefix. A plain value of an older
// record reads as it stands; a sealed one that does not open stays sealed, is never filled and is written
// back unchanged.

#include "base/stream/NameValue.h"
#include "platform/mfc/CString.h"

namespace zentlib
{
class MBytesReader;
class MBytesWriter;
} // namespace zentlib

class MAutoFormItem
{
public:
    // U+FDD0 is a noncharacter: no typed value begins with it.
    static constexpr const WCHAR* kProtectedPrefix = u"\xFDD0"
                                                     u"AES1:";

    virtual ~MAutoFormItem() = default;

    // The item's fields, its values sealed; false, and nothing of a half item worth keeping, when a value
    // cannot be sealed or the writer refuses a field.
    virtual bool Write(zentlib::MBytesWriter& writer) const;
    // Reads one item, opening the sealed values; false when the record ends inside it.
    virtual bool Read(zentlib::MBytesReader& reader);

    // True for a value that stayed sealed (it did not open on this device).
    static bool IsSealed(const CString& value);

    CString key;
    NameValueList fields;
    CString extra1;
    CString extra2;
};
