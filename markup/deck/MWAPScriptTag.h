#pragma once

#include "markup/deck/IScriptTask.h"
#include "markup/tag/MTag.h"

#include <memory>

// The tag a WML task leaves in its card: a start tag of element 26 without name or attributes that owns the
// task the deck builder made of a go, prev or refresh element. The tag handler registers its task in the
// page's script action.
class MWAPScriptTag : public MTag
{
public:
    // Takes the task.
    explicit MWAPScriptTag(IScriptTask* task);

    // 0 without a list or with an empty one; otherwise the task's own substitution, and 1.
    int SubstituteVariables(const NameValueList* variables) override;
    // The task's text replacement; answers 1.
    int ReplaceText(const CString& from, const CString& to) override;
    // The tag's line, then the task's.
    CString Dump() const override;

    IScriptTask* GetTask() const { return m_task.get(); }

private:
    std::unique_ptr<IScriptTask> m_task;
};
