#pragma once

// The WLAN watcher: a thread that follows the WLAN adapter's media state through the adapters' devices
// ("NDS0:" and "UIO1:") and their notifications, and moves the traffic to the WLAN when the user accepts it.
// The user is asked through the UI thread (MUIBridge::SendCommand), and only while the program is in front; a
// link that comes up in the background is decided when the next connect finds the program in front again.

#include "base/thread/MThread.h"
#include "platform/mfc/CString.h"

#include <atomic>

class ConnectionController;

class MNdis : public zentlib::MThread
{
public:
    static constexpr int kNotInUse = 0;
    static constexpr int kInUse = 1;
    static constexpr int kUndecided = 2;

    explicit MNdis(ConnectionController& controller);
    // Stops the thread and waits for it.
    ~MNdis() override;

    // Opens the devices (asking the user when the WLAN is up already) and starts the thread; false when the
    // devices cannot be opened: the WLAN is then never used.
    bool StartWatching();
    // Whether the WLAN carries the traffic. An undecided link waits, in 500 ms steps, until the program is in
    // front, and then asks.
    bool IsWlanInUseNow();
    // Ends the thread (waiting up to 2000 ms for it) and closes the devices once it has ended.
    void Stop();

    int GetState() const { return m_state; }

    void Run() override;

private:
    // Opens the two devices; true when both are open.
    bool Open();
    // The first adapter of the list that is no WWAN, dial-up, infrared or tunnel adapter, and whether its
    // media is connected.
    bool IsWlanConnected();
    void OnNotification();
    bool AskUseWlan();
    bool IsFrameActive();
    void CloseDevices();

    HANDLE m_idle; // manual-reset, signalled while the thread does not run
    HANDLE m_uio = INVALID_HANDLE_VALUE;
    HANDLE m_nds = INVALID_HANDLE_VALUE;
    std::atomic<BYTE> m_stop{0};
    std::atomic<BYTE> m_adapterConnected{0};
    std::atomic<int> m_state{kNotInUse};
    HANDLE m_queue = nullptr;
    HANDLE m_wake = nullptr; // the queue's writing end, through which Stop wakes the thread
    CString m_adapterName;
    std::atomic<BYTE> m_chosenOnce{0};
    ConnectionController& m_controller;
};
