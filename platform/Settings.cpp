/*
 * Turns a TOML file into a flat map of text values and answers lookups from it. Load picks the
 * first candidate file that ReadSettingsFile accepts and hands its text to FromToml, which parses
 * it and lets Flatten fill the map. The getters go through Find, which asks the values set in
 * memory first, then the environment, then the map. Numbers are kept as text and converted on each
 * GetDouble call.
 */
#include "Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <toml++/toml.h>

#include "engine/util/Log.h"

namespace zv {

namespace {

// Flattens a TOML table into "a.b" keys with text values.
void Flatten(const toml::table& table, const std::string& prefix, std::map<std::string, std::string>& out) {
    // Nested tables recurse with the longer prefix: b = 2 under [a] is stored as "a.b" with "2".
    // Arrays and dates match no branch and are left out.
    for (const auto& [k, node] : table) {
        std::string key = prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
        if (const auto* sub = node.as_table()) {
            Flatten(*sub, key, out);
        } else if (const auto* s = node.as_string()) {
            out[key] = s->get();
        } else if (const auto* i = node.as_integer()) {
            out[key] = std::to_string(i->get());
        } else if (const auto* f = node.as_floating_point()) {
            std::ostringstream os;
            // Seventeen significant digits are enough for a double to come back unchanged when
            // GetDouble parses the text.
            os.precision(17);
            os << f->get();
            out[key] = os.str();
        } else if (const auto* b = node.as_boolean()) {
            out[key] = b->get() ? "true" : "false";
        }
    }
}

// "device.language" becomes "ZORVANE_DEVICE_LANGUAGE". Keys that differ just in dot, dash,
// underscore or letter case share one variable.
std::string EnvName(const std::string& key) {
    std::string name = "ZORVANE_";
    for (char c : key)
        name += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// What reading a candidate settings file gave.
enum class FileRead { missing, refused, read };

// Reads a settings file: a regular file of at most maxBytes. A FIFO, a device or a folder is refused
// without reading from it (opening does not wait for a writer), and so is a file that is too large.
FileRead ReadSettingsFile(const std::string& path, size_t maxBytes, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // An absent file is normal while Load goes through its candidates, so it gives no warning,
        // unlike other failures to open.
        if (errno == ENOENT || errno == ENOTDIR) return FileRead::missing;
        ZV_WARN("Settings", "%s: cannot be opened (%s); ignored", path.c_str(), std::strerror(errno));
        return FileRead::refused;
    }
    struct stat st {};
    FileRead result = FileRead::read;
    // Asks the open descriptor rather than the path, so the file checked is the file read even if
    // the path is replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ZV_WARN("Settings", "%s: not a regular file; ignored", path.c_str());
        result = FileRead::refused;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ZV_WARN("Settings", "%s: %lld bytes, more than the %zu a settings file may hold; ignored",
                path.c_str(), static_cast<long long>(st.st_size), maxBytes);
        result = FileRead::refused;
    } else {
        // Read at most one byte beyond the cap, in case the file grows while it is read.
        text.clear();
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ZV_WARN("Settings", "%s: cannot be read (%s); ignored", path.c_str(), std::strerror(errno));
                result = FileRead::refused;
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<size_t>(n));
            // The size from fstat may be out of date by now, so the limit is tested again on what
            // really arrived. After a refusal text may hold part of the file; callers must go by
            // the result.
            if (text.size() > maxBytes) {
                ZV_WARN("Settings", "%s: more than the %zu bytes a settings file may hold; ignored",
                        path.c_str(), maxBytes);
                result = FileRead::refused;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

Settings Settings::FromToml(const std::string& text, const std::string& origin) {
    Settings s;
    try {
        // The text is parsed completely before Flatten runs, so a syntax error leaves the values
        // empty, not half filled.
        toml::table table = toml::parse(text, origin);
        Flatten(table, "", s.values_);
    } catch (const toml::parse_error& e) {
        ZV_WARN("Settings", "%s: not a valid settings file (%s); using defaults", origin.c_str(),
                std::string(e.description()).c_str());
    }
    return s;
}

Settings Settings::Load() {
    std::vector<std::string> candidates;
    // An empty variable counts as unset, here and for the two below. HOME is used when
    // XDG_CONFIG_HOME gives no folder.
    if (const char* p = std::getenv("ZORVANE_CONFIG"); p && *p) candidates.emplace_back(p);
    candidates.emplace_back("zorvane.toml");
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        candidates.emplace_back(std::string(x) + "/zorvane/zorvane.toml");
    else if (const char* h = std::getenv("HOME"); h && *h)
        candidates.emplace_back(std::string(h) + "/.config/zorvane/zorvane.toml");
    for (const auto& path : candidates) {
        std::string text;
        if (ReadSettingsFile(path, kMaxFileBytes, text) != FileRead::read) continue;
        ZV_LOG("Settings", "settings from %s", path.c_str());
        // The first file that can be read ends the search, even if its TOML is broken; files are
        // not merged.
        return FromToml(text, path);
    }
    return Settings();
}

std::optional<std::string> Settings::Find(const std::string& key) const {
    if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
    // A variable that is set but empty still counts as a value and hides the one from the file, so
    // GetString then returns "" and not its fallback.
    if (!ignoreEnv_)
        if (const char* e = std::getenv(EnvName(key).c_str())) return std::string(e);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return std::nullopt;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    return Find(key).value_or(fallback);
}

double Settings::GetDouble(const std::string& key, double fallback) const {
    auto v = Find(key);
    if (!v) return fallback;
    char* end = nullptr;
    double d = std::strtod(v->c_str(), &end);
    // The whole text must be a number: "1.5x" stops at the x and "" converts nothing. "inf", "nan"
    // and the overflowing "1e999" do convert, and are caught by isfinite.
    if (end == v->c_str() || *end != '\0' || !std::isfinite(d)) {
        ZV_WARN("Settings", "setting %s is not a finite number; using %g", key.c_str(), fallback);
        return fallback;
    }
    return d;
}

}  // namespace zv
