#pragma once

// The typed addresses ("IUL", at most 50) and the find texts ("PFH", at most 3), oldest first. No data of its
// own: every call reads the store, changes the list and writes it back. A unit of the runtime hub; UI thread.

#include "contracts/IInputHistory.h"

#include "platform/mfc/CString.h"

#include <vector>

class MQZRuntimeUnit
{
public:
    static void LoadTypedUrls(std::vector<CString>& out);
    // Leaves "IUL" as a value of zero bytes.
    static void ClearTypedUrls();
    // The text becomes the newest address (moved there when present); nothing is written when it is already
    // the newest, or when it is empty.
    static void AddTypedUrl(const CString& text);

    static void LoadFindHistory(std::vector<CString>& out);
    // The newest find text, or empty.
    static void GetLastFindText(CString& out);
    // As AddTypedUrl, for the text trimmed of white space; the emptiness test comes before the trim, so a
    // text of blanks only is kept as an empty entry.
    static void AddFindText(const CString& text);

    static constexpr int kMaxTypedUrls = 50;
    static constexpr int kMaxFindTexts = 3;
};

// The unit as the bars reach it through ServiceSlot<IInputHistory>.
class MQZInputHistory : public IInputHistory
{
public:
    void GetLastFindText(CString& out) override { MQZRuntimeUnit::GetLastFindText(out); }
    void LoadTypedUrls(std::vector<CString>& out) override { MQZRuntimeUnit::LoadTypedUrls(out); }
    void AddTypedUrl(const CString& text) override { MQZRuntimeUnit::AddTypedUrl(text); }
    void ClearTypedUrls() override { MQZRuntimeUnit::ClearTypedUrls(); }
    void AddFindText(const CString& text) override { MQZRuntimeUnit::AddFindText(text); }
};
