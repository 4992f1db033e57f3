#pragma once

#include "base/stream/MFile.h"
#include "base/thread/MGuarded.h"
#include "base/thread/MLock.h"
#include "download/DownloadRange.h"
#include "download/IDownStateNotify.h"
#include "download/IDownTaskInfo.h"
#include "base/thread/RefPtr.h"
#include "download/SpeedMeter.h"
#include "download/TaskWriteBuffer.h"

#include <memory>
#include <vector>

class ContentRange;
class IDB;
class IDownLoadCenter;

// The threads-per-download setting: 0 becomes 2 and 9 or more 4, in the settings record in memory.
int ThreadsPerDownload();

// One download: a URL fetched into one file in byte ranges by worker threads, kept in its own record ("DT"
// and a number) so that it resumes where it stopped. The UI thread starts, stops and renames it; the workers
// report through IDownStateNotify. The task lock guards the ranges, buffers, file, workers and state; it is
// never held while the UI thread or the centre is called.
class MDownTaskMT : public IDownTaskInfo, public IDownStateNotify
{
public:
    enum State
    {
        kWaiting = 0,
        kPaused = 1,
        kDownloading = 2,
        kFinished = 3,
        kFailed = 4
    };
    enum Kind
    {
        kOther = 0,
        kJavaDescriptor = 1,
        kJavaArchive = 3,
        kOmaDescriptor = 4,
        kOmaDrm = 5
    };
    // How Start went; the caller then acts on it once it holds no lock.
    enum class Started
    {
        kWorkers,  // SendStarted
        kNoResume, // no worker: the server never gave ranges, the task must start again from nothing
    };

    // A task whose end the centre schedules.
    explicit MDownTaskMT(IDownLoadCenter* center = nullptr);
    ~MDownTaskMT() override;

    // Whether the text has the form of a task's record key: "DT" and decimal digits.
    static bool IsRecordKey(const CString& key);

    // A new task: state 0, a fresh record key, saved.
    void Init(const CString& url, const CString& referrer, const CString& path);
    // A task listed in the store; false when the record is missing or has no URL. A stored state other than
    // finished or failed comes back paused.
    bool LoadFromKey(const CString& key);
    // Starts its workers (state 2); the caller then acts on the answer, holding no lock.
    Started Start();
    // 0xb0a: the task started.
    void SendStarted();
    // Pauses: every worker stopped, the buffers written, the file closed, the record saved.
    void Stop();
    // Pauses as Stop does, then waits until the threads of the workers it stopped have ended.
    void StopAndWait();
    // State 0 unless downloading or finished.
    void SetWaiting();
    // Stops, then deletes the record.
    void RemoveRecord();
    void SetNameFixed(bool fixed);
    // The task was reached from a download descriptor (kept in its record, also over a restart): a
    // descriptor it turns out to be leads nowhere.
    void SetFromDescriptor(bool fromDescriptor);
    bool IsFromDescriptor();
    int GetKind() { return m_kind.Get(); }
    CString GetRecordKey();
    // The task's workers now.
    int WorkerCount();
    // The ranges as text, one "first-next-end" a range (with "~" after an end that came from a length
    // only), separated by spaces.
    CString DumpRanges();

    // IDownTaskInfo
    int GetState() override;
    void SetState(int state) override;
    void SetUrl(const CString& url) override;
    void SetNotifyUrl(const CString& url) override;
    void SetNote(const CString& note) override;
    CString GetNote() override;
    CString GetNotifyUrl() override;
    CString GetUrl() override;
    CString GetReferrer() override;
    CString GetFilePath() override;
    IDownTaskInfo* GetSelf() override { return this; }
    int GetId() override { return m_id; }
    int Probe() override { return 1; }
    int DownloadedBytes() override;
    int TotalSize() override;
    int ElapsedMs() override;
    unsigned RemainingMs() override;
    int RunBytes() override;
    bool GetCellState(int* state, int cell, int cellSize) override;
    int Speed() override;
    bool HasEstablishedRanges() override;
    bool Rename(const CString& name) override;
    void Restart() override;
    void Save() override;
    void SetUnopened(bool unopened) override;
    bool IsUnopened() override;
    void SetKindFromResponse(const MHttpResponse& response) override;

    // IDownStateNotify
    bool OnResponse(const MHttpResponse& response, MDownThreadMT* worker) override;
    int OnData(const unsigned char* bytes, int count, int offset, MDownThreadMT* worker) override;
    int ReleaseRange(DownloadRange* range, MDownThreadMT* worker) override;
    void OnBodyEnd(DownloadRange* range, bool clean, MDownThreadMT* worker) override;
    bool OnRangeProgress(DownloadRange* range, MDownThreadMT* worker) override;
    DownloadRange* NextFreeRange(MDownThreadMT* worker) override;
    bool OnThreadDone(MDownThreadMT* worker) override;
    bool GetUrlAndRef(CString& url, CString& referrer, CString& validator) override;

    static constexpr const WCHAR* kNameTakenText = u"Ошибка, такое имя уже есть!";
    // NOTE: the record keeps 32-bit offsets; a larger file fails with this note.
    static constexpr const WCHAR* kTooLargeText = u"Файл больше 2 ГБ, загрузка невозможна";

private:
    // What the last worker's end leaves to do without the lock.
    struct Ending
    {
        bool notify = false; // 0xb0a
    };

    using Workers = std::vector<zentlib::RefPtr<MDownThreadMT>>;

    // Stop's work; answers the workers it stopped.
    Workers StopWorkers();
    void SaveLocked();
    int TotalSizeLocked() const;
    int DownloadedBytesLocked() const;
    int RangeSize() const;
    // Up to ThreadsPerDownload workers (and at most limit).
    void StartWorkersLocked(int limit = 8);
    void ResetRangesLocked();
    // The loaded ranges make one file: contiguous from byte 0, none claiming bytes outside itself.
    bool RangesHoldTogetherLocked() const;
    // A resumed file that is missing or shorter than its ranges say starts again from nothing.
    void CheckFileLocked();
    // What an accepted first answer leaves to do once the lock is released.
    struct Accepted
    {
        bool split = false; // the file was cut into ranges: more workers may start
        CString name;       // the name the server gave, to take in the task's folder
    };
    // Whether the answer fits the range the worker holds (part: its Content-Range, or null); the first one
    // fixes the ranges.
    bool AcceptLocked(const MHttpResponse& response, const ContentRange* part, DownloadRange* range,
                      Accepted& accepted);
    bool AcceptUnknownTotalLocked(const MHttpResponse& response, const ContentRange* part,
                                  const CString& validator, DownloadRange* range, Accepted& accepted);
    // The range becomes the whole file from byte 0, of the length (-1: not known).
    void TakeWholeLocked(const MHttpResponse& response, int length, const CString& validator,
                         DownloadRange* range, Accepted& accepted);
    void SplitLocked(int total);
    // The leaf name of the answer's Content-Disposition while the name is not fixed (then it is), else empty.
    CString ServerNameLocked(const MHttpResponse& response);
    // The target becomes the name in its folder, made unique, unless the file is open already.
    void TakeServerName(const CString& name);
    // false with the error code set when the file cannot be opened or made.
    bool OpenFileLocked();
    // Makes the open file at least offset bytes long; false with the error code set.
    bool ExtendFileLocked(int offset);
    bool WriteAt(int offset, const unsigned char* bytes, int count);
    TaskWriteBuffer* BufferOf(MDownThreadMT* worker);
    bool FlushBufferLocked(TaskWriteBuffer& buffer);
    // OnData's answer to the last file error: -1 out of memory or disk full, else 0.
    static int FileFailure();
    // Forgets the buffer after a failed write, the range's next offset back where the disk ends; answers as
    // FileFailure.
    int DropBufferLocked(TaskWriteBuffer& buffer, DownloadRange* range);
    void FlushAndCloseLocked();
    // Every byte of a known size received, and no restart or failure pending.
    bool IsWholeLocked() const;
    Ending DecideEndLocked();

    IDownLoadCenter* m_center;
    const int m_id;
    bool m_rangesEstablished = false;
    SpeedMeter m_speed;
    Workers m_workers;
    std::vector<std::unique_ptr<DownloadRange>> m_ranges;
    std::vector<std::unique_ptr<TaskWriteBuffer>> m_buffers;
    CString m_url;
    CString m_notifyUrl;
    CString m_note;
    CString m_referrer;
    CString m_path;
    CString m_key;
    CString m_validator; // ETag, else Last-Modified, of the first answer
    bool m_nameFixed = false;
    bool m_fromDescriptor = false;
    zentlib::MLock m_lock;
    zentlib::MGuarded<int> m_kind{m_lock, kOther};
    int m_state = kWaiting;
    int m_chunksSinceSave = 0;
    DWORD m_lastSaveTick = 0; // the kernel clock at the last save
    unsigned m_smoothedSpeed = 0;
    std::unique_ptr<MFile> m_file;
    ULONGLONG m_fileLength = 0; // the open file is known to be at least this long
    int m_unopened = 0;
    // The server sent another version or a whole answer to a range: the last worker starts the task again.
    bool m_restartPending = false;
    // The size changed, or is beyond the record: the last worker fails the task.
    bool m_failPending = false;
    int m_autoRestarts = 0; // restarts the server forced since the last finish
};
