#pragma once

// The device folder: the phone as a folder on the host, made 0700 when it is created. It holds profile.ini
// (what the device reports of itself), root/ (the phone's file system, "\" is root/) and keys/ (0700). The
// first use of a folder creates it with the default profile and the folders the program expects ("\Program
// Files\TOVIX", "\My Documents",
// "\Windows\Favorites", one folder per storage card of the profile).
//
// profile.ini sections and keys, with their defaults (a new folder's profile is DefaultProfile.ini):
//   [device]  platform=PocketPC (or Smartphone)  os_major=5  os_minor=2  oem=...  imei=35-209900-176148-1
//   [screen]  width=240  height=320  dpi=96
//   [fonts]   files=  default=DejaVu Sans  fallback=DejaVu Sans, WenQuanYi Micro Hei   (platform/gdi/Text.h)
//   [storage] cards=   (comma-separated folder names under root/, e.g. "Storage Card")
//   [folders] favorites=\Windows\Favorites
//   [servers] proxy= dispatch= update= stats= upload= tunnel= portal= search=   (host:port each;
//             dispatch= three of them, comma-separated, in the order they are asked)
//   [search]  web=   (the web search the search server hands words to; read by the stand-ins only)
//   [statistics] key= check=   (the statistics body's scrambling values; the built-in ones when missing)
//   [sites]   navigation= download=   (the maker's site domains, comma-separated; empty by default)
//   [gateway] address=127.0.0.1  cdma_address=127.0.0.1  port=18008   (the carriers' WAP gateways: the
//             stand-in's)
//   [cdma]    wap_user=ctwap@mycdma.cn  net_user=ctnet@mycdma.cn  password=kqrz.wtdl   (dial-up accounts)
//   [connections]   the phone's data connections (platform/conn/detail/PhoneConnections.h)
//   [hosts]   name=address ...   (the phone's hosts table, asked before the system resolver)
//   [tls]     ca=   (a test CA's PEM file, absolute or under the device folder, trusted beside the system's)

#include "platform/profile/detail/DeviceFile.h"

#include <string>
#include <vector>

namespace tovix::profile
{

// Makes the folder at hostPath the process's device, creating it with defaults when missing. An existing
// profile.ini is kept as it is. false when the folder cannot be created or its profile cannot be read, and
// (with a line on standard error) when the folder or its root/ is a symlink. No folder is made through a
// symlink: one in the way of an expected folder is left as it is; a storage card whose folder cannot be made
// is skipped.
bool OpenDevice(const std::string& hostPath);

// Opens the device the user chose: commandLineDevice (from --device) when not empty, else $TOVIX_DEVICE, else
// $XDG_DATA_HOME/tovix/device, else ~/.local/share/tovix/device.
bool OpenDefaultDevice(const std::string& commandLineDevice = {});

// The host path of the current device folder, without a trailing "/". The first call without an open device
// opens the default one; empty when no device can be opened.
std::string DeviceFolder();
// DeviceFolder() + "/root": the host folder of the phone's "\"; empty when no device is open.
std::string RootFolder();
// root/ of the current device, opened (O_PATH) without following a symlink in it or in the device folder's
// own name; not open (errno set) when no device is open or either has become a symlink.
Descriptor OpenRootFolder();

// A value of profile.ini; section and key are compared without case, blanks around the value are dropped.
// fallback when the section or the key is missing.
std::string GetString(const std::string& section, const std::string& key, const std::string& fallback = {});
// A decimal value; fallback when missing or not wholly a number.
int GetInt(const std::string& section, const std::string& key, int fallback);
// A comma-separated list, each item trimmed, empty items dropped.
std::vector<std::string> GetList(const std::string& section, const std::string& key);

struct HostPort
{
    std::string host;
    int port = 0;
};
// A "host:port" value (port 1..65535); false when missing or malformed.
bool GetHostPort(const std::string& section, const std::string& key, HostPort& out);

// Sets a value and rewrites profile.ini at once, keeping its other lines and comments (tests and provisioning
// use it). false when no device is open or the file cannot be written.
bool SetString(const std::string& section, const std::string& key, const std::string& value);

} // namespace tovix::profile
