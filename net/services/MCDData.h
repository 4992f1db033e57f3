#pragma once

#include "base/thread/MGuarded.h"
#include "base/thread/MLock.h"
#include "base/stream/NameValue.h"
#include "net/services/MCacheBufMap.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <functional>
#include <vector>

class CDAdList;
class CDLinkList;
class IStreamReader;
class Ibuf;

// The content items the maker's proxy servers push: it decides when the client asks for news, remembers which
// items must be fetched, reads item records out of proxy answers, keeps every item as a file of its own in
// the item folder, and hands items to the parts that show them. One of the runtime hub's units.
//
// Records are read on the proxy loading thread, the schedule runs on the UI thread, and item readers on
// either may ask for items while an exchange stores one: the in-memory copies, the pending names and the
// parameters each take a lock, the flags are atomic.
//
// Item file: the byte '@', the version as 128 bytes of zero-padded UTF-16LE (at most 63 characters), the
// data. NOTE: item names from the server name files, so only names of letters, digits and "_" are taken;
// any other names nothing, and no file outside the item folder is ever written, read or deleted.
class MCDData : public MCacheBufMap
{
public:
    static constexpr const WCHAR* kParamsItem = u"sl_qz_param";
    static constexpr const WCHAR* kUrlReplaceItem = u"ur_url_replace";
    static constexpr const WCHAR* kDialogItem = u"lp_dialog";
    static constexpr const WCHAR* kQueryCommand = u"ext:qz:querry";
    static constexpr int kDefaultQueryCycle = 86400; // seconds
    static constexpr int kMaxQueryCycle = 172800;
    static constexpr int kVersionFieldBytes = 128;
    static constexpr int kMaxVersionLength = 63;
    static constexpr int kItemHeaderBytes = 1 + kVersionFieldBytes;
    static constexpr int kMaxItemBytes = 4 * 1024 * 1024;
    // Record types.
    static constexpr int kItemRecord = 0x2712;
    static constexpr int kItemRecordAlt = 0x4A39;
    static constexpr int kNameVersion = 10000;
    static constexpr int kUpdateList = 20000;
    static constexpr int kWrapper = 0x7532;
    static constexpr int kWrapperAlt = 0x7533;
    // Versions with a meaning of their own.
    static constexpr const WCHAR* kKeepVersion = u"ffffffff";
    static constexpr const WCHAR* kDeleteVersion = u"00000000";

    MCDData();
    ~MCDData() override;

    // Whether an item of another version than "00000000" and "ffffffff" is stored; the base takes all.
    virtual bool AcceptItem(const CString& name, const CString& version, const unsigned char* data,
                            int length);
    // After an item was stored: for "sl_qz_param" the parameters are read again and the query scheduled.
    virtual void OnItemStored(const CString& name, const CString& version);

    // The item folder (path ends with "\"); the folder is created and the parameters read.
    void SetFolder(const CString& path);
    CString GetFolder() { return m_folder.Get(); }
    // The parameter as a decimal number; false when absent.
    bool GetParam(const CString& name, int& value);
    // The item's data into the buffer: the in-memory copy, else the item file (then kept as the copy). False
    // for an empty or refused name, a missing or short file, or a buffer that refuses the bytes.
    bool GetItemData(const CString& name, Ibuf& buffer);
    // The item parsed in its form; false when absent or when the form's head does not match.
    bool LoadLinkList(const CString& name, CDLinkList& list);
    bool LoadAdList(const CString& name, CDAdList& list);
    bool ReadNameValueItem(const CString& name, NameValueList& list);
    // The URL rewrite rules ("ur_url_replace": address, replacement).
    bool GetUrlReplaceList(NameValueList& list);
    // The version of the item file; false when the file is missing, 128 bytes or shorter, or not an item.
    bool ReadItemVersion(const CString& name, CString& version);

    // The data of an item file (from offset 129); false when it is 128 bytes or shorter or not an item.
    static bool ReadItemFile(const CString& path, Ibuf& data);
    // Writes an item file whole or not at all: '@', the version field, the data. NOTE: a version longer than
    // 63 characters keeps its first 63, so the field stays zero-terminated.
    static bool WriteItemFile(const CString& path, const CString& version, const unsigned char* data,
                              int length);
    // Letters, digits and "_" only, and not empty.
    static bool IsValidItemName(const CString& name);

    bool IsExchangeBusy() const { return m_exchangeBusy.load(); }
    // Ending the exchange (false) calls the wake that is set then, on the thread that ends it.
    void SetExchangeBusy(bool busy);
    // Who waits for the exchange's end (empty: no one): one waiter at a time, a later one takes the place.
    void SetExchangeEndWake(std::function<void()> wake);
    // allow: the next TakeQueryDue may take the query.
    void SetQueryPending(bool allow) { m_queryWithheld = !allow; }
    // When the query is allowed: withholds it again and answers true when no name is pending (a query element
    // is due), false when names are (an update element is due instead). False while withheld.
    bool TakeQueryDue();
    bool HasUpdateList();
    // Appends "name:version;" per pending name, in order, with the version of the local file (empty when
    // there is none).
    void BuildUpdateList(CString& text);
    void ClearUpdateList();

    // Asks for news once the query cycle has passed since the last query ("ext:qz:querry" posted to the UI
    // thread), else arms the query timer for what is left; nothing while the runtime hub holds no sn.
    void ScheduleQuery();
    int GetQueryCycle() const { return m_queryCycle.load(); }

    // A content-item record whose type the server-page reader has read: one item, an update list, a wrapper,
    // or any other record skipped. False when the record was short or malformed.
    bool OnRecord(IStreamReader& reader, int type);

private:
    // The path of the item's file; false for a name that is not valid, or before the folder is set.
    bool ItemPath(const CString& name, CString& path);
    void ReloadParams();
    // Stores, keeps or deletes the file as the version says; the in-memory copy goes in every case.
    void StoreItem(const CString& name, const CString& version, const unsigned char* data, int length);
    void OnItemVersion(const CString& name, const CString& version);
    void RemovePending(const CString& name);

    bool ReadRecord(IStreamReader& reader, int type, int depth);
    bool ReadItem(IStreamReader& reader, int depth);
    bool ReadUpdateList(IStreamReader& reader, int depth);
    // A name/version element; for another type the element is read as a record and name and version stay
    // empty.
    bool ReadNameVersion(IStreamReader& reader, CString& name, CString& version, int depth);
    static bool SkipRecord(IStreamReader& reader, int depth);

    zentlib::MLock m_lock;     // the parameters, the folder and the pending names
    zentlib::MLock m_fileLock; // an item file with its in-memory copy: a copy read from a file replaced
                               // meanwhile is never kept
    NameValueList m_params;
    std::atomic<bool> m_queryWithheld{true};
    zentlib::MGuarded<CString> m_folder{m_lock};
    std::atomic<int> m_queryCycle{kDefaultQueryCycle};
    std::vector<CString> m_pendingNames;
    std::atomic<bool> m_exchangeBusy{false};
    zentlib::MLock m_wakeLock;
    std::function<void()> m_exchangeEndWake;
};
