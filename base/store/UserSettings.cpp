/*
 * Keeps the settings record in memory and moves it to and from the key-value store as one block.
 * GetInstance creates the process's record and loads it; Load replaces the whole record, either
 * with the stored bytes or with the defaults. Setters and resets change memory only, so a change
 * lasts beyond the run only after Save. Range checks happen when a field is read, not when the
 * record is loaded. Methods that hold m_lock call others that take it too, so the lock must allow
 * the same thread to enter again.
 */
#include "base/store/UserSettings.h"

#include "base/store/MDataBase.h"
#include "base/text/CoarseTime.h"

#include <cstring>
#include <new>

namespace
{

const WCHAR* const kStoreKey = u"USET";

} // namespace

// The initializer runs once, even when several threads make the first call. If the allocation
// fails, the null is kept and every later call returns it too.
UserSettings* UserSettings::GetInstance()
{
    // Never destroyed: every subsystem reads it until the process ends.
    static UserSettings* instance = []
    {
        auto* settings = new (std::nothrow) UserSettings;
        if (settings)
            settings->Load();
        return settings;
    }();
    return instance;
}

// The record starts zeroed, not at its defaults: version is 0 until Load or SetDefaults runs.
UserSettings::UserSettings() : UserSettingsRecord{} {}

bool UserSettings::Load()
{
    MDataBase* store = MDataBase::GetInstance();
    if (!store)
    {
        MLockGuard guard(&m_lock);
        // SetDefaults zeroes the whole record, this field included, so the value is put aside and
        // restored afterwards.
        std::uint8_t kept = keptByLoad;
        SetDefaults();
        keptByLoad = kept;
        return false;
    }
    return Load(*store);
}

bool UserSettings::Load(IDB& store)
{
    MLockGuard guard(&m_lock);
    std::uint8_t kept = keptByLoad;
    // Read into a separate record, so a short read or a wrong version leaves no partial data in
    // the live one.
    UserSettingsRecord stored{};
    bool taken =
        store.GetSize(kStoreKey) == kRecordSize &&
        store.Read(kStoreKey, reinterpret_cast<unsigned char*>(&stored), kRecordSize) == kRecordSize &&
        stored.version == kVersion;
    if (taken)
        Record() = stored;
    else
        SetDefaults();
    keptByLoad = kept;
    return taken;
}

bool UserSettings::Save()
{
    MDataBase* store = MDataBase::GetInstance();
    return store && Save(*store);
}

bool UserSettings::Save(IDB& store)
{
    // NOTE: the lock is held through the write, so that saves from two threads store their copies in the
    // order they were taken and an older copy never overwrites a newer one. The store never takes this lock,
    // and a caller may already hold it.
    MLockGuard guard(&m_lock);
    // Changed in the live record before the copy is made, so memory and store agree.
    if (flag26 == 0)
        flag25 = 0;
    unsigned char bytes[kRecordSize];
    CopyRecord(bytes);
    return store.Write(kStoreKey, bytes, kRecordSize);
}

// One lock covers the whole copy, so a setter on another thread falls entirely before or after it.
void UserSettings::CopyRecord(unsigned char (&out)[kRecordSize])
{
    MLockGuard guard(&m_lock);
    UserSettingsRecord copy = Record();
    std::memcpy(out, &copy, kRecordSize);
}

void UserSettings::SetDefaults()
{
    MLockGuard guard(&m_lock);
    // Must come first, since it would wipe out the resets below. It also leaves the reserved
    // bytes, and fields that nothing below sets, at zero.
    Record() = UserSettingsRecord{};
    ResetDownloadBlock();
    ResetSecondBlock();
    ResetFirstBlock();
    // Without this, Load would reject the record after the next Save.
    version = kVersion;
    unused78 = 1;
    unused79 = 0;
    searchEngine = 0;
    layoutFlag = 1;
    topPanel = 0;
    barDisplay = 1;
    inputPanelButton = 0;
    lastUpdateDay = ApproxDayNumber();
    updateInterval = 30;
    lastContentQuery = static_cast<std::int32_t>(ApproxSecondsNow());
}

void UserSettings::ResetFirstBlock()
{
    MLockGuard guard(&m_lock);
    preloadOff = 0;
    preloadImages = 0;
    imageCache = 1;
    cacheServeOnce = 1;
    unused04 = 3;
    preloadDepth = 1;
    unused0c = 0;
}

// The defaults for the user agent, picture quality, line spacing and text limit (1, 3, 2 and 4)
// are repeated as fallbacks in their readers below, so change both together.
void UserSettings::ResetSecondBlock()
{
    MLockGuard guard(&m_lock);
    skinIndex = 0;
    userAgentIndex = 1;
    viewMode = 0;
    fontSize = 0;
    pictureQuality = 3;
    lineSpacing = 2;
    textLimitIndex = 4;
    typefaceIndex = 0;
    unused22 = 1;
    gifAnimationOff = 0;
    flag25 = 0;
    flag26 = 0;
    requestOption3 = 0;
    unused28 = 1;
    unused29 = 1;
    unused2a = 0;
    softKeyChoices = 0;
    penDragScrolls = 1;
    newServer = 1;
    collapseContent = 1;
    historyOff = 0;
    leftSoftKey = 0;
    rightSoftKey = 1;
}

void UserSettings::ResetDownloadBlock()
{
    MLockGuard guard(&m_lock);
    pagesKept = 6;
    unused3a = 1;
    requestOption1 = 0;
    unused3c = 0;
    smoothScroll = 0;
    hideScrollBar = 0;
    wapCompressionOff = 1;
    useProxy = 0;
    beforeDownload = 0;
    afterDownload = 3;
    unused46 = 0;
    switchSpeed = 120;
    transitionKind = -2;
    concurrentDownloads = 2;
    threadsPerDownload = 1;
    // Outside the reader's range of 1 to 5, so GetDragMultiplier answers 1 for it.
    dragMultiplier = 0;
    // 300 * 1024 bytes.
    rangeSize = 307200;
    unused58 = 50;
    cursorSensitivity = 8;
    webAcceleration = 1;
    blockPopups = 1;
    passwordMode = 0;
}

void UserSettings::SetLastUpdateDay(int day)
{
    MLockGuard guard(&m_lock);
    lastUpdateDay = day;
}

void UserSettings::SetUpdateInterval(int days)
{
    MLockGuard guard(&m_lock);
    updateInterval = days;
}

void UserSettings::SetLastContentQuery(int seconds)
{
    MLockGuard guard(&m_lock);
    lastContentQuery = seconds;
}

// Takes the field by reference so that it is read under the lock, and reads it once, so the value
// checked is the value returned. Both bounds are inclusive.
template <class Field> int UserSettings::Ranged(const Field& field, int low, int high, int fallback)
{
    MLockGuard guard(&m_lock);
    int value = field;
    return value >= low && value <= high ? value : fallback;
}

// With skinCount 0 the range is 0 to -1, which holds nothing, and the answer is still 0.
int UserSettings::GetSkinIndex(int skinCount)
{
    return Ranged(skinIndex, 0, skinCount - 1, 0);
}

int UserSettings::GetUserAgentIndex()
{
    return Ranged(userAgentIndex, 0, 6, 1);
}

int UserSettings::GetPictureQuality()
{
    return Ranged(pictureQuality, 0, 4, 3);
}

int UserSettings::GetTextLimitIndex()
{
    return Ranged(textLimitIndex, 0, 5, 4);
}

int UserSettings::GetLineSpacing()
{
    return Ranged(lineSpacing, 0, 6, 2);
}

int UserSettings::GetConcurrentDownloads()
{
    // A 16-bit field always fits this range, so only the zero below needs handling.
    int count = Ranged(concurrentDownloads, 0, 0xFFFF, 2);
    return count == 0 ? 1 : count;
}

int UserSettings::GetThreadsPerDownload()
{
    int count = Ranged(threadsPerDownload, 0, 0xFFFF, 1);
    if (count == 0)
        return 2;
    // A stored 8 stays 8, while 9 drops to 4.
    return count > 8 ? 4 : count;
}

int UserSettings::GetDragMultiplier()
{
    return Ranged(dragMultiplier, 1, 5, 1);
}

int UserSettings::GetSearchEngine(int engineCount)
{
    return Ranged(searchEngine, 0, engineCount - 1, 0);
}
