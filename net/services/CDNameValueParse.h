#pragma once

class IStreamReader;
class NameValueList;

// Reads a content item of the name/value form and appends its pairs (NameValueList::Add): a type code and
// the entry count with its sizes, then per entry a type code, m (2 or 3) and two sizes (when m is 3, one
// more size and a typed text that is skipped), a typed name and a typed value. An m other than 2 or 3, or a
// short entry, ends the list; the pairs read before it stay. False when the head cannot be read.
bool CDNameValueParse(IStreamReader& reader, NameValueList& list);
