#pragma once

#include "pageload/script/MSuperScriptAction.h"

#include "base/thread/RefPtr.h"
#include "contracts/MPageSession.h"
#include "platform/mfc/CString.h"

#include <memory>

class IUINotify;
class MQZPage;
class MTypeSet;

// The base of every page the program builds in code: it takes the parameters of the "ext:page:" text that
// opened it, typesets its document, and then answers the page's command texts, commands and the window's
// periodic event. The page document owns it; it reports to the window whose sink it was given last.
class MLocalPage : public MSuperScriptAction
{
public:
    MLocalPage() = default;
    ~MLocalPage() override = default;

    // Builds the page of the text for a page object just made, which the new document then owns: the session
    // from the text, OnBeforeCreate, OnBeforeBuild, BuildPage, the content size. The document's request
    // carries the text as its address.
    static zentlib::RefPtr<MQZPage> CreatePage(std::unique_ptr<MLocalPage> action, const CString& text,
                                               IUINotify* notify);

    MPageSession* GetSession() override { return &m_session; }
    void SetNotify(IUINotify* notify) override { m_notify = notify; }
    int DoUrl(LPCWSTR text, IUINotify* notify) override = 0;
    void BuildPage(MTypeSet* typesetter) override = 0;
    // Empties the document and builds it again in place, children made afresh (OnBeforeBuild, BuildPage).
    void Rebuild() override;
    // Hooks for a page: before its first build, and before every build.
    virtual void OnBeforeCreate() {}
    virtual void OnBeforeBuild() {}

    // Runs a command text or address through the window; -1 before the page has a window.
    LRESULT ExecuteUrl(const CString& text);

protected:
    IUINotify* GetNotify() const { return m_notify; }

private:
    // OnBeforeBuild, BuildPage through a typesetter of its own, and the content size.
    void Typeset();

    MPageSession m_session;
    IUINotify* m_notify = nullptr;
};
