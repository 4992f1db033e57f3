"""The device folder and its profile.ini, found and read as the program finds and reads them (README, "The device
folder"): the folder from --device, else $TOVIX_DEVICE, else $XDG_DATA_HOME/tovix/device, else
~/.local/share/tovix/device; sections and keys compared without case, the first key of a name counting, blanks
around a value dropped, lines that begin with ";" or "#" comments. A folder without a profile yet gets the
program's default one (platform/profile/detail/DefaultProfile.ini) when the program first opens it.

Beside the reading: whether a program runs on the device now, and the carriers' gateways that older default
profiles named, which the stand-in's take the place of (take_stand_in_gateways)."""

import fcntl
import os
import sys

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
DEFAULT_PROFILE = os.path.join(TREE, "platform", "profile", "detail", "DefaultProfile.ini")
# The lock file of the program's instance mutex ("TOVIX"), held while a program runs on the device.
INSTANCE_LOCK = os.path.join("locks", "TOVIX")
# The carriers' gateways of older default profiles, on their port.
OLD_GATEWAYS = {"address": "10.0.0.172", "cdma_address": "10.0.0.200"}
OLD_GATEWAY_PORT = "80"


def device_folder(program_arguments):
    """The device folder the program will open with these arguments; None when it has none."""
    for index, word in enumerate(program_arguments[:-1]):
        if word == "--device":
            return program_arguments[index + 1]
    for variable, below in (("TOVIX_DEVICE", ""), ("XDG_DATA_HOME", "tovix/device"),
                            ("HOME", ".local/share/tovix/device")):
        value = os.environ.get(variable)
        if value:
            return os.path.join(value, below) if below else value
    return None


def instance_running(folder):
    """Whether a program runs on the device folder now (it holds its instance lock)."""
    try:
        lock = os.open(os.path.join(folder, INSTANCE_LOCK), os.O_RDONLY | os.O_CLOEXEC)
    except OSError:
        return False
    try:
        fcntl.flock(lock, fcntl.LOCK_SH | fcntl.LOCK_NB)
        return False
    except BlockingIOError:
        return True
    finally:
        os.close(lock)


def strip(text):
    return text.strip(" \t\r")


def parse_host_port(text):
    """(host, port) of a "host:port" text (port 1 to 65535), or None."""
    host, _, port = text.rpartition(":")
    if not host or not port.isdigit() or not 0 < int(port) < 65536:
        return None
    return host, int(port)


class Profile:
    def __init__(self, text):
        self.lines = text.split("\n")

    @classmethod
    def of_device(cls, folder):
        """The device's profile, or the default one when the device has none yet."""
        path = os.path.join(folder, "profile.ini") if folder else DEFAULT_PROFILE
        with open(path if os.path.exists(path) else DEFAULT_PROFILE, encoding="utf-8", errors="replace") as source:
            return cls(source.read())

    def entries(self, section):
        """(line index, name, value) of each key line of the section, in order."""
        in_section = False
        for index, line in enumerate(self.lines):
            trimmed = strip(line)
            if len(trimmed) >= 2 and trimmed[0] == "[" and trimmed[-1] == "]":
                in_section = strip(trimmed[1:-1]).lower() == section.lower()
                continue
            if not in_section or not trimmed or trimmed[0] in ";#" or "=" not in trimmed:
                continue
            name, _, value = trimmed.partition("=")
            yield index, strip(name), strip(value)

    def first(self, section, key):
        return next(((index, value) for index, name, value in self.entries(section)
                     if name.lower() == key.lower()), (None, None))

    def get(self, section, key, fallback=""):
        value = self.first(section, key)[1]
        return fallback if value is None else value

    def set(self, section, key, value):
        """Sets the value of the key's first line in the section, which has one."""
        index = self.first(section, key)[0]
        line = self.lines[index]
        self.lines[index] = line[:line.index("=") + 1] + value

    def get_list(self, section, key):
        return [item for item in (strip(part) for part in self.get(section, key).split(",")) if item]

    def host_port(self, section, key):
        """(host, port) of a "host:port" value, or None."""
        return parse_host_port(self.get(section, key))


def with_stand_in_gateways(text):
    """The profile text with the stand-in gateways of the default profile in place of the old carriers' ones:
    each gateway address that is its old default, and the port 80 when both were; None when none was. A
    gateway the user set otherwise stays."""
    profile = Profile(text)
    default = Profile.of_device(None)
    moved = [key for key, old in OLD_GATEWAYS.items() if profile.get("gateway", key) == old]
    if not moved:
        return None
    values = {key: default.get("gateway", key) for key in moved}
    if len(moved) == len(OLD_GATEWAYS) and profile.get("gateway", "port") == OLD_GATEWAY_PORT:
        values["port"] = default.get("gateway", "port")
    for key, value in values.items():
        profile.set("gateway", key, value)
    return "\n".join(profile.lines)


def take_stand_in_gateways(folder):
    """Rewrites the device's profile.ini whole (under the lock the program saves it under) when it names the old
    carriers' gateways, and says so on standard error. A device without a profile yet gets the default one."""
    path = os.path.join(folder, "profile.ini")
    if not os.path.isfile(path):
        return
    with open(path + ".lock", "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            with open(path, encoding="utf-8", errors="surrogateescape", newline="") as source:
                text = with_stand_in_gateways(source.read())
            mode = os.stat(path).st_mode & 0o777
        except OSError:
            return
        if text is None:
            return
        temporary = path + ".tmp"
        with open(os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode), "w", encoding="utf-8",
                  errors="surrogateescape", newline="") as target:
            target.write(text)
            target.flush()
            os.fsync(target.fileno())
        os.replace(temporary, path)
    sys.stderr.write("standins: %s names the stand-in gateways now in place of the carriers' %s\n"
                     % (path, " and ".join(OLD_GATEWAYS.values())))
