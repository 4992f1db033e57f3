/*
 * Runs the block sequence of a server page. ReadBlocks reads a block code, offers the block to the
 * listener and otherwise lets ReadBlock pick a reader; a nested sequence comes back into
 * ReadBlocks. Text blocks pass their records to ApplyElement, which also declares images, so a
 * declaration has to be read before the image block that is to be matched with it. Images then
 * arrive as blocks through DeliverImage or come out of the HTTP cache through PlaceCachedImages,
 * and both routes share the declaration's placed mark and the image counter. The block readers
 * return 1 to go on and 0 to fail the page.
 */
#include "pageload/serverpage/MQZTypeset.h"

#include "pageload/serverpage/IQZTypesetListener.h"
#include "pageload/serverpage/MQZ6Typeset.h"
#include "pageload/serverpage/MQZElement.h"

#include "contracts/INotify.h"
#include "net/cache/MCacheEngine.h"
#include "net/cache/MCacheInfo.h"
#include "net/http/MDataInputStream.h"
#include "render/gfx/ImageFactory.h"
#include "render/page/MQZPage.h"
#include "render/typeset/MTypeSet.h"

#include <algorithm>
#include <new>
#include <vector>

namespace
{

constexpr int kTextPhase = 1;
constexpr int kImagePhase = 2;
constexpr int kProgressEvery = 300;
// NOTE: nested sequences are read recursively; deeper nesting than this fails the page rather than the
// stack.
constexpr int kMaxNesting = 8;
constexpr int kReadPiece = 16 * 1024;

// The decimal number a text begins with (an optional sign, then digits), 0 when none.
int LeadingNumber(const CString& text)
{
    const WCHAR* chars = text.GetString();
    const int length = text.GetLength();
    int index = 0;
    const bool negative = length > 0 && chars[0] == u'-';
    if (length > 0 && (chars[0] == u'-' || chars[0] == u'+'))
        index = 1;
    long long value = 0;
    // Clamping at each digit keeps value * 10 well inside 64 bits however long the text is.
    // "-12px" gives -12, and a huge negative number stops at -2147483647.
    for (; index < length && chars[index] >= u'0' && chars[index] <= u'9'; ++index)
        value = std::min<long long>(value * 10 + (chars[index] - u'0'), 0x7FFFFFFF);
    return static_cast<int>(negative ? -value : value);
}

// Exactly length bytes, read in pieces so that memory follows the bytes that arrive, not the length the
// server announced; null when the stream ends first.
std::unique_ptr<unsigned char[]> ReadExactly(IStreamReader& stream, int length)
{
    std::vector<unsigned char> bytes;
    while (static_cast<int>(bytes.size()) < length)
    {
        // A length of 40000 is read as pieces of 16384, 16384 and 7232 bytes, so a server that
        // announces much and sends little costs one unfilled piece at most.
        const int piece = std::min(kReadPiece, length - static_cast<int>(bytes.size()));
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(piece));
        int got = 0;
        // One Read may return fewer bytes than asked for, so the piece is filled in a loop; zero
        // or a negative count before it is full means the stream ended early.
        while (got < piece)
        {
            const int count = stream.Read(bytes.data() + at + got, piece - got);
            if (count <= 0)
                return nullptr;
            got += count;
        }
    }
    std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[static_cast<size_t>(length)]);
    if (out)
        std::copy(bytes.begin(), bytes.end(), out.get());
    return out;
}

// The 64-bit cache key a declaration holds in its two words.
long long CacheKeyOf(const MImgCacheUnit::Entry& declared)
{
    // The casts to unsigned come before the widening: a negative low word would otherwise be
    // sign-extended and overwrite the high half. Height 1 and width 2 give 0x100000002.
    return static_cast<long long>(
        (static_cast<unsigned long long>(static_cast<unsigned>(declared.height)) << 32) |
        static_cast<unsigned>(declared.width));
}

// The count belongs to the thread, not to a reader, so sequences opened by another MQZTypeset on
// the same thread count towards the same limit.
thread_local int t_nesting = 0;

// Counts one level of nested sequences while it lives.
struct NestingLevel
{
    NestingLevel() { ++t_nesting; }
    ~NestingLevel() { --t_nesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

} // namespace

MQZTypeset::MQZTypeset(MTypeSet* typesetter, IQZTypesetListener* listener)
    : m_typesetter(typesetter), m_listener(listener)
{
}

MQZTypeset::~MQZTypeset() = default;

bool MQZTypeset::IsCancelled() const
{
    return m_listener && m_listener->IsCancelled();
}

int MQZTypeset::ReadBlocks(MDataInputStream& stream)
{
    if (m_notifier)
    {
        m_notifier->SetPhase(kTextPhase);
        m_notifier->SetProgress(0);
    }
    for (;;)
    {
        if (IsCancelled())
            return 1;
        int code = 0;
        if (!stream.ReadInt(code))
        {
            // OnBlock is called with 0 before a block and with 1 after it, also when the block
            // failed. An end code, or a code that ends the sequence with -1, gets the first call
            // alone.
            if (m_listener)
                m_listener->OnBlock(code, 1);
            return 0;
        }
        if (m_listener)
            m_listener->OnBlock(code, 0);
        if (code == kEnd || code == kEndAlso)
            return 1;
        // The listener comes before the built-in readers, even for codes ReadBlock knows. When it
        // returns true ReadBlock is not called, so the listener must have consumed the block's
        // payload: the next integer is taken as a block code.
        if (!m_listener || !m_listener->HandleBlock(stream, code))
        {
            const int result = ReadBlock(stream, code);
            if (result < 0)
                return 1;
            if (result == 0)
            {
                if (m_listener)
                    m_listener->OnBlock(code, 1);
                return 0;
            }
        }
        if (m_listener)
            m_listener->OnBlock(code, 1);
    }
}

int MQZTypeset::ReadBlock(MDataInputStream& stream, int code)
{
    switch (code)
    {
    case kText:
    case kTextNewMode:
    case kGzipText:
    case kGzipTextNewMode:
        return ReadTextBlock(stream, code);
    case kControls:
    case kGzipControls:
        return ReadControlBlock(stream, code);
    case kGzipSequence:
        return ReadNestedSequence(stream);
    case kDroppedElements:
        return ReadDroppedElements(stream);
    default:
        break;
    }
    // Image codes are tested before the skipped range, which starts just above code 2. A code in
    // none of the ranges, such as 10005, ends the sequence, because the length of its payload is
    // unknown.
    if (code == kImage || (code >= kImageFirst && code <= kImageLast))
        return ReadImageBlock(stream);
    if ((code >= 3 && code <= 10001) || code == 20000)
        return 1; // skipped: no payload
    return -1;
}

int MQZTypeset::ReadTextBlock(MDataInputStream& stream, int code)
{
    int ignored = 0;
    CString name;
    int size = 0;
    int imageCount = 0;
    if (!stream.ReadInt(ignored) || !stream.ReadUTF(name) || !stream.ReadInt(size) ||
        !stream.ReadInt(imageCount))
        return 0;
    m_imagesAnnounced = imageCount;
    if (m_notifier)
    {
        CString status;
        // The size is shown in whole kilobytes plus one, so it is at least 1 for a small block:
        // 5000 bytes show as 5.
        status.Format(u"Загрузка текста -% dK", size / 1024 + 1);
        m_notifier->SetText(status);
    }
    const bool compressed = code == kGzipText || code == kGzipTextNewMode;
    if (compressed && !BeginCompressed(stream, size))
        return 0;
    const int read = ReadElements(stream, size);
    // Inflation is ended before the result is looked at, so a block that failed inside a record
    // does not leave the stream in compressed mode.
    if (compressed)
        EndCompressed(stream);
    // NOTE: a record cut inside the block fails the page, rather than reading on from wherever it stopped.
    if (read == 0)
        return 0;
    if (m_notifier)
        m_notifier->SetProgress(100);
    // This has to follow ReadElements, since the block's own records add the declarations it walks
    // through.
    PlaceCachedImages();
    if (m_typesetter)
    {
        MQZPage* page = m_typesetter->GetPage();
        if (code == kTextNewMode || code == kGzipTextNewMode)
        {
            page->GetRequest().mode = MPageRequest::kModeDirect;
            page->GetRequest().linkMode = 1;
        }
        page->UpdateContentSize(0);
    }
    return 1;
}

int MQZTypeset::ReadControlBlock(MDataInputStream& stream, int code)
{
    int length = 0;
    CString name;
    int ignored = 0;
    if (!stream.ReadInt(length) || !stream.ReadUTF(name) || !stream.ReadInt(ignored))
        return 0;
    MQZPage* page = m_typesetter ? m_typesetter->GetPage() : nullptr;
    // The mark also changes how later images are delivered: DeliverImage addresses them by number
    // on a scalable page and by key on others.
    if (page)
        page->SetScalable(true);
    const bool compressed = code == kGzipControls;
    if (compressed && !BeginCompressed(stream, length))
        return 0;
    MQZ6Typeset controls(page, m_notifier, m_listener);
    const bool read = controls.ReadControls(stream);
    if (compressed)
        EndCompressed(stream);
    return read ? 1 : 0;
}

int MQZTypeset::ReadNestedSequence(MDataInputStream& stream)
{
    int length = 0;
    CString name;
    if (!stream.ReadInt(length) || !stream.ReadUTF(name))
        return 0;
    // The depth is tested before the level is counted, so eight nested sequences can be open at
    // once and a ninth fails the page.
    if (t_nesting >= kMaxNesting || !BeginCompressed(stream, length))
        return 0;
    // Inflation stays on after the sequence: what follows it is read from the same member.
    NestingLevel level;
    // An end code inside the sequence ends just this inner loop: its 1 reads as "handled" in the
    // outer ReadBlocks, which goes on with the next code. A cancel also returns 1 here and is
    // noticed at the top of the outer loop.
    return ReadBlocks(stream);
}

int MQZTypeset::ReadDroppedElements(MDataInputStream& stream)
{
    int ignored = 0;
    CString name;
    int size = 0;
    if (!stream.ReadInt(ignored) || !stream.ReadUTF(name) || !stream.ReadInt(size) ||
        !stream.ReadInt(ignored))
        return 0;
    MTypeSet* typesetter = m_typesetter;
    // Without a typesetter ApplyElement drops the records but still passes meta elements on, so
    // directives in such a block take effect. The records have to be read in any case to reach the
    // next block, and the pointer is put back on failure too.
    m_typesetter = nullptr;
    const int read = ReadElements(stream, size);
    m_typesetter = typesetter;
    return read;
}

bool MQZTypeset::BeginCompressed(MDataInputStream& stream, int length)
{
    if (length < 0 || length > kMaxCompressedBytes || !stream.SetGzip(true))
        return false;
    stream.SetLimit(length);
    // The start is remembered because GetConsumed is a running count; EndCompressed subtracts it
    // to learn how much of this block was taken.
    m_compressedStart = stream.GetConsumed();
    m_compressedLength = length;
    return true;
}

void MQZTypeset::EndCompressed(MDataInputStream& stream)
{
    unsigned char piece[4096];
    while (!IsCancelled() && stream.Read(piece, sizeof piece) > 0)
    {
    }
    // If 990 of 1000 compressed bytes were taken, the last 10 are skipped. The skip comes after
    // inflation is off, so that it counts the block's raw bytes.
    const int taken = stream.GetConsumed() - m_compressedStart;
    stream.SetGzip(false);
    if (taken < m_compressedLength)
        stream.Skip(m_compressedLength - taken);
}

int MQZTypeset::ReadElements(MDataInputStream& stream, int size)
{
    if (m_notifier)
    {
        m_notifier->SetPhase(kTextPhase);
        m_notifier->SetProgress(0);
    }
    MQZElement element;
    for (int index = 0;; ++index)
    {
        if (IsCancelled())
            return 1;
        const MQZElement::ReadResult result = element.Read(stream);
        // Data that ends between two records is a normal end, while data that ends inside a record
        // is a failure.
        if (result == MQZElement::ReadResult::End)
            return 1;
        if (result == MQZElement::ReadResult::Failed)
            return 0;
        // Progress is reported at indexes 1, 301, 601 and so on, not for each record.
        if (index % kProgressEvery == 1 && m_notifier)
        {
            // The added 1 keeps the divisor above zero for an empty or negative size. With size
            // 999 and 500 bytes consumed the result is 50; the cap covers a consumed count larger
            // than the size.
            const long long whole = static_cast<long long>(std::max(size, 0)) + 1;
            const long long progress = static_cast<long long>(stream.GetConsumed()) * 100 / whole;
            m_notifier->SetProgress(static_cast<int>(std::min<long long>(100, progress)));
        }
        if (element.code == -MQZElement::kEndOfRecords)
            return 1;
        ApplyElement(element);
    }
}

int MQZTypeset::ReadImageBlock(MDataInputStream& stream)
{
    // The count is a divisor below, and it is zero when no text block has announced images.
    if (m_imagesAnnounced < 1)
        m_imagesAnnounced = 1;
    int length = 0;
    if (!stream.ReadInt(length))
        return 0;
    if (length < 0)
        return 1;
    if (length > kMaxImageBytes)
        return 0;
    // The sum is made in 64 bits and held at the largest int, so many announced images cannot
    // overflow the counter.
    m_imageBytes =
        static_cast<int>(std::min<long long>(0x7FFFFFFF, static_cast<long long>(m_imageBytes) + length));
    if (m_notifier)
    {
        m_notifier->SetPhase(kImagePhase);
        m_notifier->SetProgress(
            static_cast<int>(static_cast<long long>(m_imagesRead) * 100 / m_imagesAnnounced));
        CString status;
        status.Format(u"Загрузка картинок-%dK",
                      static_cast<int>((static_cast<long long>(m_imageBytes) + 1023) / 1024));
        m_notifier->SetText(status);
    }
    CString key;
    if (!stream.ReadUTF(key))
        return 0;
    // A zero length still has its key read above, but nothing is delivered or counted.
    if (length > 0)
    {
        std::unique_ptr<unsigned char[]> bytes = ReadExactly(stream, length);
        if (!bytes)
            return 0;
        DeliverImage(key, std::move(bytes), length);
        ++m_imagesRead;
    }
    return 1;
}

MCacheEngine* MQZTypeset::GetCache()
{
    if (!m_cache)
        m_cache = GetCacheEngine();
    return m_cache;
}

void MQZTypeset::DeliverImage(const CString& key, std::unique_ptr<unsigned char[]> bytes, int length)
{
    if (!m_typesetter)
        return;
    if (MImgCacheUnit::Entry* declared = m_typesetter->FindDeclared(key))
    {
        declared->placed = 1;
        // The bytes are stored before the image is made, because CreateImageObject takes ownership
        // of them.
        StoreImage(key, CacheKeyOf(*declared), declared->flag, bytes.get(), length);
    }
    std::unique_ptr<IImageObject> image = CreateImageObject(std::move(bytes), length);
    if (!image)
        return;
    if (m_typesetter->GetPage()->IsScalable())
        m_typesetter->SetImageById(std::move(image), LeadingNumber(key));
    else
        m_typesetter->DeliverResource(key, std::move(image));
}

void MQZTypeset::StoreImage(const CString& key, long long cacheKey, int maxAge, const unsigned char* bytes,
                            int length)
{
    MCacheEngine* cache = GetCache();
    if (!cache)
        return;
    std::unique_ptr<MCacheInfo> made(new (std::nothrow) MCacheInfo(1));
    MCacheInfo* entry = made.get();
    if (!entry)
        return;
    entry->SetUrl(key);
    entry->SetKey(cacheKey);
    entry->SetStatus(MCacheInfo::kStatusFetching);
    // The use taken here is held until the last line: Add hands ownership to the cache while this
    // method still writes through the raw pointer. The status turns complete after the file is
    // written, so the entry is marked as fetching while it sits in the cache without its data.
    entry->AddUse();
    entry->AddSiteDomain(key);
    if (m_listener)
        entry->AddSiteDomain(m_listener->GetPageUrl());
    entry->SetMaxAge(maxAge);
    entry->AssignFileName();
    cache->Add(std::move(made));
    entry->WriteFile(bytes, length);
    entry->SetStatus(MCacheInfo::kStatusComplete);
    entry->ReleaseUse();
}

void MQZTypeset::PlaceCachedImages()
{
    if (!m_typesetter)
        return;
    const bool scalable = m_typesetter->GetPage()->IsScalable();
    for (MImgCacheUnit::Entry& declared : m_typesetter->GetDeclared())
    {
        // Max-age 0: the server sent no bytes, the client holds the image already.
        if (declared.flag != 0 || declared.placed)
            continue;
        MCacheEngine* cache = GetCache();
        MCacheInfo* entry = cache ? cache->Use(CacheKeyOf(declared), false) : nullptr;
        if (!entry)
            continue;
        entry->Touch();
        int length = 0;
        std::unique_ptr<unsigned char[]> bytes = entry->ReadFile(length);
        entry->ReleaseUse();
        if (!bytes)
            continue;
        if (!scalable)
        {
            if (std::unique_ptr<IImageObject> image = CreateImageObject(std::move(bytes), length))
                m_typesetter->DeliverResource(declared.url, std::move(image));
        }
        ++m_imagesRead;
        declared.placed = 1;
    }
}
