/*
 * Cuts the files of a form into numbered chunks that several workers post side by side. The order
 * of calls is SetFileFields, CheckReady, Upload, because CheckReady gathers the sizes that decide
 * the worker count and scale the progress. Each worker comes back to NextRequest for its next
 * body; the file position and the sequence number are shared under the lock, so bodies are built
 * one at a time while their posts overlap. The closing chunk is kept back for Upload, which posts
 * it after the workers have ended.
 */
#include "net/services/MUpLoadSession.h"

#include "base/text/TextConversion.h"
#include "contracts/INotify.h"
#include "platform/kernel/Kernel.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr LONGLONG kTwoWorkersBelow = 102400;
constexpr LONGLONG kThreeWorkersBelow = 153600;
constexpr int kBodyBase = 1024;
constexpr int kBodyFactor = 10;
constexpr DWORD kWorkerPollMs = 500;
constexpr short kPartHeaderBase = 15; // the header's own bytes besides the file name
constexpr BYTE kPartKind = 1;

LONGLONG RoundedUpKilobytes(LONGLONG bytes)
{
    // 1 and 1,024 bytes both give 1, 1,025 gives 2, and 0 stays 0.
    return (bytes + 1023) / 1024;
}

} // namespace

MUpLoadSession::MUpLoadSession(INotify* sink, const CString& sn, const CString& server)
    : m_sink(sink), m_sn(sn), m_boundary(u"-----Ajzlizbchdz")
{
    const DWORD first = GetTickCount();
    const DWORD second = GetTickCount();
    m_sessionId.Format(u"%d%d", static_cast<int>(second), static_cast<int>(first));
    // "h,80,/up" gives host "h", port 80 and path "/up". Without a comma nothing is set, and
    // CheckReady then refuses the empty host. With a single comma the port runs to the end of the
    // text and the path stays empty.
    const int hostEnd = server.Find(u',');
    if (hostEnd < 0)
        return;
    m_host = server.Left(hostEnd);
    const int portEnd = server.Find(u',', hostEnd + 1);
    const CString port =
        portEnd < 0 ? server.Mid(hostEnd + 1) : server.Mid(hostEnd + 1, portEnd - hostEnd - 1);
    m_port = port.IsEmpty() ? 0 : std::atoi(ToUtf8String(port).c_str());
    if (portEnd >= 0)
        m_path = server.Mid(portEnd + 1);
}

MUpLoadSession::~MUpLoadSession() = default;

void MUpLoadSession::SetFileFields(const NameValueList& fields)
{
    m_fileFields = fields;
    m_filePaths.clear();
    for (int i = 0; i < fields.GetCount(); ++i)
        m_filePaths.push_back(fields.ValueAt(i));
}

bool MUpLoadSession::CheckReady()
{
    m_fileSizes.clear();
    for (const CString& path : m_filePaths)
    {
        MFile file;
        // A file that does not open gets the same value as a failed length, so one test below
        // covers both.
        const ULONGLONG length =
            file.Open(path, CFile::modeRead | CFile::typeBinary) ? file.GetLength() : CFile::kFailed;
        if (length == CFile::kFailed)
        {
            m_errorText = path + u" Ошибка при открытии файла";
            return false;
        }
        m_fileSizes.push_back(static_cast<LONGLONG>(length));
    }
    if (m_host.IsEmpty())
    {
        m_errorText = u"Сервер не может быть использован";
        return false;
    }
    return true;
}

void MUpLoadSession::Cancel()
{
    m_cancelled = true;
    // The poster stays stopped, so a cancel that falls between the workers' end and the final post
    // still prevents that post.
    m_finalPoster.Stop();
    MLockGuard guard(&m_lock);
    for (const auto& worker : m_workers)
        worker->Stop();
}

CString MUpLoadSession::GetFieldValue(int index) const
{
    CString value;
    value.Format(u"file|upload://%s:%s:%d", m_sn, m_sessionId, index);
    return value;
}

void MUpLoadSession::FillFormFields(NameValueList& list) const
{
    for (int i = 0; i < m_fileFields.GetCount(); ++i)
        list.Add(m_fileFields.NameAt(i), GetFieldValue(i));
}

bool MUpLoadSession::Upload()
{
    if (m_cancelled)
        return false;
    StartWorkers();
    const bool taken = AwaitWorkers();
    std::unique_ptr<MBufWriter> body;
    CString url;
    {
        // No worker is left by now. A file still open after a stopped upload is closed here.
        MLockGuard guard(&m_lock);
        m_openFile.reset();
        body = std::move(m_finalBody);
        url = m_finalUrl;
    }
    // The body is null when the end of the files was never reached, for example when there are no
    // files or no worker could start.
    if (!taken || !body)
        return false;
    return m_finalPoster.Post(url, *body);
}

int MUpLoadSession::WorkerCount(LONGLONG totalBytes)
{
    if (totalBytes < kTwoWorkersBelow)
        return 2;
    return totalBytes < kThreeWorkersBelow ? 3 : 6;
}

MBufWriter* MUpLoadSession::NextRequest(CString& url)
{
    // Held while the files are read as well, so that consecutive sequence numbers carry
    // consecutive stretches of the stream.
    MLockGuard guard(&m_lock);
    if (m_cancelled || m_failed || m_currentFile >= m_filePaths.size())
        return nullptr;
    // The size grows by 10 with each chunk: 10,240 for sequence 0, 10,250 for sequence 1.
    auto body = std::make_unique<MBufWriter>((m_sequence + kBodyBase) * kBodyFactor);
    // Only the stream's start needs a boundary of its own; after that, the one closing a file also
    // precedes the next.
    if (m_sequence == 0)
        WriteBoundaryLine(*body);
    if (!FillBody(*body))
    {
        m_failed = true;
        return nullptr;
    }
    const bool last = m_currentFile >= m_filePaths.size();
    url = ChunkUrl(m_sequence, last);
    ++m_sequence;
    ReportProgress(body->GetSize());
    if (!last)
        return body.release();
    // Kept instead of returned, so that it cannot overtake a chunk still in flight. The null ends
    // this worker, and later calls find no file left.
    m_finalUrl = url;
    m_finalBody = std::move(body);
    return nullptr;
}

void MUpLoadSession::OnChunkFailed()
{
    // NextRequest hands out nothing more after this, and AwaitWorkers stops the other workers.
    m_failed = true;
}

CString MUpLoadSession::ChunkUrl(int sequence, bool end) const
{
    CString url;
    url.Format(u"http://%s:%d%s?sn=%s&session=%s&boundary=%s&seq=%d&end=%d", m_host, m_port, m_path, m_sn,
               m_sessionId, m_boundary, sequence, end ? 1 : 0);
    return url;
}

bool MUpLoadSession::FillBody(MBufWriter& body)
{
    unsigned char piece[kReadPiece];
    while (m_currentFile < m_filePaths.size() && body.HasRoom(kReadPiece))
    {
        const CString& path = m_filePaths[m_currentFile];
        // The open file outlives the call: a file spread over several chunks gets its part header
        // once and goes on from where the last body ended.
        if (!m_openFile)
        {
            WritePartHeader(body, path);
            m_openFile = std::make_unique<MFile>();
            if (!m_openFile->Open(path, CFile::modeRead | CFile::typeBinary))
                return false;
        }
        const UINT count = m_openFile->Read(piece, kReadPiece);
        body.WriteBytes(piece, static_cast<int>(count));
        // A short read marks the end of the file. A file of 1,024 bytes takes three reads, 512,
        // 512 and 0, so the last one may fall into a further chunk that holds no file bytes.
        if (count < static_cast<UINT>(kReadPiece))
        {
            m_openFile.reset();
            WriteBoundaryLine(body);
            ++m_currentFile;
        }
    }
    return true;
}

void MUpLoadSession::WritePartHeader(MBufWriter& body, const CString& path) const
{
    // Without a backslash ReverseFind gives -1, and Mid(0) keeps the whole path as the name.
    const CString name = path.Mid(path.ReverseFind(u'\\') + 1);
    const std::string utf8 = ToUtf8String(name);
    // Counted in UTF-8 bytes, not characters: "a.txt" gives 5 + 15 = 20.
    body.WriteShort(static_cast<short>(utf8.size() + kPartHeaderBase));
    body.WriteByte(kPartKind);
    body.WriteUTF(u"filename");
    body.WriteUTF(name);
}

void MUpLoadSession::WriteBoundaryLine(MBufWriter& body) const
{
    body.WriteStringA("\r\n");
    body.WriteUTF8(m_boundary);
    body.WriteStringA("\r\n");
}

void MUpLoadSession::ReportProgress(int bodySize)
{
    if (!m_sink)
        return;
    m_bytesSent += bodySize;
    // At least 1, so that empty files cause no division by zero. Bodies also carry headers and
    // boundaries, which can take the sum past the files' size, hence the cap at 100. Example:
    // 10,240 of 20,000 bytes shows 51.
    const LONGLONG total = std::max<LONGLONG>(TotalSize(), 1);
    m_sink->SetProgress(static_cast<int>(std::min<LONGLONG>(m_bytesSent * 100 / total, 100)));
    CString text;
    text.Format(u"%s %lldK-%lldK", u"Загрузка", static_cast<long long>(RoundedUpKilobytes(m_bytesSent)),
                static_cast<long long>(RoundedUpKilobytes(TotalSize())));
    m_sink->SetText(text);
}

void MUpLoadSession::StartWorkers()
{
    const int count = WorkerCount(TotalSize());
    MLockGuard guard(&m_lock);
    for (int i = 0; i < count; ++i)
    {
        auto worker = zentlib::MakeRef<MUPLoadThread>(this);
        // A worker that does not start is left out; the others take its share, since chunks are
        // not assigned in advance.
        if (worker->Start())
            m_workers.push_back(std::move(worker));
    }
}

bool MUpLoadSession::AwaitWorkers()
{
    // Waiting is done on a copy, without the lock, which the workers need for NextRequest and
    // Cancel needs to stop them.
    std::vector<zentlib::RefPtr<MUPLoadThread>> workers;
    {
        MLockGuard guard(&m_lock);
        workers = m_workers;
    }
    size_t ended = 0;
    while (ended < workers.size() && !m_cancelled && !m_failed)
    {
        // The wait is cut into 500 ms pieces so that a cancel or a failed chunk is noticed while a
        // worker is still busy.
        if (workers[ended]->WaitForEnd(kWorkerPollMs))
            ++ended;
    }
    if (ended < workers.size())
    {
        // All are told to stop before any is waited for, so they wind down together. The wait has
        // no limit because the workers use this session until their run ends.
        for (const auto& worker : workers)
            worker->Stop();
        for (const auto& worker : workers)
            worker->WaitForEnd(INFINITE);
    }
    {
        MLockGuard guard(&m_lock);
        m_workers.clear();
    }
    return !m_cancelled && !m_failed;
}

LONGLONG MUpLoadSession::TotalSize() const
{
    LONGLONG total = 0;
    for (LONGLONG size : m_fileSizes)
        total += size;
    return total;
}
