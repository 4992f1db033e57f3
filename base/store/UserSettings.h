#pragma once

// The user's choices: one fixed 152-byte little-endian record kept in the key-value store under "USET" and
// held by one process-wide instance. Blocks name the reset that restores a field; fields in no block are
// restored only by SetDefaults. The record is changed on the UI thread, and the update check and the content
// refresh write their time fields and save from their own threads: change fields under Lock() (the setters
// below do), read them under it from other threads; Save holds it while it copies and writes.

#include "base/store/IDB.h"
#include "base/thread/MLock.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// The stored bytes, field by field; the offsets are the record's (checked below).
struct UserSettingsRecord
{
    // First block.
    std::uint8_t preloadOff;     // 0x00 page preloading switched off; "pd"
    std::uint8_t preloadImages;  // 0x01 preload images with pages; "pp"
    std::uint8_t imageCache;     // 0x02 image cache on; "cp"
    std::uint8_t cacheServeOnce; // 0x03 a cached page (not an image) is served from the cache once
    std::int32_t unused04;       // 0x04
    std::int32_t preloadDepth;   // 0x08 shown as the value - 1; "vz"
    std::int32_t unused0c;       // 0x0c
    // Second block.
    std::uint16_t skinIndex;      // 0x10 built-in skin applied at start
    std::uint16_t userAgentIndex; // 0x12 User-Agent profile 0..6; "ua"
    std::uint16_t viewMode;       // 0x14 0 mobile view, 1 desktop view
    std::uint16_t fontSize;       // 0x16 0 default, v > 0 a font height of v + 9 pixels; "fsize"
    std::uint16_t pictureQuality; // 0x18 0 none .. 4 high; "ps"
    std::uint16_t lineSpacing;    // 0x1a "rowspace"
    std::uint16_t textLimitIndex; // 0x1c off, 8K, 15K, 50K, 100K, 200K; "fp"
    std::uint16_t unused1e;       // 0x1e (no block)
    std::uint16_t typefaceIndex;  // 0x20 "fs"
    std::uint16_t unused22;       // 0x22
    std::uint8_t gifAnimationOff; // 0x24 "egf"
    std::uint8_t flag25;          // 0x25 cleared by Save whenever flag26 is 0
    std::uint8_t flag26;          // 0x26
    std::uint8_t requestOption3;  // 0x27 proxy request option bit 3
    std::uint8_t unused28;        // 0x28
    std::uint8_t unused29;        // 0x29
    std::uint8_t unused2a;        // 0x2a
    std::uint8_t softKeyChoices;  // 0x2b soft-key fields offered on the settings page
    std::uint8_t penDragScrolls;  // 0x2c non-zero: a pen drag scrolls; 0: it selects text
    std::uint8_t newServer;       // 0x2d "newserver" of the proxy-server assignment request
    std::uint8_t collapseContent; // 0x2e "uco"
    std::uint8_t historyOff;      // 0x2f browsing history not kept
    std::uint16_t unused30;       // 0x30 (no block)
    std::uint16_t leftSoftKey;    // 0x32 "psk1"
    std::uint16_t rightSoftKey;   // 0x34 "psk2"
    std::uint16_t unused36;       // 0x36 (no block)
    // Download block.
    std::uint16_t pagesKept;           // 0x38 pages kept per window for back and forward
    std::uint8_t unused3a;             // 0x3a
    std::uint8_t requestOption1;       // 0x3b proxy request option bit 1
    std::uint8_t unused3c;             // 0x3c
    std::uint8_t smoothScroll;         // 0x3d "ssc"
    std::uint8_t hideScrollBar;        // 0x3e "ssb"
    std::uint8_t wapCompressionOff;    // 0x3f mobile sites fetched directly; proxy request option bit 2
    std::uint8_t useProxy;             // 0x40 a proxy server for direct fetches; "proxy"
    std::uint8_t reserved41;           // 0x41 (no block)
    std::uint16_t beforeDownload;      // 0x42 0 off, 1 ask; "ntfe"
    std::uint16_t afterDownload;       // 0x44 0 off, 1 notify, 2 ask to open, 3 full question; "noty"
    std::uint16_t unused46;            // 0x46
    std::uint16_t switchSpeed;         // 0x48 page transition speed, 0 none; "pdv"
    std::int16_t transitionKind;       // 0x4a -2: from the direction of the history move
    std::uint16_t concurrentDownloads; // 0x4c "dtc"
    std::uint16_t threadsPerDownload;  // 0x4e "dtt"
    std::uint16_t dragMultiplier;      // 0x50 page pixels per pixel of pen drag
    std::uint16_t unused52;            // 0x52 (no block)
    std::int32_t rangeSize;            // 0x54 download range size in bytes; "mds"
    std::int32_t unused58;             // 0x58
    std::int32_t cursorSensitivity;    // 0x5c 1..10; "mouseSpeed"
    std::uint8_t webAcceleration;      // 0x60 "webacc"
    std::uint8_t blockPopups;          // 0x61 "nif"
    std::uint16_t unused62;            // 0x62 (no block)
    std::uint16_t passwordMode;        // 0x64 0 ask, 1 save automatically, 2 never; "ufpwdset"
    // In no block.
    std::uint8_t reserved66[14];   // 0x66
    std::int32_t version;          // 0x74 only 4 is accepted
    std::uint8_t unused78;         // 0x78
    std::uint8_t unused79;         // 0x79
    std::uint8_t reserved7a[2];    // 0x7a
    std::int32_t searchEngine;     // 0x7c start-page search engine in the server-pushed list
    std::uint8_t reserved80[4];    // 0x80
    std::uint8_t layoutFlag;       // 0x84 first flag of the main frame's screen layout
    std::uint8_t topPanel;         // 0x85 second flag of the screen layout (top panel)
    std::uint8_t barDisplay;       // 0x86 bar display flag
    std::uint8_t inputPanelButton; // 0x87 input-panel button shown
    std::int32_t lastUpdateDay;    // 0x88 day number of the last update check
    std::int32_t updateInterval;   // 0x8c update-check interval in days
    std::int32_t lastContentQuery; // 0x90 seconds counter of the last query for server-pushed content
    std::uint8_t keptByLoad;       // 0x94 kept in memory across a reload
    std::uint8_t reserved95[3];    // 0x95
};

static_assert(std::endian::native == std::endian::little, "the record is stored as it lies in memory");
static_assert(sizeof(UserSettingsRecord) == 152);
static_assert(offsetof(UserSettingsRecord, skinIndex) == 0x10);
static_assert(offsetof(UserSettingsRecord, gifAnimationOff) == 0x24);
static_assert(offsetof(UserSettingsRecord, pagesKept) == 0x38);
static_assert(offsetof(UserSettingsRecord, beforeDownload) == 0x42);
static_assert(offsetof(UserSettingsRecord, rangeSize) == 0x54);
static_assert(offsetof(UserSettingsRecord, passwordMode) == 0x64);
static_assert(offsetof(UserSettingsRecord, version) == 0x74);
static_assert(offsetof(UserSettingsRecord, searchEngine) == 0x7c);
static_assert(offsetof(UserSettingsRecord, layoutFlag) == 0x84);
static_assert(offsetof(UserSettingsRecord, lastUpdateDay) == 0x88);
static_assert(offsetof(UserSettingsRecord, keptByLoad) == 0x94);

class UserSettings : public UserSettingsRecord
{
public:
    static constexpr int kRecordSize = 152;
    static constexpr int kVersion = 4;

    // The process's record: on the first call zeroed, then loaded from the process-wide store.
    static UserSettings* GetInstance();

    // A zeroed record that is not the process's own (tests, tools).
    UserSettings();

    // True when a stored record was taken: exactly 152 bytes under "USET" with version 4. Otherwise the
    // defaults fill the record and the answer is false. keptByLoad keeps its value either way.
    bool Load();
    bool Load(IDB& store);
    // Clears flag25 when flag26 is 0, then writes the 152 bytes under "USET"; false when the store refused.
    bool Save();
    bool Save(IDB& store);

    // Every field its default; the day and second fields get the current counters.
    void SetDefaults();
    // The defaults of one block's fields; every other byte stays.
    void ResetFirstBlock();
    void ResetSecondBlock();
    void ResetDownloadBlock();

    // The 152 bytes as they are stored.
    void CopyRecord(unsigned char (&out)[kRecordSize]);

    // Held while fields change or are read off the UI thread.
    zentlib::MLock* Lock() { return &m_lock; }
    void SetLastUpdateDay(int day);
    void SetUpdateInterval(int days);
    void SetLastContentQuery(int seconds);

    // NOTE: index fields read from a stored record are not trusted: each reader below answers the field's
    // default when the stored value is outside its range.
    int GetSkinIndex(int skinCount);
    int GetUserAgentIndex();              // 0..6
    int GetPictureQuality();              // 0..4
    int GetTextLimitIndex();              // 0..5
    int GetLineSpacing();                 // values of 7 or more count as 2
    int GetConcurrentDownloads();         // 0 counts as 1
    int GetThreadsPerDownload();          // 0 gives 2, above 8 gives 4
    int GetDragMultiplier();              // outside 1..5 counts as 1
    int GetSearchEngine(int engineCount); // 0 when out of range

private:
    UserSettingsRecord& Record() { return *this; }
    template <class Field> int Ranged(const Field& field, int low, int high, int fallback);

    zentlib::MLock m_lock;
};
