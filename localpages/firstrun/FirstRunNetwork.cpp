/*
 * Gives the first-run check its network: the service published in ServiceSlot if there is one,
 * else an adapter over the connection controller. The adapter keeps no state and looks the
 * controller up on each call; when there is none, connecting answers 0 and lists and labels come
 * back empty.
 */
#include "localpages/firstrun/FirstRunNetwork.h"

#include "base/thread/ServiceSlot.h"
#include "net/conn/ConnectionController.h"

namespace
{

// Without a live controller nothing connects.
class ControllerNetwork : public IFirstRunNetwork
{
public:
    void SetPreferredNetwork(const CString& label) override
    {
        if (ConnectionController* controller = ConnectionController::GetInstance())
            controller->SetPreferredNetwork(label);
    }
    int Connect(bool fallback) override
    {
        ConnectionController* controller = ConnectionController::GetInstance();
        return controller ? controller->Connect(fallback ? 1 : 0) : 0;
    }
    std::vector<CString> ListNetworkChoices() override
    {
        std::vector<CString> choices;
        if (ConnectionController* controller = ConnectionController::GetInstance())
            controller->ListNetworkChoices(choices);
        return choices;
    }
    bool ProvisionWapEntry(CString& label) override
    {
        ConnectionController* controller = ConnectionController::GetInstance();
        // Without a controller this answers false and leaves label untouched.
        return controller && controller->ProvisionWapEntry(label);
    }
    CString GetCarrierEntryLabel() override
    {
        CString label;
        if (ConnectionController* controller = ConnectionController::GetInstance())
            controller->GetCarrierEntryLabel(label);
        return label;
    }
};

} // namespace

IFirstRunNetwork& GetFirstRunNetwork()
{
    // Asked on every call, so a service published later is used from then on, while references
    // handed out earlier still lead to the previous one.
    if (IFirstRunNetwork* published = ServiceSlot<IFirstRunNetwork>::Get())
        return *published;
    static ControllerNetwork controller;
    return controller;
}
