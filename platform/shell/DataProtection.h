#pragma once

// The phone's per-user data protection: a value sealed with AES-256-GCM under the device's own random 32-byte
// key, made on the first call and kept outside the device folder, in the session's keyring or as a key file
// of the user's (detail/DataKey.h), so that a copy of the folder opens nothing. A key file that is not a
// plain file of 32 bytes, mode 0600 and the process's owner is refused: the calls then fail; they never hand
// data through unsealed.

#include "platform/win/WinTypes.h"

struct DATA_BLOB
{
    DWORD cbData;
    BYTE* pbData;
};
using PDATA_BLOB = DATA_BLOB*;
using HLOCAL = void*;

// Seals dataIn into *dataOut (12-byte fresh nonce, the sealed bytes, 16-byte tag: cbData + 28 bytes), with
// the entropy's bytes (may be null) as associated data that unsealing must give again. description, reserved
// and prompt are ignored; flags must be 0. *dataOut is freed with LocalFree. FALSE with
// ERROR_INVALID_PARAMETER for null blobs, ERROR_ACCESS_DENIED when no sound key can be had,
// ERROR_NOT_ENOUGH_MEMORY.
BOOL CryptProtectData(const DATA_BLOB* dataIn, LPCWSTR description, const DATA_BLOB* entropy, LPVOID reserved,
                      LPVOID prompt, DWORD flags, DATA_BLOB* dataOut);
// Opens what CryptProtectData sealed with the same entropy on this device into *dataOut (freed with
// LocalFree); *description, when asked for, gets null. FALSE with ERROR_INVALID_DATA for a blob that is
// short, altered, sealed under another key or with other entropy; ERROR_ACCESS_DENIED without a sound key
// (none is made for opening).
BOOL CryptUnprotectData(const DATA_BLOB* dataIn, LPWSTR* description, const DATA_BLOB* entropy,
                        LPVOID reserved, LPVOID prompt, DWORD flags, DATA_BLOB* dataOut);
// Frees a buffer these calls handed out (its bytes are cleared first); null is allowed. Answers null.
HLOCAL LocalFree(HLOCAL memory);
