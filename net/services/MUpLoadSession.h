#pragma once

#include "base/stream/MBufWriter.h"
#include "base/stream/MFile.h"
#include "base/thread/MLock.h"
#include "base/stream/NameValue.h"
#include "base/thread/RefPtr.h"
#include "net/services/IUploadDataInf.h"
#include "net/services/MUPLoadThread.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <memory>
#include <vector>

class INotify;

// The files of a form's file fields, sent before the form to the upload server that a page names: cut into
// numbered chunks of one stream ("\r\n" boundary "\r\n", then per file a part header, its bytes and "\r\n"
// boundary "\r\n"), posted in parallel by 2, 3 or 6 workers, the final chunk (end=1) last by Upload itself.
// The form then carries a reference text for each file field instead of the file.
class MUpLoadSession : public IUploadDataInf
{
public:
    static constexpr int kReadPiece = 512;

    // sink: shows progress, or null. server: "host,port,path".
    MUpLoadSession(INotify* sink, const CString& sn, const CString& server);
    ~MUpLoadSession() override;

    // The file fields: name and file path each, in the form's order.
    void SetFileFields(const NameValueList& fields);
    // True when every file opens (its size is then known) and a server is set; otherwise false with the error
    // text: the path and " Ошибка при открытии файла", or "Сервер не может быть использован".
    bool CheckReady();
    const CString& GetErrorText() const { return m_errorText; }
    // Ends the upload from any thread: the chunks in flight are cut short and the final one is not sent.
    void Cancel();
    // "file|upload://sn:session:i", the form value of file field i.
    CString GetFieldValue(int index) const;
    // Appends each file field's name with its form value.
    void FillFormFields(NameValueList& list) const;
    // Posts every chunk, then the final one; true when the server took them all. NOTE: a middle chunk that
    // the server would not take, or a cancel, fails the upload, and then the final chunk is not sent, so the
    // server never puts together a stream with a hole.
    bool Upload();

    MBufWriter* NextRequest(CString& url) override;
    bool IsCancelled() override { return m_cancelled; }
    void OnChunkFailed() override;

    // The worker count for that many bytes: 2 below 102,400, 3 below 153,600, else 6.
    static int WorkerCount(LONGLONG totalBytes);

private:
    // The chunk's URL: the server, sn, session, boundary, sequence number and end flag.
    CString ChunkUrl(int sequence, bool end) const;
    // Fills the body from the files, in order, while it has room for another 512 bytes; false when a file
    // could no longer be opened.
    bool FillBody(MBufWriter& body);
    void WritePartHeader(MBufWriter& body, const CString& path) const;
    void WriteBoundaryLine(MBufWriter& body) const;
    void ReportProgress(int bodySize);
    // Starts the workers for the files' size.
    void StartWorkers();
    // Waits until every worker has ended, stopping them all after a cancel or a failed chunk, and lets them
    // go; true when they ended with every chunk taken.
    bool AwaitWorkers();
    LONGLONG TotalSize() const;

    zentlib::MLock m_lock; // the body building, the sequence numbers and the progress
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_failed{false};
    INotify* m_sink;
    CString m_errorText;
    std::vector<CString> m_filePaths;
    std::vector<LONGLONG> m_fileSizes;
    NameValueList m_fileFields;
    CString m_sn;
    CString m_boundary;
    CString m_sessionId;
    CString m_host;
    CString m_path;
    int m_port = 0;
    int m_sequence = 0;
    std::unique_ptr<MFile> m_openFile;
    size_t m_currentFile = 0;
    CString m_finalUrl;
    std::unique_ptr<MBufWriter> m_finalBody;
    LONGLONG m_bytesSent = 0;
    std::vector<zentlib::RefPtr<MUPLoadThread>> m_workers; // under the lock
    UploadChunkPoster m_finalPoster;
};
