/*
 * Turns JSON model text into a checked tree of ModelPart values, and that tree into GameObjects
 * with MeshRenderers. LoadFile passes the file's text to Parse, which descends through nested
 * parts with one ParseState that carries the first error, the part count and the bone names seen
 * so far. Readers return false on a bad value, and that false unwinds the recursion to Parse,
 * which logs the message and returns nullopt. Load calls Build only on a complete model, so a bad
 * file creates no objects.
 */
#include "engine/gfx/ModelLoader.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/util/ContentFile.h"
#include "engine/util/Log.h"

namespace zv {

namespace {

using Json = nlohmann::json;

// Top-level parts are depth 1, so 24 levels pass and a 25th is refused. CountMeshes, BuildPart and
// the highlight walk recurse without a check of their own and rely on this bound.
constexpr int kMaxDepth = 24;
constexpr int kMaxParts = 4096;

// Shared by one whole Parse call, so the part limit and the bone-name check span the model rather
// than a single part.
struct ParseState {
    std::string file;
    std::string error;
    int partCount = 0;
    std::set<std::string> bones;
};

// Keeps only the first error, so a later failure can't replace it. Returns false so that readers
// can report and leave in one statement.
bool Fail(ParseState& st, const std::string& where, const std::string& what) {
    if (st.error.empty()) st.error = where.empty() ? what : "part \"" + where + "\": " + what;
    return false;
}

// An absent key counts as success and leaves out as it was, so the defaults in ModelPart and
// ModelBone stand. Components are written one by one, so after a failure out may be partly
// changed.
bool ReadVec3(const Json& obj, const char* key, glm::vec3& out, ParseState& st, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array() || it->size() != 3) return Fail(st, where, std::string(key) + " must be [x, y, z]");
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return Fail(st, where, std::string(key) + " must hold numbers");
        float v = (*it)[i].get<float>();
        if (!std::isfinite(v) || std::fabs(v) > 1e6f)
            return Fail(st, where, std::string(key) + " is out of range");
        out[i] = v;
    }
    return true;
}

// An absent key keeps the caller's colour. An array is gathered in a local first, so a bad element
// leaves out untouched; with three values alpha stays 1.
bool ReadColor(const Json& obj, const char* key, glm::vec4& out, ParseState& st, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (it->is_string()) {
        if (!ModelLoader::ParseColor(it->get<std::string>(), out))
            return Fail(st, where, std::string(key) + " is not a colour (\"#rrggbb\")");
        return true;
    }
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        glm::vec4 c(1.0f);
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_number()) return Fail(st, where, std::string(key) + " must hold numbers");
            float v = (*it)[i].get<float>();
            if (!std::isfinite(v) || v < 0.0f || v > 1.0f)
                return Fail(st, where, std::string(key) + " values must be 0..1");
            c[static_cast<int>(i)] = v;
        }
        out = c;
        return true;
    }
    return Fail(st, where, std::string(key) + " is not a colour");
}

bool ReadBool(const Json& obj, const char* key, bool& out, ParseState& st, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return Fail(st, where, std::string(key) + " must be true or false");
    out = it->get<bool>();
    return true;
}

// Unlike the other readers, a missing key is an error here. '/' is refused because ParsePart joins
// names with it into paths.
bool ReadName(const Json& obj, std::string& out, ParseState& st, const std::string& where) {
    auto it = obj.find("name");
    if (it == obj.end() || !it->is_string() || it->get<std::string>().empty())
        return Fail(st, where, "needs a non-empty \"name\"");
    out = it->get<std::string>();
    if (out.size() > 64 || out.find('/') != std::string::npos)
        return Fail(st, where, "name must be at most 64 characters without '/'");
    return true;
}

bool ParsePart(const Json& j, ModelPart& part, ParseState& st, const std::string& parentPath, int depth) {
    if (!j.is_object()) return Fail(st, parentPath, "a part must be an object");
    if (depth > kMaxDepth) return Fail(st, parentPath, "parts nest too deep");
    // Counted before the part's contents are read, and across all nesting: part 4096 passes, the
    // next fails.
    if (++st.partCount > kMaxParts) return Fail(st, parentPath, "too many parts");
    std::string label = parentPath;
    // Until its name is known, a part is identified by its running number in the model: the second
    // part read, inside "body", is "body/#2".
    label.append(parentPath.empty() ? "#" : "/#").append(std::to_string(st.partCount));
    if (!ReadName(j, part.name, st, label)) return false;
    std::string path = parentPath.empty() ? part.name : parentPath + "/" + part.name;
    if (auto it = j.find("shape"); it != j.end()) {
        if (!it->is_string()) return Fail(st, path, "shape must be a name");
        std::string s = it->get<std::string>();
        // "none" gives the same result as leaving the key out: hasShape stays false and the part
        // is a bare pivot.
        if (s != "none") {
            if (!ParseMeshShape(s, part.shape)) return Fail(st, path, "unknown shape \"" + s + "\"");
            part.hasShape = true;
        }
    }
    if (!ReadVec3(j, "position", part.position, st, path) ||
        !ReadVec3(j, "rotation", part.rotation, st, path) || !ReadVec3(j, "scale", part.scale, st, path))
        return false;
    // ReadColor writes four channels but emissive keeps three, so it goes through a vec4 that
    // starts from the default; any alpha is dropped at the end.
    glm::vec4 emissive(part.material.emissive, 1.0f);
    if (!ReadColor(j, "color", part.material.color, st, path) ||
        !ReadColor(j, "emissive", emissive, st, path) ||
        !ReadBool(j, "unlit", part.material.unlit, st, path) ||
        !ReadBool(j, "transparent", part.material.transparent, st, path))
        return false;
    part.material.emissive = glm::vec3(emissive);
    if (auto it = j.find("pattern"); it != j.end()) {
        if (!it->is_string() || !ParseSurfacePattern(it->get<std::string>(), part.material.pattern))
            return Fail(st, path, "pattern must be none, brick, windows, gravel, sleepers or planks");
    }
    if (auto it = j.find("bones"); it != j.end()) {
        if (!it->is_array()) return Fail(st, path, "bones must be a list");
        for (const Json& b : *it) {
            ModelBone bone;
            if (!b.is_object()) return Fail(st, path, "a bone must be an object");
            if (!ReadName(b, bone.name, st, path)) return false;
            // insert reports false in second when the name is already present; the set covers the
            // bones of all parts read so far.
            if (!st.bones.insert(bone.name).second)
                return Fail(st, path, "bone \"" + bone.name + "\" is defined twice");
            if (!ReadVec3(b, "position", bone.position, st, path + "/" + bone.name) ||
                !ReadVec3(b, "rotation", bone.rotation, st, path + "/" + bone.name))
                return false;
            part.bones.push_back(bone);
        }
    }
    if (auto it = j.find("parts"); it != j.end()) {
        if (!it->is_array()) return Fail(st, path, "parts must be a list");
        for (const Json& c : *it) {
            ModelPart child;
            if (!ParsePart(c, child, st, path, depth + 1)) return false;
            part.parts.push_back(std::move(child));
        }
    }
    return true;
}

// A part without a shape adds 0 itself, but its children are still counted.
int CountMeshes(const std::vector<ModelPart>& parts) {
    int n = 0;
    for (const auto& p : parts) n += (p.hasShape ? 1 : 0) + CountMeshes(p.parts);
    return n;
}

void BuildPart(Engine& engine, const ModelPart& part, GameObject* parent) {
    GameObject* o = engine.CreateObject(part.name, parent);
    // Set before bones and children are created, since they copy the layer from o; the root's
    // layer thus reaches the whole tree.
    o->layer = parent ? parent->layer : 0;
    o->transform.SetLocalPosition(part.position);
    o->transform.SetLocalEulerAngles(part.rotation);
    o->transform.SetLocalScale(part.scale);
    if (part.hasShape) o->AddComponent<MeshRenderer>(part.shape, part.material);
    for (const auto& b : part.bones) {
        GameObject* bo = engine.CreateObject(b.name, o);
        bo->layer = o->layer;
        bo->transform.SetLocalPosition(b.position);
        bo->transform.SetLocalEulerAngles(b.rotation);
    }
    for (const auto& c : part.parts) BuildPart(engine, c, o);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int ModelData::MeshCount() const {
    return CountMeshes(parts);
}

bool ModelLoader::ParseColor(std::string_view t, glm::vec4& out) {
    if (t.empty() || t[0] != '#') return false;
    t.remove_prefix(1);
    int d[8];
    // Only eight digits fit in d; longer text is turned away by the length check below.
    for (size_t i = 0; i < t.size() && i < 8; ++i)
        if ((d[i] = HexDigit(t[i])) < 0) return false;
    if (t.size() == 3) {
        // Multiplying by 17 doubles the digit (d * 16 + d), so "#f80" equals "#ff8800": 8 * 17 =
        // 136 = 0x88.
        out = glm::vec4(d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f, 1.0f);
        return true;
    }
    if (t.size() != 6 && t.size() != 8) return false;
    glm::vec4 c(1.0f);
    // Each pair is one channel: "80" gives 8 * 16 + 0 = 128, then 128 / 255, about 0.502. Six
    // digits fill three channels and leave alpha at 1.
    for (size_t i = 0; i < t.size() / 2; ++i)
        c[static_cast<int>(i)] = (d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
    out = c;
    return true;
}

std::optional<ModelData> ModelLoader::Parse(std::string_view text, const std::string& fileName) {
    ParseState st;
    st.file = fileName;
    // The last argument turns exceptions off: bad syntax yields a discarded value, tested below,
    // instead of a throw.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    ModelData model;
    if (j.is_discarded()) {
        Fail(st, "", "is not valid JSON");
    } else if (!j.is_object()) {
        Fail(st, "", "must be a JSON object");
    } else if (ReadName(j, model.name, st, "")) {
        auto it = j.find("parts");
        if (it == j.end() || !it->is_array() || it->empty()) {
            Fail(st, "", "needs a non-empty \"parts\" list");
        } else {
            for (const Json& p : *it) {
                ModelPart part;
                // Leaving the loop is enough, as the recorded error makes Parse return nullopt
                // below and drop the parts gathered so far.
                if (!ParsePart(p, part, st, "", 1)) break;
                model.parts.push_back(std::move(part));
            }
        }
        // "highlight": the whole model is lit to stand out from the scenery (characters).
        bool highlight = false;
        if (st.error.empty() && ReadBool(j, "highlight", highlight, st, "") && highlight) {
            // A lambda has no name for itself inside its body, so it receives itself as self to
            // recurse. The flag sits in each part's own material, so the walk must visit each
            // node.
            auto mark = [](auto& self, ModelPart& part) -> void {
                part.material.highlight = true;
                for (ModelPart& child : part.parts) self(self, child);
            };
            for (ModelPart& part : model.parts) mark(mark, part);
        }
    }
    if (!st.error.empty()) {
        ZV_ERROR("model", "%s: %s; model not loaded", fileName.c_str(), st.error.c_str());
        return std::nullopt;
    }
    return model;
}

std::optional<ModelData> ModelLoader::LoadFile(const std::string& path) {
    std::string text, why;
    if (!ReadContentFile(path, text, why)) {
        ZV_ERROR("model", "%s: %s; model not loaded", path.c_str(), why.c_str());
        return std::nullopt;
    }
    return Parse(text, path);
}

GameObject* ModelLoader::Build(Engine& engine, const ModelData& model, GameObject* parent) {
    GameObject* root = engine.CreateObject(model.name, parent);
    if (parent) root->layer = parent->layer;
    for (const auto& p : model.parts) BuildPart(engine, p, root);
    return root;
}

// Goes through LoadFile on each call; to place several copies, keep one LoadFile result and pass
// it to Build repeatedly, which only reads it.
GameObject* ModelLoader::Load(Engine& engine, const std::string& path, GameObject* parent) {
    auto model = LoadFile(path);
    return model ? Build(engine, *model, parent) : nullptr;
}

}  // namespace zv
