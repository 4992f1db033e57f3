/*
 * Seals and opens data blobs with AES-256-GCM under the device's key, which GetDataKey supplies. A
 * sealed blob is the nonce, then the ciphertext, then the tag, and both directions depend on that
 * layout. Begin prepares the cipher for either direction and mixes in the caller's entropy, so
 * opening needs the same entropy as sealing. Results come from Allocate and must go back through
 * LocalFree, which clears them.
 */
#include "platform/shell/DataProtection.h"

#include "platform/kernel/Kernel.h"
#include "platform/kernel/detail/OpenSslLibrary.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "platform/shell/detail/DataKey.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>

namespace
{

// A sealed blob is 28 bytes longer than its data: 100 bytes become 128, with the nonce at 0, the
// ciphertext at 12 and the tag at 112.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

struct CipherFree
{
    // The library pointer needs no test: a context exists only once the library has loaded, and
    // unique_ptr does not call this for null.
    void operator()(EVP_CIPHER_CTX* context) const
    {
        tovix::kernel::LoadOpenSsl()->EVP_CIPHER_CTX_free(context);
    }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// A buffer of the size with its length in front, so that LocalFree can clear it.
BYTE* Allocate(size_t size)
{
    // The length sits just before the address handed out. A size of 0 still gets one byte, so that
    // address lies inside the block.
    auto* block = static_cast<size_t*>(std::malloc(sizeof(size_t) + (size ? size : 1)));
    if (!block)
        return nullptr;
    *block = size;
    return reinterpret_cast<BYTE*>(block + 1);
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// An empty blob is valid even with a null pointer; a length without data is not.
bool Blank(const DATA_BLOB* blob)
{
    return !blob || (blob->cbData && !blob->pbData);
}

// Starts the cipher with the key and nonce and feeds the entropy as associated data.
Cipher Begin(const tovix::kernel::OpenSslLibrary& ssl, bool seal, const tovix::shell::DataKey& key,
             const BYTE* nonce, const DATA_BLOB* entropy)
{
    Cipher context(ssl.EVP_CIPHER_CTX_new());
    int ignored = 0;
    const auto init = seal ? ssl.EVP_EncryptInit_ex : ssl.EVP_DecryptInit_ex;
    const auto update = seal ? ssl.EVP_EncryptUpdate : ssl.EVP_DecryptUpdate;
    // The order matters: the cipher is chosen first, then the nonce's length, and only then are
    // the key and nonce given, as the nonce is read at the length set by then.
    if (!context || init(context.get(), ssl.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        ssl.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        init(context.get(), nullptr, nullptr, key.bytes, nonce) != 1)
        return nullptr;
    // A null output buffer tells OpenSSL that this is associated data: covered by the tag, but not
    // part of the ciphertext.
    if (entropy && entropy->cbData &&
        update(context.get(), nullptr, &ignored, entropy->pbData, static_cast<int>(entropy->cbData)) != 1)
        return nullptr;
    return context;
}

} // namespace

BOOL CryptProtectData(const DATA_BLOB* dataIn, LPCWSTR, const DATA_BLOB* entropy, LPVOID, LPVOID, DWORD flags,
                      DATA_BLOB* dataOut)
{
    // The size limit keeps the length within the int that OpenSSL takes, and the 28 added bytes
    // still fit: 0x7FFF0000 + 28 is below 0x7FFFFFFF.
    if (Blank(dataIn) || !dataOut || (entropy && Blank(entropy)) || flags != 0 || dataIn->cbData > 0x7FFF0000)
        return Fail(ERROR_INVALID_PARAMETER);
    const tovix::kernel::OpenSslLibrary* ssl = tovix::kernel::LoadOpenSsl();
    tovix::shell::DataKey key;
    if (!ssl || !tovix::shell::GetDataKey(tovix::profile::DeviceFolder(), true, key))
        return Fail(ERROR_ACCESS_DENIED);
    const size_t size = dataIn->cbData + kNonceSize + kTagSize;
    BYTE* out = Allocate(size);
    if (!out)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    int written = 0;
    int last = 0;
    Cipher context;
    // The steps run in this order and stop at the first failure. The nonce is drawn anew for each
    // call, as GCM must not reuse one under the same key, so equal data seals to different bytes.
    // The tag exists only after the final step.
    const bool sealed = ssl->RAND_bytes(out, kNonceSize) == 1 &&
                        (context = Begin(*ssl, true, key, out, entropy)) &&
                        ssl->EVP_EncryptUpdate(context.get(), out + kNonceSize, &written, dataIn->pbData,
                                               static_cast<int>(dataIn->cbData)) == 1 &&
                        ssl->EVP_EncryptFinal_ex(context.get(), out + kNonceSize + written, &last) == 1 &&
                        ssl->EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                                                 out + kNonceSize + dataIn->cbData) == 1;
    if (!sealed)
    {
        LocalFree(out);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // Written only on success; after an error *dataOut is as the caller left it.
    dataOut->cbData = static_cast<DWORD>(size);
    dataOut->pbData = out;
    return TRUE;
}

BOOL CryptUnprotectData(const DATA_BLOB* dataIn, LPWSTR* description, const DATA_BLOB* entropy, LPVOID,
                        LPVOID, DWORD flags, DATA_BLOB* dataOut)
{
    if (Blank(dataIn) || !dataOut || (entropy && Blank(entropy)) || flags != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    // Sealing does not store its description argument, so there is none to give back.
    if (description)
        *description = nullptr;
    // Exactly 28 bytes is sealed empty data. Anything shorter must stop here, or the subtraction
    // below would wrap to a huge size.
    if (dataIn->cbData < kNonceSize + kTagSize)
        return Fail(ERROR_INVALID_DATA);
    const tovix::kernel::OpenSslLibrary* ssl = tovix::kernel::LoadOpenSsl();
    tovix::shell::DataKey key;
    if (!ssl || !tovix::shell::GetDataKey(tovix::profile::DeviceFolder(), false, key))
        return Fail(ERROR_ACCESS_DENIED);
    const size_t size = dataIn->cbData - kNonceSize - kTagSize;
    BYTE* out = Allocate(size);
    if (!out)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    const BYTE* nonce = dataIn->pbData;
    BYTE tag[kTagSize];
    // Copied because the control call takes a non-const pointer and the input is const.
    std::memcpy(tag, dataIn->pbData + kNonceSize + size, kTagSize);
    int written = 0;
    int last = 0;
    Cipher context = Begin(*ssl, false, key, nonce, entropy);
    // The plaintext is in the buffer before it is verified; only the final step compares the tag.
    // A wrong key, other entropy or a changed byte fails there, and LocalFree wipes what was
    // decrypted.
    const bool opened = context &&
                        ssl->EVP_DecryptUpdate(context.get(), out, &written, dataIn->pbData + kNonceSize,
                                               static_cast<int>(size)) == 1 &&
                        ssl->EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
                        ssl->EVP_DecryptFinal_ex(context.get(), out + written, &last) == 1;
    if (!opened)
    {
        LocalFree(out);
        return Fail(ERROR_INVALID_DATA);
    }
    dataOut->cbData = static_cast<DWORD>(size);
    dataOut->pbData = out;
    return TRUE;
}

HLOCAL LocalFree(HLOCAL memory)
{
    if (!memory)
        return nullptr;
    // Steps back to the length that Allocate stored, so only pointers from Allocate may come here.
    // explicit_bzero is used because a plain memset just before free may be optimised away.
    size_t* block = static_cast<size_t*>(memory) - 1;
    explicit_bzero(memory, *block);
    std::free(block);
    return nullptr;
}
