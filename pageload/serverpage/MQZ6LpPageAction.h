#pragma once

#include "pageload/script/MQZScriptAction.h"

#include "contracts/MPageSession.h"
#include "platform/mfc/CString.h"

// The script action the proxy loader gives every page it builds: the server-page verbs, and a local server
// page (a content item, or a page file) loaded into the same page in place of what it showed, kept so that
// it can be loaded again. It has a page session as the program's own pages do. UI thread.
class MQZ6LpPageAction : public MQZScriptAction
{
public:
    // An empty session and no local page; the page keeps and owns the action.
    explicit MQZ6LpPageAction(MQZPage* page);

    MPageSession* GetSession() override { return &m_session; }

    // text is "ext:lp:" followed by a content-item name or a "file://" address: the children go, the page is
    // emptied and the local page read into it; the page's source address becomes the text. False when the
    // local page could not be read (the page is left empty) or the text is no "ext:lp:" text (nothing
    // changes).
    bool LoadLocalFile(const CString& text);
    // Loads the kept text again; nothing while none was loaded.
    void Reload();
    const CString& GetLocalPageText() const { return m_localPageText; }

private:
    MPageSession m_session;
    CString m_localPageText;
};
