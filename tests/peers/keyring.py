"""A session keyring of the test's own: a private session bus (dbus-daemon) and on it a Secret Service
(gnome-keyring-daemon, its login keyring made and unlocked with a password of the peer's), both living in the
folder the test gives, so that nothing reaches the user's own bus or keyring.

Usage: keyring.py FOLDER. Prints "PORT 0" (there is no port), then "BUS address" once the Secret Service
answers on the bus; ends both daemons on SIGTERM or when its standard input closes."""

import os
import signal
import subprocess
import sys
import time

import standinpath  # noqa: F401 (the shared modules below)
from peerlib import emit


def main():
    folder = os.path.abspath(sys.argv[1])
    env = dict(os.environ)
    for name in ("DBUS_SESSION_BUS_ADDRESS", "GNOME_KEYRING_CONTROL", "SSH_AUTH_SOCK", "DISPLAY",
                 "WAYLAND_DISPLAY"):
        env.pop(name, None)
    for name, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "run"),
                      ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache")):
        env[name] = os.path.join(folder, sub)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    socket = os.path.join(folder, "bus")
    address = "unix:path=" + socket
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address],
                           env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    children = [bus]

    def end(*_):
        for child in reversed(children):
            child.terminate()
        for child in children:
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                child.kill()
        os._exit(0)

    signal.signal(signal.SIGTERM, end)
    emit("PORT 0")
    deadline = time.monotonic() + 20
    while not os.path.exists(socket) and time.monotonic() < deadline:
        time.sleep(0.02)
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                               env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    children.append(keyring)
    keyring.stdin.write(b"peer password")
    keyring.stdin.close()
    # The service answers once its name is owned on the bus.
    while time.monotonic() < deadline:
        owned = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.freedesktop.secrets"], env=env, capture_output=True, text=True)
        if "boolean true" in owned.stdout:
            emit("BUS " + address)
            break
        time.sleep(0.05)
    sys.stdin.buffer.read()
    end()


if __name__ == "__main__":
    main()
