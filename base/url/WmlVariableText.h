#pragma once

// WML variable references in texts: "$name" (up to the next space or the end) and "$(name)".

#include "platform/mfc/CString.h"

#include <functional>
#include <vector>

class NameValueList;

// The name of the first reference; false when there is none or the text ends with '$' (or "$(" has no ')').
bool FindWmlVariable(const CString& text, CString& name);
// Replaces every "$name", then every "$(name)", by the value (plain text replacement).
void ReplaceWmlVariable(CString& text, const CString& name, const CString& value);
CString SubstituteWmlVariableCopy(const CString& text, const CString& name, const CString& value);
// Every reference of the text, left to right, replaced by the value valueOf gives for its name: "$(" up to
// its ")", else "$" up to the next space (the whole rest when it has no end). Inserted values are not
// scanned again, so a value that holds a reference, even to itself, stays as it is; a "$" that starts no
// reference stays.
CString SubstituteEachWmlVariable(const CString& text,
                                  const std::function<CString(const CString& name)>& valueOf);
// The pieces of a text with references: a "$" starts a new piece, a ")" ends the piece it closes.
std::vector<CString> CutAtWmlReferences(const CString& text);
// "$$" becomes "$"; "$(...)" goes; "$x..." goes up to the next space; "$ " stays.
CString StripWmlVariables(const CString& text);
// For every entry, the first variable referenced in its name and in its value are replaced by their values in
// variables (empty when undefined).
void SubstituteWmlVariables(NameValueList& list, const NameValueList& variables);
