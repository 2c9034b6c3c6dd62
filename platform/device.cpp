/*
 * Gives the desktop game its device facts and its JPEG codec. The constructor settles identifier,
 * language and optional position once, from system files, settings and environment, and the other
 * methods answer from those fields. OpenAddress starts a separate program for web addresses.
 * EncodeJpeg and DecodeJpeg stand apart from the device and share no state with it or each other.
 */
#include "device.h"

// The desktop device and its JPEG codec (libturbojpeg); the browser build has its own (WebDevice.cpp).
#ifndef __EMSCRIPTEN__

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <thread>

#include <turbojpeg.h>

#include "Settings.h"
#include "engine/util/Log.h"
#include "engine/util/Sha256.h"

extern char** environ;

namespace zv {

namespace {

// Salt that binds the identifier to this game, so the raw machine id never leaves the machine.
constexpr const char* kIdSalt = "zorvane.device-id.v1";

// A missing or unreadable file gives "", the same as an empty one, which lets the caller try the
// next path. Trailing white space is cut so that it cannot change the derived identifier.
std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

}  // namespace

DesktopDevice::DesktopDevice(const Settings& settings) {
    std::string machine = ReadFirstLine("/etc/machine-id");
    if (machine.empty()) machine = ReadFirstLine("/var/lib/dbus/machine-id");
    id_ = IdFromMachineId(machine);
    if (id_.empty()) ZV_WARN("Device", "no machine id; the device has no identifier");

    // The setting wins over the locale variables and is taken as written, without passing through
    // LanguageFromLocale.
    if (auto lang = settings.Find("device.language")) {
        language_ = *lang;
    } else {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            // An empty variable counts as unset. The first one with text decides, so LC_ALL hides
            // LANG.
            if (v && *v) {
                language_ = LanguageFromLocale(v);
                break;
            }
        }
    }
    // Both coordinates must be present; one alone is passed over without a warning.
    if (settings.Find("device.latitude") && settings.Find("device.longitude")) {
        // A position off the globe (or not a finite number) gives no location rather than a wrong one.
        const double lat = settings.GetDouble("device.latitude", NAN);
        const double lon = settings.GetDouble("device.longitude", NAN);
        // NAN is the fallback for a value that is not a number, so a latitude of "abc" fails here
        // just like one of 91.
        if (std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0) {
            latitude_ = lat;
            longitude_ = lon;
            hasLocation_ = true;
        } else {
            ZV_WARN("Device",
                    "device.latitude/device.longitude must be degrees within +-90 and +-180; no location");
        }
    }
}

// The salt is the HMAC key, so changing it would give every machine a new identifier. Each byte
// becomes two lower-case hex digits, high half first (0xA7 gives "a7"), which makes 64 characters
// from the 32-byte digest. An empty machine id stays empty; otherwise all machines without one
// would share an identifier.
std::string DesktopDevice::IdFromMachineId(const std::string& machineId) {
    if (machineId.empty()) return "";
    const Sha256::Digest mac = Sha256::Hmac(kIdSalt, machineId);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(mac.size() * 2);
    for (uint8_t b : mac) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

LocalDateTime DesktopDevice::Now() const {
    return LocalNow();
}

// The outcome is known at once, since the position can only come from the settings.
void DesktopDevice::StartLocation() {
    locationState_ = hasLocation_ ? LocationStatus::running : LocationStatus::failed;
}

// Answers from hasLocation_ alone, whatever the location state; on false the two references are
// left untouched.
bool DesktopDevice::LastLocation(double& latitude, double& longitude) const {
    if (!hasLocation_) return false;
    latitude = latitude_;
    longitude = longitude_;
    return true;
}

bool DesktopDevice::OpenAddress(const std::string& address) {
    // Only web addresses, handed to xdg-open as one argument (no shell), so an address cannot run anything.
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!web || address.find_first_of("\r\n") != std::string::npos) {
        ZV_WARN("Device", "refused to open an address that is not a web address");
        return false;
    }
    std::string prog = "xdg-open";
    std::string arg = address;
    // argv needs writable characters, hence the local copies of both strings.
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        ZV_WARN("Device", "could not start xdg-open");
        return false;
    }
    // xdg-open hands over to the browser and exits; reap it off the main thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// Returns an empty vector on failure. The pixels must be tightly packed RGBA: a 2 x 2 picture
// needs exactly 16 bytes, and any other size is turned away before the encoder could read past the
// end.
std::vector<uint8_t> EncodeJpeg(const Picture& picture, int quality) {
    std::vector<uint8_t> out;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
        return out;
    tjhandle h = tjInitCompress();
    if (!h) return out;
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    if (tjCompress2(h, picture.rgba.data(), picture.width, 0, picture.height, TJPF_RGBA, &buf, &size,
                    TJSAMP_420, quality, TJFLAG_FASTDCT) == 0)
        out.assign(buf, buf + size);
    else
        ZV_WARN("Device", "JPEG encoding failed: %s", tjGetErrorStr2(h));
    // The encoder allocated buf itself, so it goes back through tjFree once out holds a copy.
    tjFree(buf);
    tjDestroy(h);
    return out;
}

// out is emptied first and again on failure, so the caller never sees half a picture.
bool DecodeJpeg(const std::vector<uint8_t>& bytes, Picture& out) {
    out = Picture{};
    if (bytes.empty()) return false;
    tjhandle h = tjInitDecompress();
    if (!h) return false;
    int w = 0, ht = 0, sub = 0, cs = 0;
    bool ok = false;
    // The size is checked before memory is reserved for it. The limit is on the area, 268435456
    // pixels or 1 GiB of RGBA, so 20000 x 10000 passes although one side exceeds 16384.
    // Multiplying as long long keeps the product from overflowing an int.
    if (tjDecompressHeader3(h, bytes.data(), bytes.size(), &w, &ht, &sub, &cs) == 0 && w > 0 && ht > 0 &&
        static_cast<long long>(w) * ht <= 16384LL * 16384LL) {
        out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(ht) * 4);
        if (tjDecompress2(h, bytes.data(), bytes.size(), out.rgba.data(), w, 0, ht, TJPF_RGBA, 0) == 0) {
            out.width = w;
            out.height = ht;
            ok = true;
        }
    }
    if (!ok) {
        ZV_WARN("Device", "not a readable JPEG picture");
        out = Picture{};
    }
    tjDestroy(h);
    return ok;
}

}  // namespace zv
#endif  // !__EMSCRIPTEN__
