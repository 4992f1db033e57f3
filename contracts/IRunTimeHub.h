#pragma once

#include "base/thread/ServiceSlot.h"
#include "platform/mfc/CString.h"

class MAutoTaskMan;
class MCDData;
class MFont;
class MQZDispatcher;
class MQZPage;
class MWapCounter;
struct MFavoriteItem;

// What the lower subsystems read and write of the runtime hub (MQZRunTime, built with the shell). The hub
// registers itself (ServiceSlot<IRunTimeHub>) while it exists, between the start and stop broadcasts; its
// operations may be called from any thread (loading threads read and set its values while the UI thread
// does).
class IRunTimeHub
{
public:
    virtual ~IRunTimeHub() = default;

    // The server-assigned client values sn, dn and sd, each kept in the hub, the key-value store and the run
    // environment; empty while none is held.
    virtual CString GetSn() = 0;
    virtual void SetSn(const CString& value) = 0;
    virtual CString GetDn() = 0;
    virtual void SetDn(const CString& value) = 0;
    virtual void SetSd(const CString& value) = 0;
    // The server's extension value (a server page's header names holding "ext"), which every proxy request
    // sends back.
    virtual CString GetExtValue() = 0;
    virtual void SetExtValue(const CString& value) = 0;
    // The middle server set by hand on the system information page; empty while none (kept for the run).
    virtual CString GetMidServer() = 0;
    virtual void SetMidServer(const CString& value) = 0;
    // The upload server of form files ("host,port,path"; a server page's "set_para").
    virtual CString GetUploadAddress() = 0;
    virtual void SetUploadAddress(const CString& value) = 0;
    // The device's font description that a proxy request carries: "1", then ",W,I" with the widths of a CJK
    // ideograph and of "i" for five font sizes from the page font's height less 1 up, then ",1" when
    // "iiiiiiii" and "wwwwwwww" are as wide in the page font, else ",0".
    virtual CString GetFontInfo() = 0;
    // The font description made again for the page font (when the settings are applied; UI thread).
    virtual void BuildFontInfo(const MFont& pageFont) = 0;
    // Loads the favourites, adds the item unless an equal one is there, and saves them.
    virtual void AddFavorite(const MFavoriteItem& item) = 0;
    // The proxy-server assignment and the content items; null while the hub has none.
    virtual MQZDispatcher* GetDispatcher() = 0;
    virtual MCDData* GetContentItems() = 0;
    // The usage statistics; null while the hub has none.
    virtual MWapCounter* GetWapCounter() = 0;
    // The timed tasks; null while the hub has none.
    virtual MAutoTaskMan* GetTimedTasks() = 0;
    // The services' tick once after the start (UI thread): while sn is held, the update check's trigger and
    // the content-item query's schedule.
    virtual void TickServices() = 0;
    // Whether the first-run check page was created in this run (kept only in memory): the start page is then
    // the home page instead of the check.
    virtual bool IsFirstRunShown() const = 0;
    // Set when the first-run check page is created (UI thread).
    virtual void SetFirstRunShown() = 0;
    // The page cache: the page stored under the key with a reference of its own (a page stored under the key
    // before is released).
    virtual void PutPage(const CString& key, MQZPage* page) = 0;
};

// The hub's sn, or empty without a hub.
inline CString GetRunTimeSn()
{
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    return hub ? hub->GetSn() : CString();
}

// The hub's content items, or null without a hub or items.
inline MCDData* GetRunTimeContentItems()
{
    IRunTimeHub* hub = ServiceSlot<IRunTimeHub>::Get();
    return hub ? hub->GetContentItems() : nullptr;
}
