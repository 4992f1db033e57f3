#pragma once

#include "localpages/kit/MLocalPage.h"

class IDownLoadCenter;

// One task's file name, size, path, address and referrer ("ext:down:detail:" with the task's "hashkey"),
// shown in the download window over the manager page. It takes every text, so nothing else answers one while
// it is current. A key that names no task gives an empty page from which "cancel" still goes back.
class MDownDetailPage : public MLocalPage
{
public:
    // The centre is not owned.
    explicit MDownDetailPage(IDownLoadCenter* center) : m_center(center) {}

    void BuildPage(MTypeSet* typesetter) override;
    int DoUrl(LPCWSTR text, IUINotify* notify) override;

    // "%5.2fk" of the bytes up to 1024 KB, else "%5.2fm".
    static CString FormatSize(long long bytes);

private:
    IDownLoadCenter* m_center;
};
