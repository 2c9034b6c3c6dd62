/*
 * Reads icon descriptions from JSON files, checks them and keeps the good ones by name.
 * LoadDirectory feeds each file's text to Parse, which turns it into shapes or rejects the whole
 * icon at the first bad shape, and passes the result to Add. Lookups then read the sorted map.
 * Because limits are enforced while parsing, loaded icons have finite coordinates and bounded
 * shape and point counts; icons given straight to Add skip those checks.
 */
#include "engine/render/IconLibrary.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/ui/RichText.h"
#include "engine/util/Log.h"

namespace zv {

namespace {

using Json = nlohmann::json;

// Accepts finite numbers strictly between -10000 and 10000. The output may already be overwritten
// when this returns false, so callers must drop the value on failure.
bool Num(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return std::isfinite(out) && std::fabs(out) < 10000.0f;
}

bool Vec2(const Json& j, glm::vec2& out) {
    return j.is_array() && j.size() == 2 && Num(j[0], out.x) && Num(j[1], out.y);
}

}  // namespace

std::optional<Icon> IconLibrary::Parse(std::string_view text, const std::string& name,
                                       const std::string& file) {
    // The last argument turns exceptions off: malformed text, including the empty text of an
    // unreadable file, gives a discarded value that the check below reports.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    // A negative shape number means the fault concerns the whole file; otherwise it is the
    // zero-based position in the list.
    auto fail = [&](int shape, const std::string& what) -> std::optional<Icon> {
        if (shape < 0)
            ZV_ERROR("icon", "%s: %s; icon skipped", file.c_str(), what.c_str());
        else
            ZV_ERROR("icon", "%s: shape %d: %s; icon skipped", file.c_str(), shape, what.c_str());
        return std::nullopt;
    };
    if (j.is_discarded() || !j.is_object()) return fail(-1, "is not a JSON object");
    auto shapes = j.find("shapes");
    if (shapes == j.end() || !shapes->is_array() || shapes->empty())
        return fail(-1, "needs a non-empty \"shapes\" list");
    if (shapes->size() > 256) return fail(-1, "has too many shapes");
    Icon icon;
    icon.name = name;
    int index = 0;
    for (const Json& s : *shapes) {
        // Presence is tested before indexing throughout, because operator[] on a const JSON object
        // must not be given a missing key.
        if (!s.is_object() || !s.contains("type") || !s["type"].is_string())
            return fail(index, "needs a \"type\"");
        IconShape sh;
        std::string type = s["type"].get<std::string>();
        if (!s.contains("color") || !s["color"].is_string() ||
            !RichText::ParseColor(s["color"].get<std::string>(), sh.color))
            return fail(index, "needs a \"color\" such as \"#ffcc00\"");
        auto need = [&](const char* key, float& out) { return s.contains(key) && Num(s[key], out); };
        // Fills the shape's path with between minPoints and 128 points. A bad point leaves the
        // path partly filled, which does no harm because the caller then rejects the icon.
        auto needPath = [&](size_t minPoints) {
            if (!s.contains("points") || !s["points"].is_array() || s["points"].size() < minPoints ||
                s["points"].size() > 128)
                return false;
            for (const Json& p : s["points"]) {
                glm::vec2 v;
                if (!Vec2(p, v)) return false;
                sh.path.push_back(v);
            }
            return true;
        };
        if (type == "circle" || type == "ring") {
            sh.kind = type == "circle" ? IconShapeKind::Circle : IconShapeKind::Ring;
            if (!s.contains("center") || !Vec2(s["center"], sh.center) || !need("radius", sh.radius) ||
                sh.radius <= 0)
                return fail(index, type + " needs \"center\" and a positive \"radius\"");
            if (sh.kind == IconShapeKind::Ring && (!need("width", sh.width) || sh.width <= 0))
                return fail(index, "ring needs a positive \"width\"");
        } else if (type == "rect") {
            sh.kind = IconShapeKind::Rect;
            const Json* r = s.contains("rect") ? &s["rect"] : nullptr;
            if (!r || !r->is_array() || r->size() != 4 || !Num((*r)[0], sh.rect.x) ||
                !Num((*r)[1], sh.rect.y) || !Num((*r)[2], sh.rect.z) || !Num((*r)[3], sh.rect.w) ||
                sh.rect.z <= 0 || sh.rect.w <= 0)
                return fail(index, "rect needs \"rect\": [x, y, width, height]");
            // The corner radius is optional and stays 0 without the key. Its sign and size are not
            // checked here; RasterizeIcon clamps it to between 0 and half the shorter side.
            if (s.contains("radius") && !need("radius", sh.radius))
                return fail(index, "radius must be a number");
        } else if (type == "poly") {
            sh.kind = IconShapeKind::Poly;
            if (!needPath(3)) return fail(index, "poly needs \"points\": at least three [x, y]");
        } else if (type == "line") {
            sh.kind = IconShapeKind::Line;
            if (!needPath(2) || !need("width", sh.width) || sh.width <= 0)
                return fail(index, "line needs \"points\" (two or more) and a positive \"width\"");
            // Unlike the other optional keys, a value of the wrong type is not an error here:
            // anything but true leaves the line open.
            if (s.contains("closed")) sh.closed = s["closed"].is_boolean() && s["closed"].get<bool>();
        } else if (type == "star") {
            sh.kind = IconShapeKind::Star;
            // For a star, "points" is a count rather than a list of coordinates. It is read as a
            // float and cut to a whole number after the range check, so 5.7 gives 5 points.
            float pts = 5;
            if (!s.contains("center") || !Vec2(s["center"], sh.center) || !need("outer", sh.radius) ||
                !need("inner", sh.inner) || sh.radius <= 0 || sh.inner <= 0)
                return fail(index, "star needs \"center\", \"outer\" and \"inner\"");
            if (s.contains("points") && (!Num(s["points"], pts) || pts < 3 || pts > 24))
                return fail(index, "star points must be 3..24");
            sh.points = static_cast<int>(pts);
            if (s.contains("rotation") && !need("rotation", sh.rotation))
                return fail(index, "rotation must be a number");
        } else {
            return fail(index, "unknown type \"" + type + "\"");
        }
        icon.shapes.push_back(std::move(sh));
        ++index;
    }
    return icon;
}

int IconLibrary::LoadDirectory(const std::string& folder) {
    namespace fs = std::filesystem;
    // With the error code, a missing folder is reported through the log and a return of 0 instead
    // of an exception.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        ZV_ERROR("icon", "icon folder %s not found; no icons", folder.c_str());
        return 0;
    }
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // The match is exact and case-sensitive, so "a.JSON" is passed over. The stem becomes the
        // icon's name: "coin.json" is found as "coin".
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (auto icon = Parse(ss.str(), entry.path().stem().string(), entry.path().string())) {
            Add(std::move(*icon));
            ++n;
        }
    }
    return n;
}

void IconLibrary::Add(Icon icon) {
    std::string name = icon.name;
    // An icon with the same name is overwritten in place. Map nodes do not move, so a pointer from
    // Find survives the adding of other icons, but sees new contents when its own icon is
    // replaced.
    icons_[name] = std::move(icon);
}

const Icon* IconLibrary::Find(const std::string& name) const {
    auto it = icons_.find(name);
    return it == icons_.end() ? nullptr : &it->second;
}

std::vector<std::string> IconLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : icons_) out.push_back(k);
    return out;
}

}  // namespace zv
