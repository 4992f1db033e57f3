#pragma once

// The open windows as the shared tab bar and window list read them, set by the test: titles, the current
// one, which are loading, the current page. Registered while it lives.

#include "ui/chrome/IWindowRoster.h"

#include "base/thread/ServiceSlot.h"
#include "tests/support/Utf8Text.h"

#include <set>
#include <string>
#include <vector>

namespace tovix::test
{

class RecordingRoster : public IWindowRoster
{
public:
    RecordingRoster() { ServiceSlot<IWindowRoster>::Set(this); }
    ~RecordingRoster() override { ServiceSlot<IWindowRoster>::Set(nullptr); }
    RecordingRoster(const RecordingRoster&) = delete;
    RecordingRoster& operator=(const RecordingRoster&) = delete;

    int GetCount() override { return static_cast<int>(titles.size()); }
    int GetCurrentIndex() override { return current; }
    CString GetWindowTitle(int index) override
    {
        return index >= 0 && index < GetCount() ? CString(titles[static_cast<size_t>(index)]) : CString();
    }
    bool IsLoading(int index) override { return loading.count(index) != 0; }
    MQZPage* GetCurrentPage() override { return page; }
    bool IsDialogPage() override { return dialogPage; }

    // Windows titled "w1", "w2" ...
    void Open(int count)
    {
        titles.clear();
        for (int index = 1; index <= count; ++index)
            titles.push_back(u"w" + std::u16string(1, static_cast<char16_t>(u'0' + index % 10)));
    }

    std::vector<std::u16string> titles;
    int current = 0;
    std::set<int> loading;
    MQZPage* page = nullptr;
    bool dialogPage = false;
};

} // namespace tovix::test
