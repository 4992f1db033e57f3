"""The device folder and its profile.ini, found and read as the program finds and reads them (README, "The device
folder"): the folder from --device, else $TOVIX_DEVICE, else $XDG_DATA_HOME/tovix/device, else
~/.local/share/tovix/device; sections and keys compared without case, the first key of a name counting, blanks
around a value dropped, lines that begin with ";" or "#" comments. A folder without a profile yet gets the
program's default one (platform/profile/detail/DefaultProfile.ini) when the program first opens it."""

import os

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
DEFAULT_PROFILE = os.path.join(TREE, "platform", "profile", "detail", "DefaultProfile.ini")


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

    def get(self, section, key, fallback=""):
        in_section = False
        for line in self.lines:
            trimmed = strip(line)
            if len(trimmed) >= 2 and trimmed[0] == "[" and trimmed[-1] == "]":
                in_section = strip(trimmed[1:-1]).lower() == section.lower()
                continue
            if not in_section or not trimmed or trimmed[0] in ";#" or "=" not in trimmed:
                continue
            name, _, value = trimmed.partition("=")
            if strip(name).lower() == key.lower():
                return strip(value)
        return fallback

    def get_list(self, section, key):
        return [item for item in (strip(part) for part in self.get(section, key).split(",")) if item]

    def host_port(self, section, key):
        """(host, port) of a "host:port" value, or None."""
        return parse_host_port(self.get(section, key))
