#pragma once

#include "base/stream/FileItem.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <vector>

// What the file chooser shows and decides, without its windows: the rows of one folder (folders first, then
// files with their sizes), the navigation, the checks of a typed name and the questions before an overwrite
// or a large upload. The folder being browsed and the last folder used are kept for the whole process, so
// that a later chooser given a bare file name starts where the last one ended. UI thread.
class MFileChooserModel
{
public:
    enum class Mode
    {
        Save = 0,
        Open = 1,
    };
    enum class Focus
    {
        None,
        List,
        NameEdit,
    };
    struct Row
    {
        CString name;
        CString path; // a folder's ends with "\"
        CString sizeText;
        int image = 0; // 0 the folder image; the k-th file (from 1) has image k
    };

    // Files above this size are asked about in open mode when the caller set a size warning.
    static constexpr DWORD kLargeUploadBytes = 307200;

    // A path without a folder part starts in the last folder used; any other becomes the last folder.
    MFileChooserModel(Mode mode, const CString& path, int sizeWarning);

    // The dialog's start: lists the first folder; in save mode answers the proposed file name.
    CString Start();
    // Lists the folder (ending with "\"), which becomes the current one.
    void ListFolder(const CString& folder);
    const std::vector<Row>& GetRows() const { return m_rows; }
    const CString& GetCurrentPath() const;

    // OK or the activation of a row (-1: none selected): true when the dialog ends with the result set. A
    // folder row opens that folder; a file chosen in save mode comes into the name edit. User errors are
    // told and keep the dialog open.
    bool Accept(int row, Focus focus, CString& nameText);
    const CString& GetResult() const { return m_result; }
    // The result, whose folder becomes the last folder.
    void GetResultPath(CString& out) const;

    // "%5d b" up to 1024 bytes, then "%4.1f k" and from 1048576 bytes "%4.1f m" (of 1024000 bytes).
    static CString FormatSize(DWORD size);
    // A typed file name: trimmed; false, after telling the user, when it is empty, names a folder ("." or
    // "..") or holds a character a file name cannot.
    static bool CheckName(CString& name);

private:
    bool TryAccept(int row, Focus focus, CString& nameText);
    bool AcceptTypedName(CString& nameText);
    bool NameExists(const CString& name) const;
    DWORD FileSizeOf(const CString& name) const;

    Mode m_mode;
    int m_sizeWarning;
    std::vector<FileItem> m_entries;
    std::vector<Row> m_rows;
    CString m_result;
};
