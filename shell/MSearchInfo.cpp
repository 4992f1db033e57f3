/*
 * Turns a content item into the start-search engine, and a keyword into a search address.
 * LoadStartSearch has to run first, since AddKeyword builds on the pattern it leaves in the
 * object. The keyword list is not held in memory: each search reads it from the store, changes it
 * and writes it back whole, oldest first.
 */
#include "shell/MSearchInfo.h"

#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "base/store/MDataBase.h"
#include "base/text/TextEscapes.h"
#include "base/store/UserSettings.h"
#include "net/services/CDLinkList.h"
#include "net/services/MCDData.h"
#include "render/gfx/ImageFactory.h"
#include "render/skin/MSkinImageTable.h"

#include <algorithm>
#include <vector>

MSearchInfo::MSearchInfo() = default;
MSearchInfo::~MSearchInfo() = default;

void MSearchInfo::LoadStartSearch(MCDData& items)
{
    m_icon.reset();
    CDLinkList engines;
    if (items.LoadLinkList(kEngineItem, engines) && engines.GetCount() > 0)
    {
        UserSettings* settings = UserSettings::GetInstance();
        int index = 0;
        {
            // The settings lock covers only the index lookup; the image is decoded after it is
            // released.
            MLockGuard guard(settings->Lock());
            index = settings->GetSearchEngine(engines.GetCount());
        }
        const CDLinkEntry& engine = engines.GetAt(index);
        m_icon = CreateImageFromBuffer(engine.image);
        m_pattern = engine.firstText;
        return;
    }
    m_icon = CreateImageFromEntry(MSkinImageTable::GetInstance().GetEntry(kDefaultIconSlot), 100);
    m_pattern.Empty();
}

void MSearchInfo::AddKeyword(const CString& keyword, CString& address)
{
    // NOTE: the pattern comes from the server, so the keyword is put in by replacement, never by formatting.
    address = m_pattern;
    address.Replace(u"%s", UrlEncode(keyword));
    RecordKeyword(keyword);
}

void MSearchInfo::RecordKeyword(const CString& keyword)
{
    if (keyword.IsEmpty())
        return;
    IDB& store = *MDataBase::GetInstance();
    zentlib::MBytesReader reader;
    std::vector<CString> keywords;
    if (store.ReadBuffer(kKeywordsKey, reader))
        zentlib::MBytesReader::ReadStringList(keywords, reader);
    // Done before the trim, so that repeating one of 8 keywords moves it to the end and drops no
    // other.
    std::erase(keywords, keyword);
    // Frees one place for the push below: of 8 keywords the first goes, of a stored list of 10 the
    // first 3.
    if (static_cast<int>(keywords.size()) >= kMaxKeywords)
        keywords.erase(keywords.begin(), keywords.end() - (kMaxKeywords - 1));
    keywords.push_back(keyword);
    zentlib::MBytesWriter writer;
    zentlib::MBytesWriter::WriteStringList(keywords, writer);
    store.WriteBuffer(kKeywordsKey, writer);
}
