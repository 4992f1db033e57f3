#pragma once

// A list of the records of one kind of connection entry, read from the registry as a whole.

#include "platform/mfc/CString.h"

#include <vector>

template <class Record> class MBaseEntry
{
public:
    virtual ~MBaseEntry() = default;

    virtual void Clear() { m_records.clear(); }
    // Reads the records from the registry.
    virtual void Load() = 0;
    // The base: true only when the list is not empty and a key is given; the lists add their own rules.
    virtual bool Find(const CString& key, Record& out) const { return !m_records.empty() && !key.IsEmpty(); }

    void Reload()
    {
        Clear();
        Load();
    }

    const std::vector<Record>& Records() const { return m_records; }

protected:
    std::vector<Record> m_records;
};
