#pragma once

#include "base/stream/NameValue.h"
#include "platform/mfc/CString.h"

#include <new>
#include <vector>

// One WML task of a deck, as the deck builder makes it from a go, prev or refresh element and its setvar
// (and, for go, postfield) children; the page's script action runs it when its id arrives as a command text.
// The three passes work on the task's name/value lists: for a go task the postfields first, then the setvars.
class IScriptTask
{
public:
    enum Kind : int
    {
        kGo = 0,
        kRefresh = 1,
        kPrev = 2,
    };

    virtual ~IScriptTask() = default;

    // Answers 1 and changes nothing: references in tasks are resolved when the task runs.
    virtual int SubstituteVariables(const NameValueList* variables) { return 1; }
    // Every name and value equal to from (exactly) that does not begin with "$" becomes to.
    virtual void ReplaceText(const CString& from, const CString& to);
    // The first reference in every name and value replaced by its value in variables (empty when unset).
    virtual void SubstituteWmlVariables(const NameValueList& variables);
    // A new copy of the same kind, owned by the caller; null when memory runs out.
    virtual IScriptTask* Clone() const = 0;
    // One line: the kind's element name, the id in quotes, then what the kind adds and the lists.
    virtual CString Dump() const;

    int GetKind() const { return m_kind; }
    const CString& GetId() const { return m_id; }
    void SetId(const CString& id) { m_id = id; }
    NameValueList& GetSetVars() { return m_setVars; }
    const NameValueList& GetSetVars() const { return m_setVars; }

protected:
    IScriptTask(int kind, const CString& id) : m_kind(kind), m_id(id) {}
    IScriptTask(const IScriptTask&) = default;
    IScriptTask& operator=(const IScriptTask&) = delete;

    // The lists the passes work on, in their order.
    virtual std::vector<NameValueList*> GetLists() { return {&m_setVars}; }
    static void DumpList(CString& out, const WCHAR* label, const NameValueList& list);

private:
    int m_kind;
    CString m_id;
    NameValueList m_setVars;
};

// A go task: load href, by method (post when "post" in any case), with the postfields as its parameters,
// after storing the setvars in the target site's variables.
class MWAPGoTask : public IScriptTask
{
public:
    explicit MWAPGoTask(const CString& id) : IScriptTask(kGo, id) {}

    IScriptTask* Clone() const override { return new (std::nothrow) MWAPGoTask(*this); }
    CString Dump() const override;

    const CString& GetHref() const { return m_href; }
    void SetHref(const CString& href) { m_href = href; }
    const CString& GetMethod() const { return m_method; }
    void SetMethod(const CString& method) { m_method = method; }
    bool GetSendReferer() const { return m_sendReferer != 0; }
    void SetSendReferer(bool send) { m_sendReferer = send ? 1 : 0; }
    NameValueList& GetPostFields() { return m_postFields; }
    const NameValueList& GetPostFields() const { return m_postFields; }

protected:
    std::vector<NameValueList*> GetLists() override { return {&m_postFields, &GetSetVars()}; }

private:
    MWAPGoTask(const MWAPGoTask&) = default;

    CString m_href;
    CString m_method;
    BYTE m_sendReferer = 0;
    NameValueList m_postFields;
};

// A prev task: back in the window's history, or to the page's referrer after storing the setvars.
class MWAPPrevTask : public IScriptTask
{
public:
    explicit MWAPPrevTask(const CString& id) : IScriptTask(kPrev, id) {}

    IScriptTask* Clone() const override { return new (std::nothrow) MWAPPrevTask(*this); }

private:
    MWAPPrevTask(const MWAPPrevTask&) = default;
};

// A refresh task: the page again, after storing the setvars.
class MWAPRefreshTask : public IScriptTask
{
public:
    explicit MWAPRefreshTask(const CString& id) : IScriptTask(kRefresh, id) {}

    IScriptTask* Clone() const override { return new (std::nothrow) MWAPRefreshTask(*this); }

private:
    MWAPRefreshTask(const MWAPRefreshTask&) = default;
};
