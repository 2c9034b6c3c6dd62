#pragma once
// The mission item catalogue (icon and track model by index) and the challenge letter catalogue (A-Z
// track models built from dot patterns), read from content/missions/. A broken file logs and leaves
// that catalogue empty: missions or challenges are then refused as unknown, nothing crashes.
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace zv {
class Engine;
class GameObject;
}  // namespace zv

/// The two catalogues of the daily goals.
struct MissionCatalogue {
    /// One mission item.
    struct Item {
        std::string name;   ///< what it is, for logs
        std::string icon;   ///< sprite id
        std::string model;  ///< track model file (content/models)
    };
    /// One letter: 7 rows of 5 dots.
    struct Letter {
        char value = 'A';               ///< the letter
        std::vector<std::string> rows;  ///< '#' = a block
    };
    /// Reads content/missions/items.json; empty on a broken file (logged).
    static std::vector<Item> LoadItems(const std::string& contentDir);
    /// Reads content/missions/letters.json; empty on a broken file (logged).
    static std::vector<Letter> LoadLetters(const std::string& contentDir);
    /// Mission item icons by index, as loaded by Build.
    static std::vector<std::string>& Icons();
    /// Builds the templates under parent (an inactive holder) into missions and letters; with models
    /// off the templates are empty objects that still carry the letters' names.
    static void Build(zv::Engine& e, zv::GameObject* parent, const std::string& contentDir, bool models,
                      std::vector<zv::Ref<zv::GameObject>>& missions,
                      std::vector<zv::Ref<zv::GameObject>>& letters);
};
