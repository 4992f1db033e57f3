#pragma once

#include "platform/mfc/CString.h"

#include <vector>

// What the first-run check needs of the device's connections: the choices to try, bringing one up, and the
// label of the one that worked. The program's is the connection controller's (GetFirstRunNetwork); a test
// publishes its own in ServiceSlot<IFirstRunNetwork>.
class IFirstRunNetwork
{
public:
    virtual ~IFirstRunNetwork() = default;

    // The network the next Connect uses; empty lets the system choose.
    virtual void SetPreferredNetwork(const CString& label) = 0;
    // 0 none came up, else up; fallback lets the controller look for a destination by itself.
    virtual int Connect(bool fallback) = 0;
    // The system's choice (empty) first, then the device's choices.
    virtual std::vector<CString> ListNetworkChoices() = 0;
    // Makes a WAP cellular entry; true and its label when one was made.
    virtual bool ProvisionWapEntry(CString& label) = 0;
    // "CARRIER-NETWORK" of the connection in use, or empty.
    virtual CString GetCarrierEntryLabel() = 0;
};

// The one published, else the connection controller's.
IFirstRunNetwork& GetFirstRunNetwork();
