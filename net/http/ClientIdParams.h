#pragma once

#include "platform/mfc/CString.h"

// The maker's own sites: a URL whose host is one of the configured site domains (profile.ini [sites]
// navigation= and download=, comma-separated) or lies under one of them (a dot-suffix match). Nothing in the
// path or query makes a site the maker's, and a URL with user information ("@" before the host's end) never
// is one.
bool IsMakerSiteUrl(const CString& url);

// Appends dn, ss and pf (the run environment's dn, ss and pfid) to a URL of the maker's sites that holds no
// "dn=" yet; true when appended. Any other URL, or a missing value, leaves the URL unchanged (false).
bool AppendClientIdParams(CString& url);
// The same, for the target of a redirect that a session follows.
bool AppendClientIdParamsOnRedirect(CString& url);

// Where the identity values come from: a copy of the named value, false when there is none. The run
// environment registers itself when it starts; until then no URL gets the parameters.
using ClientIdLookup = bool (*)(const CString& name, CString& value);
void SetClientIdLookup(ClientIdLookup lookup);
