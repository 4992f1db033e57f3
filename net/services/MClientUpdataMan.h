#pragma once

#include "platform/mfc/CString.h"

// When the update check runs by itself: at most once per interval of days (settings), while the runtime hub
// holds an sn and no content-item exchange is busy.
class MClientUpdataMan
{
public:
    // Called by the runtime hub's service tick: when an sn is held, today's day number is at least the
    // interval away from the stored day and no exchange is busy, the stored day becomes today (saved before
    // the check, so a failed check waits for the next interval) and an automatic check starts without a sink.
    // True when it started one.
    static bool CheckForUpdate();
    // Creates an automatic check of this program and starts it without a sink.
    static void StartAutoCheck();
    // The update URL kept under "DBKEY_UPDATA_URL"; empty when none is kept.
    static CString GetUpdateUrl();
};
