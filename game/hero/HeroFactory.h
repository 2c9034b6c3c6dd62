#pragma once
// Builds hero templates from content: the character model from content/models/hero_<code>.json with its
// clip player (clips from content/clips/), physics body, body collider, ray point, blob shadow and the
// hero controller with the tuning and identity of the file.
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace zv {
class Engine;
class GameObject;
class ClipLibrary;
}  // namespace zv

/// Hero construction.
struct HeroFactory {
    /// Gravity of the hero's world (the hero is the world's one dynamic body), units per second squared.
    static constexpr glm::vec3 kGravity{0.0f, -60.0f, 0.0f};
    /// Names the hero's layers and sets the world's gravity.
    static void SetupWorld(zv::Engine& engine);
    /// Loads every clip of contentDir/clips (logs and skips bad files).
    static std::shared_ptr<zv::ClipLibrary> LoadClips(const std::string& contentDir);
    /// Builds an active hero of character code under parent; nullptr (logged) when the file is bad.
    static zv::GameObject* Build(zv::Engine& engine, const std::string& contentDir, const std::string& code,
                                 const zv::ClipLibrary& clips, zv::GameObject* parent = nullptr);
    /// Builds the inactive templates of every character we ship (Modules.listHeroUse order).
    static int BuildTemplates(zv::Engine& engine, const std::string& contentDir,
                              const zv::ClipLibrary& clips);
};
