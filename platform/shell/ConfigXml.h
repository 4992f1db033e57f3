#pragma once

// The shell's configuration-document processor, as far as the phone's data connections go. A
// "wap-provisioningdoc" may hold the characteristics
//   CM_Networks      a network for each characteristic in it, named by its type, with the parm DestId;
//   CM_GPRSEntries   a GPRS connection for each characteristic in it (named by its type): DestId, the network
//                    it reaches, and in its characteristic DevSpecificCellular the parm
//                    GPRSInfoAccessPointName;
//   CM_PPPEntries    a dial-up connection likewise: DestId, Phone, UserName and Password;
// other parms of these are taken and not kept. What the document holds becomes the phone's at once and stays
// (the device profile's [connections], see platform/conn/detail/PhoneConnections.h): a network replaces the
// one of the same name, a connection the one of the same name. Every document given is recorded
// (detail/ConfigRecord.h).

#include "platform/win/WinTypes.h"

constexpr DWORD CFGFLAG_PROCESS = 0x0001;
constexpr DWORD CFGFLAG_METADATA = 0x0002;

// With CFGFLAG_PROCESS, applies the document and answers S_OK with *result the document as processed, which
// the caller frees with delete[]. E_INVALIDARG, with *result null and nothing applied, for a null document
// or result, a document that is not well formed, and one holding a characteristic or a DestId of another kind
// than above; E_FAIL when the settings cannot be stored. CFGFLAG_METADATA is not supported (E_NOTIMPL).
HRESULT DMProcessConfigXML(LPCWSTR document, DWORD flags, LPWSTR* result);
