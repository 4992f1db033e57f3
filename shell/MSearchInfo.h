#pragma once

#include "platform/mfc/CString.h"
#include "render/gfx/IImageObject.h"

#include <memory>

class MCDData;

// The start-search engine (its search address pattern and icon, from the content item "sl_start_search") and
// the recent search keywords, kept under "SVALUE": one of the runtime hub's units, used on the UI thread.
class MSearchInfo
{
public:
    static constexpr const WCHAR* kEngineItem = u"sl_start_search";
    static constexpr const WCHAR* kKeywordsKey = u"SVALUE";
    static constexpr int kMaxKeywords = 8;
    // The built-in image shown when no engine came from the content items.
    static constexpr int kDefaultIconSlot = 2;

    MSearchInfo();
    virtual ~MSearchInfo();
    MSearchInfo(const MSearchInfo&) = delete;
    MSearchInfo& operator=(const MSearchInfo&) = delete;

    // True when no engine came from the content items.
    bool IsEmpty() const { return m_pattern.IsEmpty(); }
    const CString& GetPattern() const { return m_pattern; }
    // The engine's icon, or the default icon; null only before LoadStartSearch.
    IImageObject* GetIcon() const { return m_icon.get(); }
    // The engine of the settings' start-search index among the item's entries (an index outside them picks
    // the first): its first text is the pattern, its image the icon. Without the item, or an empty one, the
    // pattern is empty and the icon the built-in default.
    void LoadStartSearch(MCDData& items);
    // The search address: the pattern with every "%s" replaced by the keyword URL-encoded (empty while the
    // pattern is). Then records a keyword that is not empty: equal ones go, the oldest goes when 8 are left,
    // the keyword comes last.
    void AddKeyword(const CString& keyword, CString& address);

private:
    static void RecordKeyword(const CString& keyword);

    CString m_pattern;
    std::unique_ptr<IImageObject> m_icon;
};
