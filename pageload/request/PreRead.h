#pragma once

#include "platform/mfc/CString.h"

class MQZPage;
class MWapDeck;

// The read-ahead: the pages that next-page links lead to (and, when the user wants it, their images) fetched
// into the HTTP file cache as jobs of the work pool, while the user's settings have it on, so that following
// such a link is served from the cache. The shown page learns of each next page through the ready command
// (contracts/PreReadReady.h).

// What a deck is walked for: its images, its next-page links, and the page the user sees (null below the
// first level).
struct PreReadWalker
{
    bool images = false;
    bool links = false;
    MQZPage* page = nullptr;
};

// One address to read ahead: the link's text ("img" for an image), its depth and the page to tell.
struct PreReadItem
{
    CString referrer;
    CString url;
    CString text;
    int depth = 0;
    MQZPage* page = nullptr;
};

// A text of at most 7 characters that reads as a link to the next page: exactly ">", or holding a character
// of "После>" right before one of "一Часть 1 Секция> '", with no more than 4 characters of 256 and above.
bool IsNextPageLinkText(const CString& text);
// Walks the current card of the deck: the next-page link texts of its "a" elements go to StartPreRead at
// depth + 1 (with the walker's links), and its images at depth 0 (with the walker's images).
void PreReadLinks(const PreReadWalker& walker, MWapDeck& deck, int depth);
// Queues the address on the work pool into a new cache entry, unless it is an "ext:" text or the cache holds
// it fresh (then the page, if any, is told at once).
void StartPreRead(const PreReadItem& item);
// Sends the ready command for the page and the address; on the caller's thread.
void SendPreReadReady(MQZPage* page, const CString& url);
