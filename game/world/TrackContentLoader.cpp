/*
 * Reads a track folder into a TrackContent and checks that its parts fit together. Load works in
 * two stages: the Read functions parse kinds.json, the segments files and scenes.json and check
 * each value alone, then Validate resolves the names and codes that cross between files. Problems
 * are gathered as messages in one shared list instead of stopping at the first, and a stage
 * succeeds when it has added none. A bad value falls back to its default so that reading can go on
 * and find further problems, but the load still fails. LoadOrFallback turns such a failure into
 * log lines and the built-in track.
 */
#include "world/TrackContentLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/util/ContentDir.h"
#include "engine/util/ContentFile.h"
#include "engine/util/Log.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Collects messages with a file prefix.
struct Reporter {
    // The caller's list, held by reference: it must outlive the reporter, and the const Error
    // still appends to it.
    std::vector<std::string>& errors;
    std::string file;
    void Error(const std::string& where, const std::string& what) const {
        // Gives messages such as "kinds.json: obstacle edgeLeft: length must be above 0".
        errors.push_back(file + ": " + where + ": " + what);
    }
};

// Caps on what one track content may hold: far above the shipped track, low enough that a broken or
// hostile file cannot exhaust memory or overflow the streaming arithmetic.
constexpr size_t kMaxKinds = 256;        // obstacle kinds, pick-up kinds
constexpr size_t kMaxColliders = 64;     // per obstacle kind
constexpr size_t kMaxSegmentFiles = 64;  // segments_*.json files
constexpr size_t kMaxTemplates = 1024;   // segment templates over all files
// Also the cap for the dressing entries of one scene.
constexpr size_t kMaxPlacements = 256;   // per segment, and scenery per segment
constexpr size_t kMaxAlternatives = 32;  // per segment
constexpr size_t kMaxScenes = 64;        // scene sequences
constexpr size_t kMaxSequence = 256;     // codes per scene
// Well below the 64 x 256 = 16384 that the two scene caps would allow together, so ReadScenes
// checks it against a running total.
constexpr int kMaxPoolEntries = 1024;    // codes over all scenes (the segment pool)
constexpr int kMaxCoinRow = 100;         // coins in one line
constexpr int kMaxShown = 16;            // segments shown at once (front and back)
constexpr size_t kMaxText = 256;         // characters of a code, name or model
// The limits are doubles because Num and Vec compare the parsed double before narrowing it to
// float.
constexpr double kMaxDistance = 1000.0;  // world units: positions, lengths, sizes
constexpr double kMaxSpeed = 100.0;      // own motion of obstacles
// Bounds both the yaw of scenery and dressing and the spin speed of pick-ups.
constexpr double kMaxSpin = 3600.0;      // degrees (per second)

// Loads one file whose top level must be an object, since the readers look up their sections by
// key. On false, one message has been added and out may hold a discarded or unsuitable value, so
// the caller must not pass it on.
bool ReadJson(const fs::path& path, json& out, std::vector<std::string>& errors) {
    std::string text, why;
    if (!zv::ReadContentFile(path.string(), text, why)) {
        errors.push_back(path.filename().string() + ": " + why);
        return false;
    }
    // The false turns parse exceptions off: malformed text yields a discarded value, which the
    // next check reports.
    out = json::parse(text, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        errors.push_back(path.filename().string() + ": not a JSON object");
        return false;
    }
    return true;
}

// Formats limits and values for messages through a stream, so 1000 prints as "1000" and not as
// "1000.000000", which std::to_string would give.
std::string Shown(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// A number in [lo, hi]; a missing key keeps def, anything else is an error and keeps def.
float Num(const json& j, const char* key, float def, double lo, double hi, const Reporter& r,
          const std::string& where) {
    // The default is returned as it stands, without a range check, so callers must pass one that
    // is valid for them.
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_number()) {
        r.Error(where, std::string("\"") + key + "\" must be a number");
        return def;
    }
    const double v = it->get<double>();
    // Both limits are inclusive. A field that must be above 0 but has lo = 0 therefore needs its
    // own check after the call; a refused value keeps the default and does not trigger that second
    // check.
    if (!std::isfinite(v) || v < lo || v > hi) {
        r.Error(where,
                std::string("\"") + key + "\" must be " + Shown(lo) + ".." + Shown(hi) + ", not " + Shown(v));
        return def;
    }
    return static_cast<float>(v);
}

// A whole number in [lo, hi]; a missing key keeps def, anything else is an error and keeps def.
int Int(const json& j, const char* key, int def, int lo, int hi, const Reporter& r,
        const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    // Goes by how the number is written: 10 passes, while 10.0 is stored as a floating-point value
    // and is refused.
    if (!it->is_number_integer()) {
        r.Error(where, std::string("\"") + key + "\" must be a whole number");
        return def;
    }
    // Values past the signed 64-bit range must be caught while still unsigned. Read as signed,
    // 18446744073709551615 would become -1 and pass as a valid lane in -1..1. The cast of hi needs
    // hi to be 0 or more, which holds for every call here.
    const bool huge = it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi);
    const std::int64_t v = huge ? std::int64_t(hi) + 1 : it->get<std::int64_t>();
    if (huge || v < lo || v > hi) {
        r.Error(where, std::string("\"") + key + "\" must be " + std::to_string(lo) + ".." +
                           std::to_string(hi) + ", not " + it->dump());
        return def;
    }
    return static_cast<int>(v);
}

// A list holds at most max entries (then none is read).
bool Fits(const json& list, size_t max, const char* what, const Reporter& r, const std::string& where) {
    // Too long a list is refused whole rather than cut short, so the caller skips it and the user
    // gets one message instead of content that is silently incomplete.
    if (list.size() <= max) return true;
    r.Error(where, std::string("too many ") + what + " (" + std::to_string(list.size()) + ", at most " +
                       std::to_string(max) + ")");
    return false;
}

// Accepts only the JSON literals true and false; 0, 1 and "true" are errors and keep def.
bool Bool(const json& j, const char* key, bool def, const Reporter& r, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_boolean()) {
        r.Error(where, std::string("\"") + key + "\" must be true or false");
        return def;
    }
    return it->get<bool>();
}

std::string Str(const json& j, const char* key, const std::string& def, const Reporter& r,
                const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_string()) {
        r.Error(where, std::string("\"") + key + "\" must be a text");
        return def;
    }
    // Looks at the length through a reference, so an oversized text is refused before it is
    // copied.
    if (it->get_ref<const std::string&>().size() > kMaxText) {
        r.Error(where,
                std::string("\"") + key + "\" is longer than " + std::to_string(kMaxText) + " characters");
        return def;
    }
    return it->get<std::string>();
}

// Reads a list of exactly N numbers, each in lo..hi inclusive. It is all or nothing: one bad
// component drops the whole list and keeps def, so a result never mixes values from the file with
// default ones.
template <int N>
glm::vec<N, float> Vec(const json& j, const char* key, glm::vec<N, float> def, double lo, double hi,
                       const Reporter& r, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_array() || it->size() != N ||
        !std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); })) {
        r.Error(where, std::string("\"") + key + "\" must be a list of " + std::to_string(N) + " numbers");
        return def;
    }
    // Runs only after every element is known to be a number, because get<double> throws on other
    // types.
    if (!std::all_of(it->begin(), it->end(), [&](const json& v) {
            const double d = v.get<double>();
            return std::isfinite(d) && d >= lo && d <= hi;
        })) {
        r.Error(where, std::string("\"") + key + "\" must hold numbers in " + Shown(lo) + ".." + Shown(hi));
        return def;
    }
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) v[i] = (*it)[i].get<float>();
    return v;
}

// Turns a name into its position in names, which is the number stored in the content. A value that
// is not a string gets the same message as an unknown name; writing the number itself is not
// accepted.
int EnumValue(const json& j, const char* key, int def, const std::vector<std::string>& names,
              const Reporter& r, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (it->is_string()) {
        auto f = std::find(names.begin(), names.end(), it->get<std::string>());
        if (f != names.end()) return static_cast<int>(f - names.begin());
    }
    r.Error(where, std::string("\"") + key + "\" is not one of the known names");
    return def;
}

// The order of these three lists is the meaning: an entry's index is the stored value. "neverFall"
// is 2, as the fallback walls use it, and "back" below is 1, the default of typeFalling. Inserting
// or moving a name renumbers those after it.
const std::vector<std::string> kTypeBarrier = {"normal", "alwaysFall", "neverFall", "slowSpeed"};
const std::vector<std::string> kTypeFalling = {"front", "back", "backScene", "policeCatch"};
// "coin" must stay first, since 0 is the default type both here and in ItemKind.
const std::vector<std::string> kTypeItems = {
    "coin",       "key",          "sneaker",   "magnet",     "jetpack",     "trampoline", "xpoint",
    "hoverboard", "scoreBooster", "headStart", "mysteryBox", "hoverbike",   "balloon",    "missions",
    "challenge",  "nextGate",     "roadBonus", "boxBonus",   "startTunner", "endTunner"};

// Reads obstacle kinds, lane bounds and pick-up kinds. The sections are independent: a broken one
// is reported and the following ones are still read, so one run shows the problems of all three.
// Kind names are object keys, hence unique within their section without a check.
void ReadKinds(const json& root, TrackContent& out, const Reporter& r) {
    auto obs = root.find("obstacles");
    if (obs == root.end() || !obs->is_object()) {
        r.Error("obstacles", "missing or not an object");
    } else if (Fits(*obs, kMaxKinds, "obstacle kinds", r, "obstacles")) {
        for (auto it = obs->begin(); it != obs->end(); ++it) {
            std::string where = "obstacle " + it.key();
            const json& o = it.value();
            if (!o.is_object()) {
                r.Error(where, "not an object");
                continue;
            }
            ObstacleKind k;
            k.name = it.key();
            k.model = Str(o, "model", "", r, where);
            k.length = Num(o, "length", 1.0f, 0.0, kMaxDistance, r, where);
            k.speedMove = Num(o, "speedMove", 0.0f, -kMaxSpeed, kMaxSpeed, r, where);
            k.farMoreHide = Num(o, "farMoreHide", 0.0f, 0.0, kMaxDistance, r, where);
            k.horn = Str(o, "horn", "", r, where);
            k.percentPlay = Int(o, "percentPlay", 100, 0, 100, r, where);
            k.distancePlay = Num(o, "distancePlay", 70.0f, -kMaxDistance, kMaxDistance, r, where);
            k.lights = Bool(o, "lights", false, r, where);
            // Num lets 0 through because its lower limit is inclusive, so a zero length is caught
            // here.
            if (k.length <= 0.0f) r.Error(where, "length must be above 0");
            auto cols = o.find("colliders");
            // An empty list counts as missing: an obstacle without a collider could not be hit.
            if (cols == o.end() || !cols->is_array() || cols->empty()) {
                r.Error(where, "needs a list of colliders");
            } else if (Fits(*cols, kMaxColliders, "colliders", r, where)) {
                for (size_t i = 0; i < cols->size(); ++i) {
                    const json& c = (*cols)[i];
                    std::string cw = where + " colliders[" + std::to_string(i) + "]";
                    if (!c.is_object()) {
                        r.Error(cw, "not an object");
                        continue;
                    }
                    ColliderSpec s;
                    s.center = Vec<3>(c, "center", glm::vec3(0.0f), -kMaxDistance, kMaxDistance, r, cw);
                    s.size = Vec<3>(c, "size", glm::vec3(1.0f), 0.0, kMaxDistance, r, cw);
                    s.ramp = Bool(c, "ramp", false, r, cw);
                    s.typeBarrier = EnumValue(c, "typeBarrier", 0, kTypeBarrier, r, cw);
                    s.typeFalling = EnumValue(c, "typeFalling", 1, kTypeFalling, r, cw);
                    s.supportSkis = Bool(c, "supportSkis", false, r, cw);
                    s.isWallLeft = Bool(c, "wallLeft", false, r, cw);
                    s.isWallRight = Bool(c, "wallRight", false, r, cw);
                    s.neverDestroy = Bool(c, "neverDestroy", false, r, cw);
                    // One flat side is enough to refuse the box, since Vec accepts 0 for each
                    // component.
                    if (s.size.x <= 0 || s.size.y <= 0 || s.size.z <= 0) r.Error(cw, "size must be above 0");
                    k.colliders.push_back(s);
                }
            }
            // The kind is kept even after errors in it; those already in the list make Load fail,
            // so an incomplete kind is never used from a loaded track.
            out.obstacleKinds.push_back(std::move(k));
        }
    }
    auto bounds = root.find("laneBounds");
    if (bounds == root.end() || !bounds->is_object()) {
        r.Error("laneBounds", "missing: every segment needs a side wall beyond each outer lane");
    } else {
        // Fills one side of the bounds. x comes in holding the LaneBounds default and serves as
        // the default for the read, so a file without "x" keeps -7.7 or 7.7. The obstacle name is
        // only stored; CheckLaneBound looks it up once everything is read.
        auto side = [&](const char* key, std::string& kind, float& x) {
            const std::string where = std::string("laneBounds.") + key;
            auto it = bounds->find(key);
            if (it == bounds->end() || !it->is_object()) {
                r.Error(where, "missing or not an object");
                return;
            }
            kind = Str(*it, "obstacle", "", r, where);
            x = Num(*it, "x", x, -kMaxDistance, kMaxDistance, r, where);
        };
        side("left", out.laneBounds.left, out.laneBounds.leftX);
        side("right", out.laneBounds.right, out.laneBounds.rightX);
    }
    // Last section, so a missing or oversized one can simply return.
    auto items = root.find("items");
    if (items == root.end() || !items->is_object()) {
        r.Error("items", "missing or not an object");
        return;
    }
    if (!Fits(*items, kMaxKinds, "pick-up kinds", r, "items")) return;
    for (auto it = items->begin(); it != items->end(); ++it) {
        std::string where = "item " + it.key();
        const json& o = it.value();
        if (!o.is_object()) {
            r.Error(where, "not an object");
            continue;
        }
        ItemKind k;
        k.name = it.key();
        k.typeItem = EnumValue(o, "type", 0, kTypeItems, r, where);
        k.model = Str(o, "model", "", r, where);
        k.trigger = Vec<3>(o, "trigger", glm::vec3(1.5f), 0.0, kMaxDistance, r, where);
        k.speedRotate = Num(o, "speedRotate", 50.0f, -kMaxSpin, kMaxSpin, r, where);
        out.itemKinds.push_back(std::move(k));
    }
}

// Fills s from one content entry, and calls itself for the alternative under "other". depth is 0
// for an entry of the segment and grows by one for each alternative inside another.
void ReadPlacement(const json& p, PlacementSpec& s, const Reporter& r, const std::string& where, int depth) {
    // Set before any check and with the file name included, because Validate reports unknown names
    // later, when no Reporter is at hand.
    s.where = r.file + ": " + where;
    if (!p.is_object()) {
        r.Error(where, "not an object");
        return;
    }
    // Adds up which of the three keys are present, so that both none and several are refused; with
    // several, the order of the branches below would quietly pick one.
    int kinds = int(p.contains("obstacle")) + int(p.contains("item")) + int(p.contains("coins"));
    if (kinds != 1) {
        r.Error(
            where,
            "needs exactly one of \"obstacle\", \"item\" or \"coins\" (a display object needs a controller)");
        return;
    }
    if (p.contains("obstacle")) {
        s.kind = PlacementSpec::Kind::obstacle;
        s.name = Str(p, "obstacle", "", r, where);
    } else if (p.contains("item")) {
        s.kind = PlacementSpec::Kind::item;
        s.name = Str(p, "item", "", r, where);
    } else {
        s.kind = PlacementSpec::Kind::coins;
        // Coin lines name no kind of their own, so a track with coins needs a pick-up kind called
        // "coin" in kinds.json; CheckPlacement enforces that.
        s.name = "coin";
        s.count = Int(p, "coins", 1, 1, kMaxCoinRow, r, where);
        if (s.count < 1) r.Error(where, "\"coins\" must be at least 1");
    }
    int lane = Int(p, "lane", 0, -1, 1, r, where);
    if (lane < -1 || lane > 1) r.Error(where, "\"lane\" must be -1, 0 or 1");
    // The lane only supplies the default: lane -1 gives x = -5, lane 1 gives x = 5, and an
    // explicit "x" wins over both.
    s.position.x = Num(p, "x", 5.0f * static_cast<float>(lane), -kMaxDistance, kMaxDistance, r, where);
    s.position.y = Num(p, "y", 0.0f, -kMaxDistance, kMaxDistance, r, where);
    s.position.z = Num(p, "z", 0.0f, -kMaxDistance, kMaxDistance, r, where);
    s.percentShow = Int(p, "percentShow", 100, 0, 100, r, where);
    if (s.percentShow < 0 || s.percentShow > 100) r.Error(where, "\"percentShow\" must be 0..100");
    // The flag records that the key was there, so a written 0 can hold still an obstacle whose
    // kind moves, while a missing key leaves the kind's speed in force.
    if (p.contains("speedMove")) {
        s.hasSpeedMove = true;
        s.speedMove = Num(p, "speedMove", 0.0f, -kMaxSpeed, kMaxSpeed, r, where);
    }
    s.heightItem = Bool(p, "high", false, r, where);
    // The lower limit of 0.1 keeps the coins of a line from landing on one spot.
    s.step = Num(p, "step", 3.0f, 0.1, 100.0, r, where);
    s.arc = Num(p, "arc", 0.0f, 0.0, 100.0, r, where);
    if (auto o = p.find("other"); o != p.end()) {
        // Bounds the recursion: entries at depth 0 to 3 may have an alternative, so four can be
        // nested under a segment's entry and a fifth is refused.
        if (depth >= 4) {
            r.Error(where, "alternatives nested too deep");
            return;
        }
        // Allocated only when the key exists, so a null other means that the entry has no
        // alternative.
        s.other = std::make_shared<PlacementSpec>();
        ReadPlacement(*o, *s.other, r, where + ".other", depth + 1);
    }
}

// Appends the segments of one file to out.templates. It runs once per segments file, so codes may
// clash between files; Validate looks for that after all are read.
void ReadSegments(const json& root, TrackContent& out, const Reporter& r) {
    auto segs = root.find("segments");
    if (segs == root.end() || !segs->is_array()) {
        r.Error("segments", "missing or not a list");
        return;
    }
    // The cap covers all files together: with 1000 templates already read, this file may bring 24.
    // Taking the minimum first keeps the unsigned subtraction from wrapping round to a huge
    // allowance.
    if (!Fits(*segs, kMaxTemplates - std::min(kMaxTemplates, out.templates.size()), "segments", r,
              "segments"))
        return;
    for (size_t i = 0; i < segs->size(); ++i) {
        const json& s = (*segs)[i];
        std::string where = "segments[" + std::to_string(i) + "]";
        if (!s.is_object()) {
            r.Error(where, "not an object");
            continue;
        }
        SegmentTemplate t;
        t.file = r.file;
        t.code = Str(s, "code", "", r, where);
        // Without a code nothing could refer to the segment and messages could not name it, so it
        // is dropped; other errors below keep the segment and go on reading.
        if (t.code.empty()) {
            r.Error(where, "needs a \"code\"");
            continue;
        }
        where = "segment " + t.code;
        t.length = Num(s, "length", 30.0f, 0.0, kMaxDistance, r, where);
        t.percentRan = Int(s, "percentRan", 0, 0, 100, r, where);
        t.supportMenu = Bool(s, "supportMenu", true, r, where);
        t.handelPerTime = Int(s, "handelPerTime", 10, 1, 10000, r, where);
        t.ground = Str(s, "ground", "", r, where);
        // As with obstacle kinds, 0 passes the inclusive range above and is refused here.
        if (t.length <= 0.0f) r.Error(where, "length must be above 0");
        if (t.percentRan < 0 || t.percentRan > 100) r.Error(where, "\"percentRan\" must be 0..100");
        if (t.handelPerTime <= 0) r.Error(where, "\"handelPerTime\" must be above 0");
        if (auto a = s.find("alternatives"); a != s.end()) {
            if (!a->is_array())
                r.Error(where, "\"alternatives\" must be a list of codes");
            else if (Fits(*a, kMaxAlternatives, "alternatives", r, where))
                for (const auto& c : *a) {
                    // Only the type is checked; whether a template with that code exists can be
                    // told only after the last segments file, in Validate.
                    if (c.is_string())
                        t.alternatives.push_back(c.get<std::string>());
                    else
                        r.Error(where, "\"alternatives\" must hold codes");
                }
        }
        if (auto sc = s.find("scenery");
            sc != s.end() && sc->is_array() && Fits(*sc, kMaxPlacements, "scenery entries", r, where)) {
            for (size_t k = 0; k < sc->size(); ++k) {
                const json& e = (*sc)[k];
                std::string w = where + " scenery[" + std::to_string(k) + "]";
                if (!e.is_object()) {
                    r.Error(w, "not an object");
                    continue;
                }
                SegmentTemplate::Scenery sn;
                sn.model = Str(e, "model", "", r, w);
                sn.position = Vec<3>(e, "at", glm::vec3(0.0f), -kMaxDistance, kMaxDistance, r, w);
                sn.yaw = Num(e, "yaw", 0.0f, -kMaxSpin, kMaxSpin, r, w);
                t.scenery.push_back(sn);
            }
        }
        if (auto pl = s.find("content"); pl != s.end()) {
            if (!pl->is_array())
                r.Error(where, "\"content\" must be a list");
            else if (Fits(*pl, kMaxPlacements, "content entries", r, where))
                for (size_t k = 0; k < pl->size(); ++k) {
                    PlacementSpec p;
                    ReadPlacement((*pl)[k], p, r, where + " content[" + std::to_string(k) + "]", 0);
                    // Added even when the entry was reported, so the placements keep the same
                    // order and count as the list in the file.
                    t.placements.push_back(std::move(p));
                }
        }
        out.templates.push_back(std::move(t));
    }
}

// The section is optional, and so is each value in it: every read passes the current value as its
// default, which leaves the TrackTuning initial values where the file is silent.
void ReadTuning(const json& root, TrackContent& out, const Reporter& r) {
    auto t = root.find("track");
    if (t == root.end()) return;
    if (!t->is_object()) {
        r.Error("track", "must be an object");
        return;
    }
    TrackTuning& k = out.tuning;
    k.numEditSpeed = Num(*t, "numEditSpeed", k.numEditSpeed, 0.0, 1000.0, r, "track");
    k.pointBySpeed = Num(*t, "pointBySpeed", k.pointBySpeed, 0.0, 1000.0, r, "track");
    k.timeChangeSpeed = Num(*t, "timeChangeSpeed", k.timeChangeSpeed, 0.0, 3600.0, r, "track");
    k.stepSpeedMove = Num(*t, "stepSpeedMove", k.stepSpeedMove, 0.0, 10.0, r, "track");
    k.destanShowMore = Num(*t, "destanShowMore", k.destanShowMore, 0.0, kMaxDistance, r, "track");
    k.maxShowTerrainFront = Int(*t, "maxShowTerrainFront", k.maxShowTerrainFront, 1, kMaxShown, r, "track");
    k.maxShowTerrainBack = Int(*t, "maxShowTerrainBack", k.maxShowTerrainBack, 1, kMaxShown, r, "track");
    // Refuses the zeros that the ranges above let through for these two. pointBySpeed,
    // stepSpeedMove and destanShowMore may be 0.
    if (k.numEditSpeed <= 0 || k.timeChangeSpeed <= 0) r.Error("track", "speeds and times must be above 0");
    if (k.maxShowTerrainFront < 1 || k.maxShowTerrainBack < 1)
        r.Error("track", "at least one segment must show");
}

// Fills the look of a scene in two layers: first colours derived from its skyColour, then whatever
// "look" sets. q.skyColour must already be read, so ReadScenes calls this after the colours.
void ReadLook(const json& s, SceneSequence& q, const Reporter& r, const std::string& where) {
    SceneLook& l = q.look;
    const glm::vec3 sky(q.skyColour);
    // Done before the early return, so a scene without "look" still gets a sky and fog that match
    // its skyColour. The vec3 drops the alpha.
    l.skyHorizon = l.fogColour = sky;
    // A darker tone overhead: the default sky 0.5, 0.7, 0.9 gives about 0.28, 0.39, 0.5, the
    // initial skyTop.
    l.skyTop = sky * 0.55f;
    auto it = s.find("look");
    if (it == s.end()) return;
    if (!it->is_object()) {
        r.Error(where, "\"look\" must be an object");
        return;
    }
    const json& j = *it;
    const std::string w = where + " look";
    l.skyTop = Vec<3>(j, "skyTop", l.skyTop, 0.0, 1.0, r, w);
    l.skyHorizon = Vec<3>(j, "skyHorizon", l.skyHorizon, 0.0, 1.0, r, w);
    l.fogColour = Vec<3>(j, "fogColour", l.fogColour, 0.0, 1.0, r, w);
    l.fogRange = Vec<2>(j, "fogRange", l.fogRange, 0.0, kMaxDistance, r, w);
    // Each distance was checked alone, and this checks the pair. A fog range of 80 to 80 is
    // refused, and both ends return to 70 and 230, because keeping one could leave the order wrong
    // again.
    if (l.fogRange.y <= l.fogRange.x) {
        r.Error(w, "\"fogRange\" must end beyond where it starts");
        l.fogRange = SceneLook{}.fogRange;
    }
    l.sunDirection = Vec<3>(j, "sunDirection", l.sunDirection, -1.0, 1.0, r, w);
    // A vector this short has no usable direction. Longer ones are stored as written, without
    // being scaled to length 1.
    if (glm::length(l.sunDirection) < 0.01f) {
        r.Error(w, "\"sunDirection\" must point somewhere");
        l.sunDirection = SceneLook{}.sunDirection;
    }
    l.sunSize = Num(j, "sunSize", l.sunSize, 0.1, 20.0, r, w);
    l.clouds = Num(j, "clouds", l.clouds, 0.0, 1.0, r, w);
    l.farGround = Vec<3>(j, "farGround", l.farGround, 0.0, 1.0, r, w);
    l.lightColour = Vec<3>(j, "lightColour", l.lightColour, 0.0, 1.0, r, w);
    l.lightIntensity = Num(j, "lightIntensity", l.lightIntensity, 0.0, 4.0, r, w);
    l.lightAngles = Vec<2>(j, "lightAngles", l.lightAngles, -360.0, 360.0, r, w);
    l.ambient = Vec<3>(j, "ambient", l.ambient, 0.0, 1.0, r, w);
}

// Reads the repeated pieces of a scene. They are optional, but an entry that is present needs a
// model, and its "every" and "span" exclude each other.
void ReadDressing(const json& s, SceneSequence& q, const Reporter& r, const std::string& where) {
    auto it = s.find("dressing");
    if (it == s.end()) return;
    if (!it->is_array()) {
        r.Error(where, "\"dressing\" must be a list");
        return;
    }
    if (!Fits(*it, kMaxPlacements, "dressing entries", r, where)) return;
    for (size_t k = 0; k < it->size(); ++k) {
        const json& e = (*it)[k];
        const std::string w = where + " dressing[" + std::to_string(k) + "]";
        if (!e.is_object()) {
            r.Error(w, "not an object");
            continue;
        }
        SceneDressing d;
        d.model = Str(e, "model", "", r, w);
        if (d.model.empty()) r.Error(w, "needs a \"model\"");
        d.position = Vec<3>(e, "at", glm::vec3(0.0f), -kMaxDistance, kMaxDistance, r, w);
        d.yaw = Num(e, "yaw", 0.0f, -kMaxSpin, kMaxSpin, r, w);
        // At least a unit apart, so a segment holds a bounded number of copies.
        d.every = Num(e, "every", 0.0f, 0.0, kMaxDistance, r, w);
        // Compares with exact 0 because that value means a single copy and is not a distance: 0
        // and 1 pass, 0.5 is refused. With segments of at most 1000 units, the spacing keeps the
        // copies to about a thousand.
        if (d.every != 0.0f && d.every < 1.0f) {
            r.Error(w, "\"every\" must be 0 (one copy) or at least 1");
            d.every = 0.0f;
        }
        d.span = Num(e, "span", 0.0f, 0.0, kMaxDistance, r, w);
        // Must follow the check of every, which may just have reset it to 0. A spacing of 0.5 with
        // span 4 thus gives one message and keeps the span, while a spacing of 10 with span 4
        // loses the span.
        if (d.span != 0.0f && (d.span < 1.0f || d.every != 0.0f)) {
            r.Error(w, "\"span\" must be 0 or at least 1, and a stretched piece has no \"every\"");
            d.span = 0.0f;
        }
        q.dressing.push_back(d);
    }
}

// Reads the tuning and then the scenes in file order, which is also the scene index used by
// NormalScenes and BonusScenes.
void ReadScenes(const json& root, TrackContent& out, const Reporter& r) {
    ReadTuning(root, out, r);
    auto scenes = root.find("scenes");
    if (scenes == root.end() || !scenes->is_array()) {
        r.Error("scenes", "missing or not a list");
        return;
    }
    if (!Fits(*scenes, kMaxScenes, "scenes", r, "scenes")) return;
    // Codes over all scenes so far, counted as listed, repeats included.
    int entries = 0;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const json& s = (*scenes)[i];
        std::string where = "scenes[" + std::to_string(i) + "]";
        if (!s.is_object()) {
            r.Error(where, "not an object");
            continue;
        }
        SceneSequence q;
        q.file = r.file;
        // An unnamed scene takes its position as its name, such as "scene2", so that messages can
        // still point to it.
        q.name = Str(s, "name", "scene" + std::to_string(i), r, where);
        where = "scene " + q.name;
        q.bonus = Bool(s, "bonus", false, r, where);
        q.groundColour = Vec<4>(s, "groundColour", q.groundColour, 0.0, 1.0, r, where);
        q.sceneryColour = Vec<4>(s, "sceneryColour", q.sceneryColour, 0.0, 1.0, r, where);
        q.skyColour = Vec<4>(s, "skyColour", q.skyColour, 0.0, 1.0, r, where);
        ReadLook(s, q, r, where);
        ReadDressing(s, q, r, where);
        auto seq = s.find("sequence");
        if (seq == s.end() || !seq->is_array()) {
            r.Error(where, "needs a \"sequence\" list of codes");
        } else if (Fits(*seq, kMaxSequence, "sequence entries", r, where)) {
            // Added before the test, so the total never goes down: four scenes of 256 codes reach
            // 1024 and pass, and from the first scene that goes past it, each further non-empty
            // sequence is reported and not read.
            entries += static_cast<int>(seq->size());
            if (entries > kMaxPoolEntries)
                r.Error(where,
                        "the scenes hold more than " + std::to_string(kMaxPoolEntries) + " entries in all");
            else
                for (const auto& c : *seq) {
                    if (c.is_string())
                        q.sequence.push_back(c.get<std::string>());
                    else
                        r.Error(where, "\"sequence\" must hold codes");
                }
        }
        out.scenes.push_back(std::move(q));
    }
}

// Looks up the kind an entry names and follows the chain of alternatives, so an unknown name in a
// nested "other" is found too. Items and coin lines both go to the pick-up kinds.
void CheckPlacement(const TrackContent& c, const PlacementSpec& p, std::vector<std::string>& errors) {
    if (p.kind == PlacementSpec::Kind::obstacle && !c.FindObstacle(p.name))
        errors.push_back(p.where + ": unknown obstacle kind \"" + p.name +
                         "\" (a display object needs a controller)");
    if (p.kind != PlacementSpec::Kind::obstacle && !c.FindItem(p.name))
        errors.push_back(p.where + ": unknown pick-up kind \"" + p.name +
                         "\" (a display object needs a controller)");
    if (p.other) CheckPlacement(c, *p.other, errors);
}

// A lane bound must stop a hero that swipes out of an outer lane (centre at 5, half width up to 1 in a
// flight) before he leaves the world at 10, stand from the ground up past any jump, never move and never
// be cleared away.
void CheckLaneBound(const TrackContent& c, const std::string& name, float x, bool left,
                    std::vector<std::string>& errors) {
    const std::string where = std::string("kinds.json: laneBounds.") + (left ? "left" : "right");
    // Null when the name is empty or misspelt; nothing more can be checked then.
    const ObstacleKind* k = c.FindObstacle(name);
    if (!k) {
        errors.push_back(where + ": unknown obstacle kind \"" + name + "\"");
        return;
    }
    if (k->speedMove != 0.0f) errors.push_back(where + ": \"" + name + "\" moves; a lane bound stands still");
    // One single collider must meet every condition below. The kind may carry others that do not,
    // but two partial ones do not add up to a wall.
    bool stops = false;
    for (const ColliderSpec& s : k->colliders) {
        if (left ? !s.isWallLeft : !s.isWallRight) continue;
        // The face turned towards the track: the left wall's greater x, the right wall's smaller
        // x. A left wall at -7.7 that is 0.6 wide gives -7.7 + 0.3 = -7.4.
        const float inner = left ? x + s.center.x + 0.5f * s.size.x : x + s.center.x - 0.5f * s.size.x;
        // Mirrors the left side, so one range serves both: -7.4 becomes 7.4 units out.
        const float reach = left ? -inner : inner;
        // 6 is the outer lane's centre at 5 plus the half width of 1, so a hero in the lane does
        // not touch the wall; 9.5 stops him half a unit before the world's edge at 10.
        const bool placed = reach >= 6.0f && reach <= 9.5f;
        // The box may start up to half a unit above the ground and must reach 10. The fallback
        // wall, centre 7 and height 14, runs from 0 to 14.
        const bool tall =
            s.center.y - 0.5f * s.size.y <= 0.5f && s.center.y + 0.5f * s.size.y >= LaneBounds::kMinTop;
        // A ramp is ruled out because its top slopes, so its full height is not there along the
        // whole box.
        if (placed && tall && s.neverDestroy && !s.ramp) stops = true;
    }
    if (!stops)
        errors.push_back(where + ": \"" + name + "\" needs a never-destroyed " +
                         (left ? "wallLeft" : "wallRight") +
                         " collider whose inner face is 6 to 9.5 units out, from the ground to at least " +
                         std::to_string(static_cast<int>(LaneBounds::kMinTop)) + " high");
}

}  // namespace

// Checks what no single file can show: names, codes, loops of alternatives, lane bounds and scene
// counts. It changes nothing in c and goes on after each problem. bonusWindow is the least number
// of entries a bonus scene must have.
bool TrackContentLoader::Validate(const TrackContent& c, std::vector<std::string>& errors, int bonusWindow) {
    // The result covers only the messages added here, so a list that already holds some does not
    // make a good track fail.
    size_t before = errors.size();
    std::map<std::string, const SegmentTemplate*> byCode;
    for (const auto& t : c.templates) {
        // emplace keeps the first template of a code, the same one FindTemplate returns, so both
        // ways of looking up agree even with duplicates.
        if (!byCode.emplace(t.code, &t).second)
            errors.push_back(t.file + ": segment " + t.code + ": the code is used by another template");
        for (const auto& p : t.placements) CheckPlacement(c, p, errors);
        for (const auto& a : t.alternatives)
            if (!c.FindTemplate(a))
                errors.push_back(t.file + ": segment " + t.code + ": alternative \"" + a +
                                 "\" has no template");
    }
    // Alternatives must not loop back (A may stand in for B, never B for A as well).
    std::map<std::string, int> mark;  // 0 new, 1 on the path, 2 done
    // Depth-first walk along the alternatives; path holds the codes from the start to the current
    // one. A std::function is needed so that the lambda can call itself. It returns false as soon
    // as a loop is found, which ends the whole walk from that start.
    std::function<bool(const SegmentTemplate&, std::vector<std::string>&)> visit =
        [&](const SegmentTemplate& t, std::vector<std::string>& path) -> bool {
        mark[t.code] = 1;
        path.push_back(t.code);
        for (const auto& a : t.alternatives) {
            auto it = byCode.find(a);
            // An alternative without a template was reported above and leads nowhere.
            if (it == byCode.end()) continue;
            // Reaching a code still on the path closes a loop. If A lists B and B lists A, the
            // walk goes A, B and meets A again, and the message shows "A -> B -> A". A segment
            // that lists itself is caught the same way.
            if (mark[a] == 1) {
                std::string loop;
                auto from = std::find(path.begin(), path.end(), a);
                for (auto p = from; p != path.end(); ++p) loop += *p + " -> ";
                errors.push_back(t.file + ": segment " + t.code + ": alternatives form a cycle: " + loop + a);
                return false;
            }
            // Codes marked 2 are skipped, so two segments may share an alternative: with A to B
            // and C, and both to D, D is walked once and is no loop.
            if (mark[a] == 0 && !visit(*it->second, path)) return false;
        }
        mark[t.code] = 2;
        path.pop_back();
        return true;
    };
    // Starts from every template not yet reached, since the alternatives need not be connected.
    // The result is not needed here because visit has already added its message.
    for (const auto& t : c.templates)
        if (mark[t.code] == 0) {
            std::vector<std::string> path;
            visit(t, path);
        }
    CheckLaneBound(c, c.laneBounds.left, c.laneBounds.leftX, true, errors);
    CheckLaneBound(c, c.laneBounds.right, c.laneBounds.rightX, false, errors);
    int normal = 0;
    std::set<std::string> names;
    for (const auto& s : c.scenes) {
        const std::string where = s.file + ": scene " + s.name;
        if (!names.insert(s.name).second) errors.push_back(where + ": the name is used by another scene");
        if (s.sequence.empty()) errors.push_back(where + ": the sequence is empty");
        // Reports each bad entry with its position, counted from 0, since a code may stand in a
        // sequence several times.
        for (size_t i = 0; i < s.sequence.size(); ++i)
            if (!byCode.count(s.sequence[i]))
                errors.push_back(where + ": entry " + std::to_string(i) + " \"" + s.sequence[i] +
                                 "\" has no template");
        // Load passes at least maxShowTerrainBack + 1 here, so with the default of 4 a bonus scene
        // needs five entries or more.
        if (s.bonus && static_cast<int>(s.sequence.size()) < bonusWindow)
            errors.push_back(where + ": a bonus sequence needs at least " + std::to_string(bonusWindow) +
                             " entries, it has " + std::to_string(s.sequence.size()));
        if (!s.bonus) ++normal;
    }
    if (normal < 2)
        errors.push_back("scenes: at least two normal scenes are needed, there " +
                         std::string(normal == 1 ? "is one" : "are none"));
    return errors.size() == before;
}

// Replaces out completely, whatever it held. On false out may be partly filled and should not be
// used; errors then holds at least one new message.
bool TrackContentLoader::Load(const std::string& dir, TrackContent& out, std::vector<std::string>& errors,
                              int bonusWindow) {
    size_t before = errors.size();
    out = TrackContent{};
    fs::path root(dir);
    json j;
    // j is reused for each file, and a reader runs only after ReadJson succeeded, so it never sees
    // what an earlier file left behind.
    if (ReadJson(root / "kinds.json", j, errors)) ReadKinds(j, out, Reporter{errors, "kinds.json"});
    std::vector<fs::path> segFiles;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the check for no segments files reports it.
    for (const auto& e : fs::directory_iterator(root, ec)) {
        const std::string n = e.path().filename().string();
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        if (n.rfind("segments_", 0) == 0 && e.path().extension() == ".json") segFiles.push_back(e.path());
    }
    // The order of a directory listing is unspecified. Sorting gives the same template order and
    // the same messages everywhere.
    std::sort(segFiles.begin(), segFiles.end());
    if (segFiles.empty()) errors.push_back(dir + ": no segments_*.json file");
    if (segFiles.size() > kMaxSegmentFiles) {
        errors.push_back(dir + ": too many segments_*.json files (" + std::to_string(segFiles.size()) +
                         ", at most " + std::to_string(kMaxSegmentFiles) + ")");
        // The message above already fails the load; cutting the list only limits how much is still
        // read.
        segFiles.resize(kMaxSegmentFiles);
    }
    for (const auto& f : segFiles)
        if (ReadJson(f, j, errors)) ReadSegments(j, out, Reporter{errors, f.filename().string()});
    if (ReadJson(root / "scenes.json", j, errors)) ReadScenes(j, out, Reporter{errors, "scenes.json"});
    // Stops before Validate, because entries dropped by a reading error would bring a trail of
    // false reports, such as codes without a template.
    if (errors.size() != before) return false;
    // A bonus road places one more segment than the authored count before it turns forward.
    return Validate(out, errors, std::max(bonusWindow, out.tuning.maxShowTerrainBack + 1));
}

// Always returns a track to play on: the loaded one if it has no problem at all, otherwise the
// built-in one. A partly read track is discarded whole, never mixed with the fallback.
TrackContent TrackContentLoader::LoadOrFallback(const std::string& dir, int bonusWindow) {
    TrackContent c;
    std::vector<std::string> errors;
    if (Load(dir, c, errors, bonusWindow)) return c;
    // The first problems say what is wrong; a file broken a thousand times over does not flood the log.
    constexpr size_t kShown = 20;
    // The message goes in as an argument to "%s", so a percent sign in a name from the file is not
    // taken as a format.
    for (size_t i = 0; i < errors.size() && i < kShown; ++i) ZV_ERROR("track", "%s", errors[i].c_str());
    // With 25 problems, 20 are printed and this line says 5 more; the last line gives the full
    // count.
    if (errors.size() > kShown) ZV_ERROR("track", "... and %zu more problems", errors.size() - kShown);
    ZV_ERROR("track", "the track content in %s is broken (%zu problems); using the plain built-in track",
             dir.c_str(), errors.size());
    return TrackContent::Fallback();
}

// The track folder inside the content directory, in the form Load and LoadOrFallback take as dir.
std::string TrackContentLoader::DefaultDir() {
    return zv::ContentDir::Get() + "/track";
}
