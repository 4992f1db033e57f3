/*
 * Swaps the content of an existing page for a local server page and remembers the text it came
 * from, so that Reload can take the same path again.
 */
#include "pageload/serverpage/MQZ6LpPageAction.h"

#include "base/text/TextSearch.h"
#include "pageload/serverpage/MQZ6Parser.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

#include <memory>

namespace
{

constexpr const WCHAR* kLocalPagePrefix = u"ext:lp:";

} // namespace

MQZ6LpPageAction::MQZ6LpPageAction(MQZPage* page) : MQZScriptAction(page) {}

bool MQZ6LpPageAction::LoadLocalFile(const CString& text)
{
    MQZPage* page = GetPage();
    if (!page || !StartsWith(text, kLocalPagePrefix))
        return false;
    // Kept before the read, so that a load that fails can still be repeated by Reload.
    m_localPageText = text;
    const CString name = text.Mid(CString(kLocalPagePrefix).GetLength());
    ReleaseChildren();
    page->Reset();
    const std::unique_ptr<MTypeSet> typesetter(MTypeSet::Create(page));
    MQZ6Parser reader(typesetter.get(), nullptr, nullptr);
    const bool loaded = reader.LoadFile(name);
    // Set after Reset and the read, and also when the read failed.
    page->GetRequest().sourceUrl = text;
    return loaded;
}

void MQZ6LpPageAction::Reload()
{
    if (!m_localPageText.IsEmpty())
        LoadLocalFile(m_localPageText);
}
