/*
 * Reads two JSON files into lists of items and letters and turns them into template objects to be
 * copied. Build drives the rest: it empties the output lists, loads the items, then the letters,
 * and gives each entry a model or a bare object. A letter has no model file of its own, so
 * LetterModel writes one as JSON text from the dot rows and the model loader parses it. An item's
 * position in its file is its index, shared by the templates and the static Icons list.
 */
#include "missions/MissionCatalogue.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/gfx/ModelLoader.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"

namespace {

std::optional<nlohmann::json> ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        ZV_WARN("MissionCatalogue", "cannot read %s", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text comes back as a discarded value, so it ends as nullopt
    // just like a missing file.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        ZV_WARN("MissionCatalogue", "%s is not a JSON object", path.c_str());
        return std::nullopt;
    }
    return doc;
}

// The model text of a letter: one box per dot, centred, facing the hero.
std::string LetterModel(const MissionCatalogue::Letter& l, const std::string& color, const std::string& glow,
                        float block) {
    nlohmann::json parts = nlohmann::json::array();
    for (size_t r = 0; r < l.rows.size(); ++r)
        for (size_t c = 0; c < l.rows[r].size(); ++c) {
            if (l.rows[r][c] != '#') continue;
            // Column 2 and row 3 are the middle of the 5 by 7 grid and land on the origin. With
            // block 0.26 the top left dot (r 0, c 0) sits at x -0.52, y 0.78. Rows count downwards
            // while y grows upwards, so r is subtracted.
            const float x = (static_cast<float>(c) - 2.0f) * block;
            const float y = (3.0f - static_cast<float>(r)) * block;
            parts.push_back({{"name", "Dot" + std::to_string(r) + "_" + std::to_string(c)},
                             {"shape", "box"},
                             {"position", {x, y, 0.0f}},
                             {"scale", {block * 0.96f, block * 0.96f, block * 0.9f}},
                             {"color", color},
                             {"emissive", glow}});
        }
    // The wrapping part lifts the grid by 1: with block 0.26 the row centres run from 0.22 to 1.78
    // instead of going below zero.
    nlohmann::json doc = {
        {"name", std::string(1, l.value)},
        {"parts", {{{"name", "Letter"}, {"position", {0.0f, 1.0f, 0.0f}}, {"parts", parts}}}}};
    return doc.dump();
}

}  // namespace

std::vector<std::string>& MissionCatalogue::Icons() {
    static std::vector<std::string> icons;
    return icons;
}

std::vector<MissionCatalogue::Item> MissionCatalogue::LoadItems(const std::string& dir) {
    const std::string path = dir + "/missions/items.json";
    auto doc = ReadJson(path);
    std::vector<Item> out;
    if (!doc || !doc->contains("items") || !(*doc)["items"].is_array()) return out;
    for (const auto& it : (*doc)["items"]) {
        // A missing key reads as null here and fails the string test like a wrong type does.
        if (!it.is_object() || !it.value("icon", nlohmann::json()).is_string() ||
            !it.value("model", nlohmann::json()).is_string()) {
            ZV_WARN("MissionCatalogue", "%s: item %zu needs an icon and a model", path.c_str(), out.size());
            // One bad entry empties the whole list, because skipping it would shift the index of
            // the items after it and missions would name the wrong ones.
            return {};
        }
        out.push_back(
            {it.value("name", std::string()), it["icon"].get<std::string>(), it["model"].get<std::string>()});
    }
    return out;
}

std::vector<MissionCatalogue::Letter> MissionCatalogue::LoadLetters(const std::string& dir) {
    const std::string path = dir + "/missions/letters.json";
    auto doc = ReadJson(path);
    std::vector<Letter> out;
    if (!doc || !doc->contains("letters") || !(*doc)["letters"].is_object()) return out;
    for (const auto& [key, rows] : (*doc)["letters"].items()) {
        bool ok = key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z' && rows.is_array() && rows.size() == 7;
        Letter l;
        l.value = key.empty() ? '?' : key[0];
        if (ok)
            for (const auto& r : rows) {
                // Once ok is false no later row is added, and the letter is refused below.
                if (!r.is_string() || r.get<std::string>().size() != 5) ok = false;
                if (ok) l.rows.push_back(r.get<std::string>());
            }
        if (!ok) {
            ZV_WARN("MissionCatalogue", "%s: letter '%s' is not 7 rows of 5 dots", path.c_str(), key.c_str());
            return {};
        }
        out.push_back(std::move(l));
    }
    return out;
}

void MissionCatalogue::Build(zv::Engine& e, zv::GameObject* parent, const std::string& dir, bool models,
                             std::vector<zv::Ref<zv::GameObject>>& missions,
                             std::vector<zv::Ref<zv::GameObject>>& letters) {
    missions.clear(), letters.clear(), Icons().clear();
    for (const Item& item : LoadItems(dir)) {
        zv::GameObject* t = nullptr;
        if (models) t = zv::ModelLoader::Load(e, dir + "/models/" + item.model + ".json", parent);
        // Reached with models off and also when loading gave nothing, so an item without a model
        // still holds its index.
        if (!t) t = e.CreateObject("Mission" + std::to_string(missions.size()), parent);
        t->MakeTemplate();  // never drawn itself: only its copies on the track
        missions.push_back(t);
        Icons().push_back(item.icon);
    }
    std::string color = "#ffd23f", glow = "#4a3400";
    float block = 0.26f;
    // The look is shared by all letters; a key absent from the file keeps the default above.
    if (auto doc = ReadJson(dir + "/missions/letters.json")) {
        color = doc->value("color", color), glow = doc->value("emissive", glow);
        block = doc->value("block", block);
    }
    for (const Letter& l : LoadLetters(dir)) {
        zv::GameObject* t = nullptr;
        if (models)
            if (auto data = zv::ModelLoader::Parse(LetterModel(l, color, glow, block), "letter")) {
                t = zv::ModelLoader::Build(e, *data, parent);
            }
        if (!t) t = e.CreateObject(std::string(1, l.value), parent);
        // CheckFields recognises a letter by a one-character name, so it is set on model and bare
        // object alike.
        t->name = std::string(1, l.value);
        t->MakeTemplate();
        letters.push_back(t);
    }
}
