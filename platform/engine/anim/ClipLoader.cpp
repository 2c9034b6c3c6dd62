/*
 * Turns JSON text into checked clips. LoadFile reads the text and hands it to Parse, which gathers
 * the clip entries and runs ReadClip on each. ReadClip walks one entry through small readers that
 * each receive the path of the value they check, so a failure names the exact spot. A failure is
 * thrown up to the try block around that entry, so a half-read clip is never added to the result.
 */
#include "engine/anim/ClipLoader.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/util/ContentFile.h"
#include "engine/util/Log.h"

namespace zv {

namespace {

using Json = nlohmann::json;

// Thrown inside this file only, caught per clip: the message names the entry.
struct ClipError {
    std::string what;
};

// Being noreturn, it can end a function such as Wrap that has no value left to return.
[[noreturn]] void Fail(const std::string& what) {
    throw ClipError{what};
}

float Number(const Json& j, const std::string& where) {
    if (!j.is_number()) Fail(where + ": not a number");
    double v = j.get<double>();
    // Checked as a double before narrowing, so the float is always finite and at most 1e9 in size.
    if (!std::isfinite(v) || std::abs(v) > 1e9) Fail(where + ": out of range");
    return static_cast<float>(v);
}

float Time(const Json& j, const std::string& where) {
    float t = Number(j, where);
    if (t < 0.0f) Fail(where + ": negative time");
    return t;
}

glm::vec3 Vec3(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) Fail(where + ": expected [x, y, z]");
    return {Number(j[0], where), Number(j[1], where), Number(j[2], where)};
}

// Splits a key into its time and value, whichever form it takes.
void KeyParts(const Json& k, const std::string& where, const Json*& time, const Json*& value) {
    // The results point into the document, so they are valid only while the parsed root lives. An
    // object may carry further members; they are ignored.
    if (k.is_array() && k.size() == 2) {
        time = &k[0], value = &k[1];
    } else if (k.is_object() && k.contains("time") && k.contains("value")) {
        time = &k["time"], value = &k["value"];
    } else {
        Fail(where + ": a key is [time, value] or {\"time\", \"value\"}");
    }
}

// Reads one channel: K is the key type and read converts its value, Vec3 for three components or
// Number for one. The list returned has at least one key, which is why callers can use back()
// without a test.
template <class K, class ReadValue>
std::vector<K> Keys(const Json& j, const std::string& where, ReadValue read) {
    if (!j.is_array() || j.empty()) Fail(where + ": expected a non-empty list of keys");
    std::vector<K> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        const Json *t = nullptr, *v = nullptr;
        KeyParts(j[i], at, t, v);
        K key;
        key.time = Time(*t, at + ".time");
        key.value = read(*v, at + ".value");
        // Times are compared after narrowing to float, so equal times fail, and so do 1.0 and
        // 1.00000001, which become the same float.
        if (!keys.empty() && !(key.time > keys.back().time)) Fail(at + ": key times must rise");
        keys.push_back(key);
    }
    return keys;
}

// The match is exact, so "Loop" with a capital fails the clip.
WrapMode Wrap(const Json& j, const std::string& where) {
    if (!j.is_string()) Fail(where + ": expected \"once\", \"loop\" or \"clamp\"");
    std::string s = j.get<std::string>();
    if (s == "once") return WrapMode::Once;
    if (s == "loop") return WrapMode::Loop;
    if (s == "clamp") return WrapMode::Clamp;
    Fail(where + ": unknown wrap \"" + s + "\"");
}

std::string String(const Json& j, const std::string& where) {
    if (!j.is_string()) Fail(where + ": expected text");
    return j.get<std::string>();
}

// Builds one clip or throws. Parts and events come before length, because the length is checked
// against, or taken from, the latest time they contain. Unknown members of the clip object are
// ignored, but an unknown channel inside a part fails the whole clip.
AnimationClip ReadClip(const Json& c) {
    if (!c.is_object()) Fail("not an object");
    AnimationClip clip;
    if (!c.contains("name")) Fail("missing \"name\"");
    clip.name = String(c["name"], "name");
    if (clip.name.empty()) Fail("empty \"name\"");
    if (c.contains("wrap")) clip.wrapMode = Wrap(c["wrap"], "wrap");
    // Latest time over all channels and events: with keys up to 0.3 and an event at 0.5 it ends as
    // 0.5, which becomes the length if none is given.
    float lastTime = 0.0f;
    if (c.contains("parts")) {
        const Json& parts = c["parts"];
        if (!parts.is_object()) Fail("parts: expected an object of part names");
        // This JSON type iterates an object in key order, not file order. Clips that key the same
        // parts therefore get the same track order, which suits PoseMixer's first guess at a
        // track's own index.
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            std::string where = "parts." + (it.key().empty() ? std::string("\"\"") : it.key());
            const Json& p = it.value();
            if (!p.is_object()) Fail(where + ": expected an object of channels");
            PartTrack track;
            track.path = it.key();
            for (auto ch = p.begin(); ch != p.end(); ++ch) {
                const std::string& name = ch.key();
                std::string at = where + "." + name;
                if (name == "position" || name == "rotation" || name == "scale") {
                    auto keys = Keys<Key3>(ch.value(), at, Vec3);
                    // Must run before the move below, which empties keys.
                    lastTime = std::max(lastTime, keys.back().time);
                    (name == "position"   ? track.position
                     : name == "rotation" ? track.rotation
                                          : track.scale) = std::move(keys);
                } else if (name == "alpha") {
                    track.alpha = Keys<Key1>(ch.value(), at, Number);
                    lastTime = std::max(lastTime, track.alpha.back().time);
                } else {
                    Fail(at + ": unknown channel");
                }
            }
            clip.tracks.push_back(std::move(track));
        }
    }
    if (c.contains("events")) {
        const Json& ev = c["events"];
        if (!ev.is_array()) Fail("events: expected a list");
        for (size_t i = 0; i < ev.size(); ++i) {
            std::string at = "events[" + std::to_string(i) + "]";
            const Json& e = ev[i];
            if (!e.is_object() || !e.contains("time") || !e.contains("function"))
                Fail(at + ": needs \"time\" and \"function\"");
            AnimationEvent out;
            out.time = Time(e["time"], at + ".time");
            out.function = String(e["function"], at + ".function");
            if (out.function.empty()) Fail(at + ".function: empty");
            if (e.contains("string")) out.stringParameter = String(e["string"], at + ".string");
            if (e.contains("float")) out.floatParameter = Number(e["float"], at + ".float");
            // The 1e9 limit in Number keeps this cast inside a 32-bit int. A fraction is cut off,
            // so 2.9 becomes 2.
            if (e.contains("int")) out.intParameter = static_cast<int>(Number(e["int"], at + ".int"));
            lastTime = std::max(lastTime, out.time);
            clip.events.push_back(std::move(out));
        }
        // Events may be listed in any order; the stable sort keeps file order among those at the
        // same time.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (c.contains("length")) {
        clip.length = Time(c["length"], "length");
        // Both sides were narrowed the same way, so a length written as 0.3 passes with a last key
        // written as 0.3.
        if (clip.length < lastTime) Fail("length: shorter than its last key or event");
    } else {
        clip.length = lastTime;
    }
    // One of the three is enough: a single key at time 0 gives length 0 but is still a usable
    // pose.
    if (clip.length <= 0.0f && clip.tracks.empty() && clip.events.empty())
        Fail("no keys, no events and no length");
    // Comes last so that it sees the final tracks, sorted events and length.
    clip.Prepare();
    return clip;
}

}  // namespace

std::vector<std::shared_ptr<const AnimationClip>> ClipLoader::Parse(std::string_view text,
                                                                    const std::string& source) {
    std::vector<std::shared_ptr<const AnimationClip>> out;
    // With exceptions turned off, bad text yields a discarded value instead of a throw.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        ZV_ERROR("anim", "%s: not valid JSON; no clips loaded", source.c_str());
        return out;
    }
    // Pointers into root, which outlives them. A root without "clips" is taken as a single clip;
    // if it is a bare list, ReadClip rejects it as not an object.
    std::vector<const Json*> entries;
    if (root.is_object() && root.contains("clips")) {
        if (!root["clips"].is_array()) {
            ZV_ERROR("anim", "%s: \"clips\" is not a list; no clips loaded", source.c_str());
            return out;
        }
        for (const Json& c : root["clips"]) entries.push_back(&c);
    } else {
        entries.push_back(&root);
    }
    std::set<std::string> names;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Json& c = *entries[i];
        std::string label = "clip " + std::to_string(i);
        // Adds the name when it is readable, so the second entry is logged as clip 1 "run"; the
        // index counts from 0.
        if (c.is_object() && c.contains("name") && c["name"].is_string())
            label += " \"" + c["name"].get<std::string>() + "\"";
        try {
            AnimationClip clip = ReadClip(c);
            // Within one file the first clip of a name wins, while ClipLibrary::Add lets the later
            // one win across loads. The name is recorded only after ReadClip succeeds, so a broken
            // "run" does not block a good one after it.
            if (!names.insert(clip.name).second) Fail("a second clip with this name");
            out.push_back(std::make_shared<const AnimationClip>(std::move(clip)));
        } catch (const ClipError& e) {
            ZV_ERROR("anim", "%s: %s: %s; clip skipped", source.c_str(), label.c_str(), e.what.c_str());
        } catch (const Json::exception& e) {
            // Errors raised by the JSON library itself also cost only this clip.
            ZV_ERROR("anim", "%s: %s: %s; clip skipped", source.c_str(), label.c_str(), e.what());
        }
    }
    return out;
}

std::vector<std::shared_ptr<const AnimationClip>> ClipLoader::LoadFile(const std::string& path) {
    std::string text, why;
    if (!ReadContentFile(path, text, why)) {
        ZV_ERROR("anim", "%s: %s; no clips loaded", path.c_str(), why.c_str());
        return {};
    }
    return Parse(text, path);
}

}  // namespace zv
