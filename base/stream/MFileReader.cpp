/*
 * Loads a whole file in Open and serves it from memory through an MBufReader, which is handed the
 * bytes. Until an Open succeeds there is no inner reader, which is what Read and Skip test for.
 */
#include "base/stream/MFileReader.h"

#include "base/stream/FileUtil.h"

#include <new>

MFileReader::MFileReader() = default;

MFileReader::~MFileReader() = default;

int MFileReader::Read(unsigned char* buffer, int n)
{
    if (m_closed || !m_reader)
        return -1;
    return m_reader->Read(buffer, n);
}

bool MFileReader::Skip(int n)
{
    return m_reader && m_reader->Skip(n);
}

void MFileReader::Close()
{
    m_closed = true;
}

bool MFileReader::Open(const CString& path)
{
    int length = 0;
    std::unique_ptr<unsigned char[]> bytes = ReadFileData(path, length);
    if (!bytes)
        return false;
    std::unique_ptr<MBufReader> reader(new (std::nothrow) MBufReader(std::move(bytes), length));
    if (!reader)
        return false;
    // Replaced only after every step has succeeded, so a failed Open keeps the earlier reader.
    m_reader = std::move(reader);
    return true;
}
