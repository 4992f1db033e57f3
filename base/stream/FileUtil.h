#pragma once

// The program's file-system helpers: whole files, sizes, deletion, folders, path pieces and file names. Paths
// are phone paths with "\" between names and no drive letter.

#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

#include <memory>

// The largest file read whole into memory.
constexpr int kMaxWholeFileBytes = 256 * 1024 * 1024;

// Whole files.
// The whole file and one terminating zero byte, with the file's length; null when the file cannot be opened,
// is empty, or is larger than kMaxWholeFileBytes.
std::unique_ptr<unsigned char[]> ReadFileData(const CString& path, int& length);
// Creates (or empties) the file and writes the bytes; false when it cannot be created or written.
bool WriteFileData(const CString& path, const void* bytes, int length);
// Saves the bytes as the file whole or not at all: written to a new file beside it (the path, ".~" and eight
// hex digits), flushed, and moved over the file in one step, so that a crash at any moment leaves the old
// file or the new one. false when a step fails; the old file is then as it was and the new one gone.
bool ReplaceFileData(const CString& path, const void* bytes, int length);
bool OpenFileForRead(CFile& file, const CString& path);
// Creates the file, emptying an existing one.
bool OpenFileForWrite(CFile& file, const CString& path);
// Size in bytes; -1 when the file cannot be opened (or is 2 GiB or more).
int GetFileSize(const CString& path);
// True when the file system knows the path (file or folder).
bool FileExists(const CString& path);
// True when the path is a folder whose attribute bits are exactly FILE_ATTRIBUTE_DIRECTORY (not hidden, ...).
bool IsDirectory(const CString& path);
bool RemoveFile(const CString& path);
bool DeleteFilePath(const CString& path);
bool RenameFile(const CString& oldPath, const CString& newPath);
// Removes an empty folder.
bool RemoveDir(const CString& path);

// Deleting many files.
// Deletes what the search for pattern finds ("\temp\*.*"), at most count files (no limit when negative);
// single failures are skipped. Answers the number deleted.
int DeleteFilesByPattern(const CString& pattern, int count);
// Deletes every file and subfolder, then the folder; false as soon as something cannot be deleted. A link in
// the tree is deleted itself, never what it leads to.
bool DeleteDirectoryTree(const CString& directory);

// Creating folders.
// Creates the one folder named (trailing "\" dropped; its parent must exist); an existing folder is no
// failure.
bool CreateDirNoTrailingSlash(const CString& path);
// Creates every missing folder along the path; true when the folder exists afterwards.
bool CreateDirectoryPath(const CString& path);

// Path pieces.
// The path up to and including its last "\" (all of it when it ends with "\"); false when it has none.
bool GetDirectoryPart(CString& out, const CString& path);
CString DirectoryPartOf(const CString& path);
// The text after the last "\" (the whole path without one); false and empty when the path ends with "\".
bool GetFileNamePart(CString& out, const CString& path);
CString FileNamePartOf(const CString& path);
// The text after the last "." of the whole path, unless that dot is its first character.
bool GetFileExtension(CString& out, const CString& path);
CString FileExtensionOf(const CString& path);
// For a folder path ending with "\": the path up to and including the "\" before its last name.
bool GetParentDirectory(CString& out, const CString& directory);
bool EndsWithBackslash(const CString& path);
// jpg, png, gif or bmp, in any case.
bool IsImageFileName(const CString& path);
// Removes every occurrence; answers how many went.
int RemoveChar(CString& text, WCHAR ch);

// File names.
// For folder paths: removes / : * ? " < > | CR LF and keeps "\"; an empty result becomes "\".
void MakeValidFileName(CString& name);
// The name given when a name from outside leaves nothing usable.
constexpr const WCHAR* kDefaultLeafName = u"download";
// NOTE: for every file name from outside (network, descriptors, pages): the leaf of the name alone, so that
// the file stays in the folder chosen for it. Keeps the text after the last "\" or "/", drops control
// characters and : * ? " < > |, trims blanks and dots at the ends, and cuts the name to MAX_PATH / 2 keeping
// the extension; kDefaultLeafName when nothing is left.
CString MakeLeafFileName(const CString& name);
// A name from outside that MakeLeafFileName keeps as it is: one name in its folder, no separator, "..",
// control or reserved character. Empty is none.
bool IsLeafFileName(const CString& name);
// The path when no file has it; otherwise name(n).ext (or name(n)) with the first n from 1 that is free.
void MakeUniqueFileName(CString& out, const CString& path);
CString MakePathString(const WCHAR* text);
