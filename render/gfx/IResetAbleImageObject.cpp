/*
 * Keeps an image's encoded bytes, copies them out on request, and passes the image's joining and
 * leaving on to ImageMemory.
 */
#include "render/gfx/IImageObject.h"

#include "render/gfx/ImageMemory.h"

#include <cstring>

// m_bytes is declared before m_length, so it already holds the bytes when tested; without bytes
// the length becomes 0.
IResetAbleImageObject::IResetAbleImageObject(std::unique_ptr<unsigned char[]> bytes, int length)
    : m_bytes(std::move(bytes)), m_length(m_bytes ? length : 0)
{
}

IResetAbleImageObject::~IResetAbleImageObject()
{
    LeaveImageList();
}

int IResetAbleImageObject::CopyRawData(unsigned char* out, int* length)
{
    if (out)
    {
        if (*length < m_length)
            return 0;
        if (m_length > 0)
            std::memcpy(out, m_bytes.get(), m_length);
    }
    *length = m_length;
    return 1;
}

void IResetAbleImageObject::JoinImageList()
{
    ImageMemory::Join(this);
}

void IResetAbleImageObject::LeaveImageList()
{
    ImageMemory::Leave(this);
}
