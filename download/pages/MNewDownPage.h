#pragma once

#include "localpages/kit/MLocalPage.h"

// The new-download page ("ext:down:newdown"): an address and a referrer typed by the user; "ok" hands the
// download to the download listener and goes back to the manager page.
class MNewDownPage : public MLocalPage
{
public:
    static constexpr const WCHAR* kEmptyUrlText = u"Выбирите место загрузки!";
    // NOTE: the manager fetches http and https addresses only; any other is refused here, the fields kept.
    static constexpr const WCHAR* kBadUrlText = u"Загрузка возможна только по адресам http и https!";

    void BuildPage(MTypeSet* typesetter) override;
    int DoUrl(LPCWSTR text, IUINotify* notify) override;

private:
    void Submit(IUINotify* sink);
};
