#pragma once

// WML variable references in texts: "$name" (up to the next space or the end) and "$(name)".

#include "platform/mfc/CString.h"

class NameValueList;

// The name of the first reference; false when there is none or the text ends with '$' (or "$(" has no ')').
bool FindWmlVariable(const CString& text, CString& name);
// Replaces every "$name", then every "$(name)", by the value (plain text replacement).
void ReplaceWmlVariable(CString& text, const CString& name, const CString& value);
CString SubstituteWmlVariableCopy(const CString& text, const CString& name, const CString& value);
// "$$" becomes "$"; "$(...)" goes; "$x..." goes up to the next space; "$ " stays.
CString StripWmlVariables(const CString& text);
// For every entry, the first variable referenced in its name and in its value are replaced by their values in
// variables (empty when undefined).
void SubstituteWmlVariables(NameValueList& list, const NameValueList& variables);
