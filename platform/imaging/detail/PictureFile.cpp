/*
 * Turns a picture file or a block of bytes into pixels and reports failure through the Windows
 * last error. LoadPicture reads the file whole and hands it to TakePicture, which has
 * DecodePicture choose a decoder by signature and then maps the result to an error code.
 */
#include "platform/imaging/detail/PictureFile.h"

#include "platform/fs/FileSystem.h"
#include "platform/imaging/ImageLoader.h"
#include "platform/imaging/detail/BmpDecoder.h"
#include "platform/imaging/detail/JpegDecoder.h"
#include "platform/imaging/detail/PngDecoder.h"

#include <new>

namespace tovix::imaging
{
namespace
{

bool ReadWholeFile(LPCTSTR fileName, std::vector<std::uint8_t>& bytes)
{
    const HANDLE file =
        CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file, &sizeHigh);
    // INVALID_FILE_SIZE can also be the low half of a real size, so the last error tells the two
    // apart.
    bool read = size != INVALID_FILE_SIZE || GetLastError() == ERROR_SUCCESS;
    if (read && (sizeHigh != 0 || size > kMaxImageFileBytes))
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        read = false;
    }
    try
    {
        if (read)
            bytes.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        read = false;
    }
    DWORD got = 0;
    for (DWORD total = 0; read && total < size; total += got)
    {
        read = ReadFile(file, bytes.data() + total, size - total, &got, nullptr) != FALSE;
        if (read && got == 0)
            bytes.resize(total); // the file shrank while it was read
        if (got == 0)
            break;
    }
    // CloseHandle may change the last error, which has to describe the read for the caller, so it
    // is carried across the call.
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return read;
}

} // namespace

DecodeResult DecodePicture(const std::uint8_t* data, std::size_t size, DecodedImage& image)
{
    if (IsPngData(data, size))
        return DecodePng(data, size, AlphaMode::FlattenOnWhite, image);
    if (IsJpegFile(data, size))
        return DecodeJpeg(data, size, image);
    if (IsBmpFile(data, size))
        return DecodeBmp(data, size, image);
    return DecodeResult::Invalid;
}

bool TakePicture(const std::uint8_t* data, std::size_t size, DecodedImage& image)
{
    // Repeated here because bytes can arrive without passing through ReadWholeFile.
    if (size > static_cast<std::size_t>(kMaxImageFileBytes))
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    switch (DecodePicture(data, size, image))
    {
    case DecodeResult::Complete:
    case DecodeResult::Partial:
        return true;
    case DecodeResult::TooLarge:
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    case DecodeResult::Invalid:
        break;
    }
    SetLastError(ERROR_INVALID_DATA);
    return false;
}

bool LoadPicture(LPCTSTR fileName, DecodedImage& image)
{
    std::vector<std::uint8_t> bytes;
    // An empty file is read successfully, matches no signature and so fails with
    // ERROR_INVALID_DATA.
    return ReadWholeFile(fileName, bytes) && TakePicture(bytes.data(), bytes.size(), image);
}

} // namespace tovix::imaging
