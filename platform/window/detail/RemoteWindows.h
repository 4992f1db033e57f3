#pragma once

// Top-level windows that other processes of the same device and user can find (FindWindowW) and reach: a
// published window listens on the Unix socket windows/<class>.sock of the device folder (folder 0700, socket
// 0600). Only the holder of its lock file windows/<class>.lock binds it, so a second process never takes over
// a live window's socket, and a stale socket of an ended process is replaced. Both ends check that the peer
// runs as the same user (SO_PEERCRED). Only SendMessageW of kRemoteMessage and SetForegroundWindow cross;
// every line is at most kMaxLine bytes.

#include "platform/win/WinTypes.h"

#include <optional>
#include <string>

namespace tovix::window
{

constexpr UINT kRemoteMessage = WM_USER + 114;
constexpr std::size_t kMaxLine = 64 * 1024;

// Publishes the window of the calling thread under its class name: false when the name is no plain name
// (letters, digits, "-", "_"), another process holds the lock, or the socket cannot be bound. A listening
// thread hands each request to the window's thread as a sent message.
bool PublishWindow(HWND window, const std::u16string& className);
// Ends the publication (closes the socket, joins its thread). Call once the window is destroyed: its senders
// are released then, so the thread can end.
void UnpublishWindow(HWND window);

// A handle for the window another process published under the class name, or null (nobody listens, the peer
// runs as another user or refuses this one).
HWND FindRemoteWindow(const std::u16string& className);
bool IsRemoteWindow(HWND window);
// Sends the message across: the peer's answer, 0 when it cannot be reached (ERROR_ACCESS_DENIED for a message
// that does not cross).
LRESULT SendRemote(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ForegroundRemote(HWND window);

// Tests: the user id the published windows take their peers to have (nullopt: the real one).
void SetPeerUserIdForTests(std::optional<unsigned> userId);

} // namespace tovix::window
