#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>

class MHtmlControl;

// A page resource: forms, controls and image objects. The page keeps its resources and deletes them with
// itself.
class MResource
{
public:
    MResource();
    virtual ~MResource() = default;
    MResource(const MResource&) = delete;
    MResource& operator=(const MResource&) = delete;

    // 1 image, 2 form, 5 control (-1 for a form that is invisible to form lookups).
    virtual int GetType() const = 0;
    // The form field the resource owns, or null.
    virtual MHtmlControl* GetField() const { return nullptr; }
    virtual CString GetName() const { return CString(); }
    virtual int GetId() const { return -1; }

    // "id" and a decimal number that no other resource of this run has, used to name forms in command texts.
    // NOTE: the number is a serial given at construction, not the object's address: a handle text never
    // names a later object that happens to reuse the memory.
    void GetHandleName(CString& out) const;

private:
    std::uint64_t m_serial;
};
