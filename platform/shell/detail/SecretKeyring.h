#pragma once

// The session's keyring: a Secret Service on the session bus, reached through libsecret. Every call answers
// false at once when no session bus can be reached, so that a desktop without one (a server, CI) never waits.

#include <string>

namespace tovix::shell
{

// Whether a session bus is there to ask: its address is set, or the user's runtime folder holds its socket.
// No connection is made.
bool HasSessionBus();

// The secret kept for the device id; false when there is none or no Secret Service answers.
bool LookupKeyringSecret(const std::string& deviceId, std::string& secret);

// Keeps the secret for the device id (replacing one kept before); false when no Secret Service takes it.
bool StoreKeyringSecret(const std::string& deviceId, const std::string& secret);

} // namespace tovix::shell
