#pragma once
// Loads the characters and their attachable models from content/models/: a hero file is a model with a
// "hero" block (idHero, codeBody, displayName); an attachment file is a model with an "attach" table
// (one line per body code). Bad files log the file and the entry and load nothing.
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/ModelLoader.h"
#include "hero/ItemAddHero.h"

namespace zv {
class Engine;
class GameObject;
}  // namespace zv

/// Identity of one character.
struct HeroInfo {
    std::string idHero;       ///< character code, "001" ...
    std::string codeBody;     ///< body code used by attachment tables
    std::string displayName;  ///< name shown on the characters page
    float height = 2.5f;      ///< standing height, world units
};

/// A parsed character file.
struct HeroModelFile {
    HeroInfo info;        ///< identity
    zv::ModelData model;  ///< parts
};

/// A parsed attachment file.
struct AttachModelFile {
    std::vector<SetupItemBody> table;  ///< where it sits on each body
    zv::ModelData model;               ///< parts
};

/// Content loading for the hero.
struct HeroContent {
    /// The character codes we ship, in order.
    static const std::vector<std::string>& HeroCodes();
    /// Parses a character file's text.
    static std::optional<HeroModelFile> ParseHero(const std::string& text, const std::string& fileName);
    /// Parses an attachment file's text.
    static std::optional<AttachModelFile> ParseAttach(const std::string& text, const std::string& fileName);
    /// Reads content/models/hero_<code>.json under contentDir.
    static std::optional<HeroModelFile> LoadHero(const std::string& contentDir, const std::string& code);
    /// Reads content/models/attach_<name>.json under contentDir.
    static std::optional<AttachModelFile> LoadAttach(const std::string& contentDir, const std::string& name);
    /// Builds an attachable template (inactive, with its ItemAddHero table); nullptr when the file is bad.
    static zv::GameObject* BuildAttachTemplate(zv::Engine& engine, const std::string& contentDir,
                                               const std::string& name);
};
