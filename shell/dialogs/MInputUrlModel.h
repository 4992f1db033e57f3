#pragma once

#include "platform/mfc/CString.h"

#include <vector>

// What the address entry dialog offers and records, without its windows: the suggestions for the typed text
// from the typed addresses, the browsing history and the favourites, the typing hints, and the check and
// recording of a confirmed address. UI thread.
class MInputUrlModel
{
public:
    static constexpr int kMaxMatches = 20;
    static constexpr int kMaxTextLength = 100000;

    // The typed addresses (oldest first) and the favourites' addresses, read once; the history is read at
    // every build.
    void Load();
    const std::vector<CString>& GetTypedUrls() const { return m_typed; }
    // The entries for the list, each to be inserted at its top (so the last one is shown first).
    void BuildSuggestions(const CString& text, std::vector<CString>& out) const;
    // When the user agrees: the typed addresses emptied here and in the store; false when declined.
    bool ClearTypedUrls();

    // The entries for the list from the given sources.
    static void BuildSuggestions(const CString& text, const std::vector<CString>& typed,
                                 const std::vector<CString>& history, const std::vector<CString>& favourites,
                                 std::vector<CString>& out);
    // The text, in any case, is "http://" or "https://" or a beginning of one of them.
    static bool IsSchemePrefix(const CString& text);
    // The candidate begins with the text, or with one of the common host prefixes followed by it, in any
    // case; with scheme set the candidate is compared behind its "http://" or "https://".
    static bool MatchesCandidate(const CString& candidate, const CString& text, bool scheme);
    // The hints for a text being typed ("www." after "w", domain endings after "name.").
    static void AddTypingHints(const CString& text, std::vector<CString>& out);
    // The edit text after the entry was taken: a domain ending is appended, anything else replaces it.
    static CString ApplySuggestion(const CString& editText, const CString& entry);
    // The text trimmed; false, after telling the user, when nothing is left.
    static bool CheckInput(CString& text);
    // CheckInput, full-width stops made ".", and the address recorded as the newest typed one.
    static bool Confirm(CString& text);
    // The command text that opens a confirmed address: an "ext:" text as it stands, any other guessed.
    static CString CommandTextFor(const CString& address);

private:
    std::vector<CString> m_typed;
    std::vector<CString> m_favourites;
};
