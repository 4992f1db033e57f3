/*
 * Lets a task travel through a card's tag list like a tag, handing text replacement, substitution
 * and dumps on to the task it owns.
 */
#include "markup/deck/MWAPScriptTag.h"

#include "markup/tag/MTagBuider.h"

MWAPScriptTag::MWAPScriptTag(IScriptTask* task) : m_task(task)
{
    m_kind = kTagStart;
    SetElement(nullptr, kElementScriptTask);
}

int MWAPScriptTag::SubstituteVariables(const NameValueList* variables)
{
    if (!variables || variables->GetCount() == 0)
        return 0;
    // The task's own answer is dropped, so the caller gets 1 for a filled list even without a
    // task.
    if (m_task)
        m_task->SubstituteVariables(variables);
    return 1;
}

int MWAPScriptTag::ReplaceText(const CString& from, const CString& to)
{
    if (m_task)
        m_task->ReplaceText(from, to);
    return 1;
}

CString MWAPScriptTag::Dump() const
{
    CString out = MTag::Dump();
    if (m_task)
        out += m_task->Dump(); // after the tag's empty element name
    return out;
}
