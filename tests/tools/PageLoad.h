#pragma once

// What the page probes (regions, render) share: their options, and one page loaded as the program loads it,
// on a device folder, with a recording window sink, until the load has ended.

#include "tests/support/RecordingLoadNotify.h"

#include <memory>
#include <string>
#include <vector>

namespace tovix::probe
{

struct PageLoadOptions
{
    std::string device;
    int width = 240;
    int height = 320;
    bool overview = false;
    std::string proxy;   // the address (or saved page file) to load through the proxy road
    std::string address; // without a proxy: the address (or local file) to load through the direct road
    std::string out;     // the picture render writes
};

// Parses [--device DIR] [--width W] followed by --proxy URL-OR-FILE or a URL-OR-FILE of the direct road and,
// for render, [--height H] [--overview] and the picture's path; false on anything else (a size must be 1 to
// 4096).
bool ParsePageLoadOptions(const std::vector<std::string>& args, bool forRender, PageLoadOptions& options);

// One load and what it left: the window that took the page, and the milliseconds from its start.
class PageLoad
{
public:
    PageLoad();
    ~PageLoad();
    PageLoad(const PageLoad&) = delete;
    PageLoad& operator=(const PageLoad&) = delete;

    // Opens the device, sets the UI up for a view of the options' size, and loads the address until the load
    // has ended. Through the proxy road (the proxy and dispatch servers of the device's profile) an address
    // that is not an http, https or file:// URL is a saved page file of the host: it is copied into the
    // phone's "My Documents" and opened from there, as the program opens saved pages. Through the direct
    // road an http or https address is fetched from its server as a page the server asks to be shown
    // directly (an HTML page too); a host file, or a file:// URL of one, is copied with the files of its
    // folder into the phone's "My Documents" and read from there as a local file. false with the reason
    // when the load could not run or brought no page.
    bool Run(const PageLoadOptions& options, std::string& error);
    // What Run does before the load: the device opened, the UI set up for a view of the options' size and
    // the runtime hub made; false with the reason when the device cannot be opened. For callers that load
    // their pages through sinks of their own.
    bool Open(const PageLoadOptions& options, std::string& error);

    MQZPage* GetPage() { return m_window.LastPage(); }
    tovix::test::RecordingLoadNotify& GetWindow() { return m_window; }
    // Milliseconds since the load started.
    unsigned ElapsedMs() const;

private:
    struct Services;

    std::unique_ptr<Services> m_services;
    tovix::test::RecordingLoadNotify m_window;
    unsigned m_startTick = 0;
};

} // namespace tovix::probe
