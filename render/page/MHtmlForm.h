#pragma once

#include "render/gfx/MResource.h"

#include <vector>

class MHtmlControl;

// A form: where and how it is submitted, and its fields (not owned: their controls own them). A form made as
// not-a-form answers type -1 and is invisible to form lookups.
class MHtmlForm : public MResource
{
public:
    MHtmlForm(const CString& action, bool post, const CString& encodingType, const CString& charset,
              bool notAForm, bool paidPage);

    int GetType() const override { return m_notAForm ? -1 : 2; }
    int GetId() const override { return m_id; }

    // "post" or "get".
    CString GetMethod() const { return m_post ? u"post" : u"get"; }
    const CString& GetAction() const { return m_action; }
    const CString& GetEncodingType() const { return m_encodingType; }
    const CString& GetCharset() const { return m_charset; }
    bool IsPaidPage() const { return m_paidPage != 0; }
    void SetId(int id) { m_id = id; }
    // Appends unless null.
    void AddField(MHtmlControl* field);
    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
    MHtmlControl* GetFieldAt(int index) const { return m_fields[static_cast<size_t>(index)]; }
    bool HasField(const MHtmlControl* field) const;
    // Clears every radio of the form with the field's name, then checks the field.
    void CheckRadio(MHtmlControl* field);
    // Every field back to its default.
    void ResetFields();

private:
    int m_id = 0;
    BYTE m_paidPage = 0;
    BYTE m_post = 0;
    std::vector<MHtmlControl*> m_fields;
    BYTE m_notAForm = 0;
    CString m_action;
    CString m_encodingType;
    CString m_charset;
};
