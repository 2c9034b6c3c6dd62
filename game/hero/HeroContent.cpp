/*
 * Turns the JSON text of character and attachment models into engine data. The loading functions
 * build a path and read the whole file, then hand the text to the parsing functions, which let
 * zv::ModelLoader read the parts and parse the same text a second time for the game's own block. A
 * failure at either stage gives an empty optional, so a caller gets a complete result or none, and
 * the template builder turns that into nullptr.
 */
#include "hero/HeroContent.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace {
using Json = nlohmann::json;

// Leaves out untouched when the file can't be opened. An empty file still returns true with an
// empty string, so judging the content is left to the parser.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// A missing key counts as success and keeps the value already in out, which makes the field
// optional. Components are written as they pass, so [1, 2, "x"] changes x and y before returning
// false; the caller must drop the target on failure.
bool Vec3(const Json& j, const char* key, glm::vec3& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return false;
        const float v = (*it)[i].get<float>();
        // A number such as 1e39 fits the parser's double but not a float, and would otherwise
        // reach the transform as infinity.
        if (!std::isfinite(v)) return false;
        out[i] = v;
    }
    return true;
}

// Missing, non-string and empty values all return false and leave out as it was, so the same
// helper serves required fields (result checked) and optional ones (result ignored).
bool Text(const Json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) return false;
    out = it->get<std::string>();
    return true;
}
}  // namespace

const std::vector<std::string>& HeroContent::HeroCodes() {
    static const std::vector<std::string> codes{"001", "002", "003", "004", "005", "006", "007"};
    return codes;
}

std::optional<HeroModelFile> HeroContent::ParseHero(const std::string& text, const std::string& fileName) {
    auto model = zv::ModelLoader::Parse(text, fileName);
    if (!model) return std::nullopt;
    // With exceptions turned off, bad text gives a discarded value instead of a throw; find on it
    // returns end(), so the check below handles that case too.
    const Json j = Json::parse(text, nullptr, false);
    HeroModelFile out;
    out.model = std::move(*model);
    auto it = j.find("hero");
    if (it == j.end() || !it->is_object() || !Text(*it, "idHero", out.info.idHero) ||
        !Text(*it, "codeBody", out.info.codeBody)) {
        ZV_ERROR("hero", "%s: needs a \"hero\" block with idHero and codeBody; character not loaded",
                 fileName.c_str());
        return std::nullopt;
    }
    Text(*it, "displayName", out.info.displayName);
    // A height of 0.5 or less, or one that is not a number, keeps the 2.5 default from HeroInfo.
    if (auto h = it->find("height"); h != it->end() && h->is_number() && h->get<float>() > 0.5f)
        out.info.height = h->get<float>();
    return out;
}

std::optional<AttachModelFile> HeroContent::ParseAttach(const std::string& text,
                                                        const std::string& fileName) {
    auto model = zv::ModelLoader::Parse(text, fileName);
    if (!model) return std::nullopt;
    const Json j = Json::parse(text, nullptr, false);
    AttachModelFile out;
    out.model = std::move(*model);
    auto it = j.find("attach");
    if (it == j.end() || !it->is_array()) {
        ZV_ERROR("hero", "%s: needs an \"attach\" list; attachment not loaded", fileName.c_str());
        return std::nullopt;
    }
    // One malformed line rejects the whole attachment, while an empty list passes and gives an
    // empty table. The logged line index counts from 0.
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& line = (*it)[i];
        SetupItemBody row;
        if (!line.is_object() || !Text(line, "codeBody", row.codeBody) ||
            !Text(line, "nameBoneAdd", row.nameBoneAdd) || !Vec3(line, "localPoint", row.localPoint) ||
            !Vec3(line, "localAngle", row.localAngle) || !Vec3(line, "localScale", row.localScale)) {
            ZV_ERROR("hero",
                     "%s: attach line %zu is malformed (codeBody, nameBoneAdd, localPoint, localAngle, "
                     "localScale); attachment not loaded",
                     fileName.c_str(), i);
            return std::nullopt;
        }
        out.table.push_back(std::move(row));
    }
    return out;
}

std::optional<HeroModelFile> HeroContent::LoadHero(const std::string& contentDir, const std::string& code) {
    const std::string path = contentDir + "/models/hero_" + code + ".json";
    std::string text;
    if (!ReadFile(path, text)) {
        ZV_ERROR("hero", "%s: cannot be read; character not loaded", path.c_str());
        return std::nullopt;
    }
    return ParseHero(text, path);
}

std::optional<AttachModelFile> HeroContent::LoadAttach(const std::string& contentDir,
                                                       const std::string& name) {
    const std::string path = contentDir + "/models/attach_" + name + ".json";
    std::string text;
    if (!ReadFile(path, text)) {
        ZV_ERROR("hero", "%s: cannot be read; attachment not loaded", path.c_str());
        return std::nullopt;
    }
    return ParseAttach(text, path);
}

zv::GameObject* HeroContent::BuildAttachTemplate(zv::Engine& engine, const std::string& contentDir,
                                                 const std::string& name) {
    // A bad file returns before anything is built, so no half-made object is left in the engine.
    auto file = LoadAttach(contentDir, name);
    if (!file) return nullptr;
    zv::GameObject* root = zv::ModelLoader::Build(engine, file->model);
    root->AddComponent<ItemAddHero>()->setupItem = file->table;
    root->MakeTemplate();
    return root;
}
