#pragma once

// Free helpers that take URL texts apart and put them together at the level of text: the query after "?", its
// "&"-separated 'name=value' parameters, the fragment after "#", the file name at the end of the path, the
// classification of link texts and the mobile-site test. They never resolve or normalise hosts (MURL does).

#include "platform/mfc/CString.h"

class NameValueList;

// Link texts.
bool IsExtCommand(const CString& text); // starts with "ext:"
bool IsImgLink(const CString& text);    // starts with "img"
// Whether a link runs inside the browser: plain addresses and the command groups a:, e:, lp:, as:, page: and
// go: do; "img:" links, other "ext:" texts and an empty text do not.
bool IsInternalCommandLink(const CString& text);

// out is the URL before its first "?" when that "?" stands after index 0; otherwise the whole URL.
void StripUrlQuery(const CString& url, CString& out);
// True and the URL before its last "#"; false and the whole URL when there is no "#".
bool StripUrlFragment(const CString& url, CString& out);
// True and the text after the last "#"; false (out unchanged) when there is none.
bool GetUrlFragment(const CString& url, CString& out);
// True and the text from the first "." on, the dot included; false (out unchanged) when there is none.
bool TextFromFirstDot(const CString& text, CString& out);

// Splits a URL into the base (before the first "?"), its parameters as they stand (not decoded, appended to
// the list) and the fragment (after the last "#", empty when none). Answers true.
bool SplitUrlQuery(const CString& url, CString& base, NameValueList& list, CString& fragment);

// Appends "?" (first) or "&", then the encoded name, "=" and the encoded value.
void AppendUrlParam(CString& url, const CString& name, const CString& value, bool first);
// The same, with "?" when the URL has no "?" yet.
void AddUrlParam(CString& url, const CString& name, const CString& value);
// The base, then every entry behind "?" (first, when the base has no "?") or "&": 'name=value', the value
// alone for an entry without a name, nothing for an empty entry; then "#" and the fragment when it is not
// empty. Nothing is encoded. Answers true.
bool BuildUrlWithParams(CString& out, const CString& base, const NameValueList& list,
                        const CString& fragment);
// The URL as it is requested: parameter values holding non-ASCII characters are encoded, and a base without
// escapes is encoded loosely (a base that holds escapes is kept). False and an empty out for an empty URL.
bool EncodeUrlForRequest(CString& out, const CString& url);

// The file name a URL names: the text after its last "/", without the query and the fragment, percent-decoded
// and reduced to a safe leaf name.
void FileNameFromUrl(const CString& url, CString& out);

// Whether the URL names a site made for phones: ignoring case and the query, after "http://" or "https://",
// it ends with ".xhtml" or ".wml", starts with "m.", or contains "wap." or "3g.".
bool IsMobileSiteUrl(const CString& url);

// Remove from the start / the end every character that occurs in the set; a null or empty set changes
// nothing.
void TrimLeftChars(CString& text, const WCHAR* set);
void TrimRightChars(CString& text, const WCHAR* set);

// True when the upper-cased URL holds both "HTTPS://" and "WAP".
bool IsHttpsViaWap(const CString& url);
