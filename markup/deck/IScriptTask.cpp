/*
 * Rewrites and prints the name/value lists of a WML task. Both rewriting passes reach the lists
 * through the virtual GetLists, so a go task has its postfields handled as well without overriding
 * either pass, while the dumps name their lists directly.
 */
#include "markup/deck/IScriptTask.h"

#include "base/text/TextSearch.h"
#include "base/url/WmlVariableText.h"
#include "markup/tag/MTag.h"

void IScriptTask::ReplaceText(const CString& from, const CString& to)
{
    for (NameValueList* list : GetLists())
    {
        NameValueList replaced;
        for (int i = 0; i < list->GetCount(); i++)
        {
            NameValue entry = list->GetAt(i);
            for (CString* text : {&entry.name, &entry.value})
                if (*text == from && !StartsWith(*text, u"$"))
                    *text = to;
            replaced.Add(entry.name, entry.value);
        }
        *list = std::move(replaced);
    }
}

void IScriptTask::SubstituteWmlVariables(const NameValueList& variables)
{
    for (NameValueList* list : GetLists())
        ::SubstituteWmlVariables(*list, variables);
}

CString IScriptTask::Dump() const
{
    // Two names are enough here, because the go task has its own Dump.
    CString out = m_kind == kRefresh ? u"refresh " : u"prev ";
    AppendDumpQuoted(out, m_id);
    DumpList(out, u"setvar", m_setVars);
    return out;
}

void IScriptTask::DumpList(CString& out, const WCHAR* label, const NameValueList& list)
{
    for (int i = 0; i < list.GetCount(); i++)
    {
        out += u' ';
        out += label;
        out += u' ';
        AppendDumpQuoted(out, list.GetAt(i).name);
        out += u'=';
        AppendDumpQuoted(out, list.GetAt(i).value);
    }
}

CString MWAPGoTask::Dump() const
{
    CString out = u"go ";
    AppendDumpQuoted(out, GetId());
    out += u" href=";
    AppendDumpQuoted(out, m_href);
    if (!m_method.IsEmpty())
    {
        out += u" method=";
        AppendDumpQuoted(out, m_method);
    }
    if (m_sendReferer)
        out += u" sendreferer";
    DumpList(out, u"postfield", m_postFields);
    DumpList(out, u"setvar", GetSetVars());
    return out;
}
