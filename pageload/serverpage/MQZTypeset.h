#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <memory>

class INotify;
class MCacheEngine;
class IQZTypesetListener;
class MDataInputStream;
class MTypeSet;
struct MQZElement;

// The block reader of server pages: reads the block sequence that follows a server page's header and drives
// the typesetter with its element records while the page is still arriving, delivers its images, hands
// control blocks to the control reader and the blocks it does not know to its listener. Every length and
// count the server sends is checked before anything is allocated; a bad block ends the page with 0, and
// what was typeset so far stays on the page.
class MQZTypeset
{
public:
    // Block codes.
    static constexpr int kEnd = -1;
    static constexpr int kEndAlso = 255;
    static constexpr int kText = 1;
    static constexpr int kImage = 2;
    static constexpr int kImageFirst = 10010;
    static constexpr int kImageLast = 10012;
    static constexpr int kGzipText = 20001;
    static constexpr int kTextNewMode = 20003;
    static constexpr int kGzipTextNewMode = 20004;
    static constexpr int kGzipControls = 20008;
    static constexpr int kControls = 20011;
    static constexpr int kDroppedElements = 30001;
    static constexpr int kGzipSequence = 40001;

    // NOTE: limits of what a block may announce; a block beyond them fails the page before anything is
    // allocated for it.
    static constexpr int kMaxImageBytes = 8 * 1024 * 1024;
    static constexpr int kMaxCompressedBytes = 64 * 1024 * 1024;

    MQZTypeset(MTypeSet* typesetter, IQZTypesetListener* listener);
    virtual ~MQZTypeset();
    MQZTypeset(const MQZTypeset&) = delete;
    MQZTypeset& operator=(const MQZTypeset&) = delete;

    // The directive hook: a meta element's name and value; non-zero when it was taken. The base takes none.
    virtual int OnDirective(const CString& name, const CString& value) { return 0; }

    void SetNotifier(INotify* notifier) { m_notifier = notifier; }
    void SetTypesetter(MTypeSet* typesetter) { m_typesetter = typesetter; }
    // The HTTP cache declared images go to and come from; the process's cache when none is set.
    void SetCacheEngine(MCacheEngine* engine) { m_cache = engine; }
    MTypeSet* GetTypesetter() const { return m_typesetter; }
    IQZTypesetListener* GetListener() const { return m_listener; }

    // The block loop: 1 when the sequence ended (its end code, an unknown code, a cancel), 0 when a read
    // failed or a block was bad.
    int ReadBlocks(MDataInputStream& stream);
    // The element records of one text block: 1 when ended by the closing code 26 or the end of the data, 0
    // when a read failed inside a record.
    int ReadElements(MDataInputStream& stream, int size);
    // One image block: 1 when read (a negative length reads nothing more), 0 when it was cut or too long.
    int ReadImageBlock(MDataInputStream& stream);
    // Shows the declared images the client already holds in its HTTP cache.
    void PlaceCachedImages();

    int GetImageBytes() const { return m_imageBytes; }
    int GetImagesRead() const { return m_imagesRead; }

private:
    // One block by its code, after the listener declined it: 1 handled, 0 a failure, -1 the sequence ends.
    int ReadBlock(MDataInputStream& stream, int code);
    int ReadTextBlock(MDataInputStream& stream, int code);
    int ReadControlBlock(MDataInputStream& stream, int code);
    int ReadNestedSequence(MDataInputStream& stream);
    int ReadDroppedElements(MDataInputStream& stream);
    // Switches inflation on with a limit of length compressed bytes; false for a length out of bounds.
    bool BeginCompressed(MDataInputStream& stream, int length);
    // Reads the compressed block to its end, switches inflation off and skips what the inflater left of the
    // block's bytes, so that the next block code is read from the right place.
    void EndCompressed(MDataInputStream& stream);

    // One element record's typesetter calls (MQZTypesetElements.cpp).
    void ApplyElement(const MQZElement& element);
    void OpenElement(const MQZElement& element);
    void CloseElement(const MQZElement& element);
    void AddFormField(const MQZElement& element);
    void OpenLink(const MQZElement& element);
    void DeclareImage(const MQZElement& element, const CString& key);
    void TakeMeta(const MQZElement& element);
    // A delivered image: to the regions, and to the HTTP cache when the page declared it.
    void DeliverImage(const CString& key, std::unique_ptr<unsigned char[]> bytes, int length);
    // Keeps the bytes of a declared image under its declared cache key and max-age.
    void StoreImage(const CString& key, long long cacheKey, int maxAge, const unsigned char* bytes,
                    int length);
    MCacheEngine* GetCache();
    bool IsCancelled() const;

    MTypeSet* m_typesetter;
    IQZTypesetListener* m_listener;
    INotify* m_notifier = nullptr;
    MCacheEngine* m_cache = nullptr;
    int m_imageBytes = 0;
    int m_imagesRead = 0;
    int m_imagesAnnounced = 0;
    // The element state between records: title mode, and a link's focus request until it closes.
    bool m_titleMode = false;
    int m_pendingFocusMode = 0;
    // Where the open compressed block started and how long it is.
    int m_compressedStart = 0;
    int m_compressedLength = 0;
};
