#pragma once

// The program's two working folders under its own folder, and the names of temporary files.

#include "platform/mfc/CString.h"

// The program folder followed by "\temp\". The first call of a run creates the folder and queues a ClearWork
// for the files earlier runs left in it.
CString GetTempDir();
// The program folder followed by "\Cache\", created on the first call.
CString GetCacheDir();
// A name in the temporary folder: its path and eight lower-case hex digits of a counter of the run
// ("00000001" first). Every name of a run is distinct, and a name whose file is still there is passed over.
void MakeTempFileName(CString& out);
// Tests: the next calls act as the first of a new run (folders made again, the clear queued, the counter
// from 1).
void ForgetWorkFoldersForTests();
