#pragma once
// Models as data: JSON trees of primitive parts with named attachment points ("bones"), built into
// GameObject trees with MeshRenderers. The format is described in content/models/README.md.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/Material.h"
#include "engine/gfx/MeshShape.h"

namespace zv {

class Engine;
class GameObject;

/// A named attachment point of a part.
struct ModelBone {
    std::string name;          ///< unique in the model
    glm::vec3 position{0.0f};  ///< local to the part
    glm::vec3 rotation{0.0f};  ///< local Euler angles, degrees
};

/// One part: a node with an optional primitive shape, child parts and bones.
struct ModelPart {
    std::string name;                  ///< object name (clips address parts by it)
    bool hasShape = false;             ///< false: an empty node (pivot)
    MeshShape shape = MeshShape::Box;  ///< drawn shape when hasShape
    glm::vec3 position{0.0f};          ///< local position
    glm::vec3 rotation{0.0f};          ///< local Euler angles, degrees
    glm::vec3 scale{1.0f};             ///< local scale (children inherit it)
    Material material;                 ///< look of the shape
    std::vector<ModelPart> parts;      ///< child parts
    std::vector<ModelBone> bones;      ///< attachment points
};

/// A parsed, validated model.
struct ModelData {
    std::string name;              ///< root object name
    std::vector<ModelPart> parts;  ///< top-level parts
    /// Number of parts with a shape (drawn meshes).
    int MeshCount() const;
};

/// Reads and builds models. A bad file logs the file and the part at fault and yields nothing.
struct ModelLoader {
    /// Parses model text; fileName is used in messages only.
    static std::optional<ModelData> Parse(std::string_view text, const std::string& fileName);
    /// Reads and parses a file.
    static std::optional<ModelData> LoadFile(const std::string& path);
    /// Builds the model's object tree under parent (nullptr = scene root); returns its root.
    static GameObject* Build(Engine& engine, const ModelData& model, GameObject* parent = nullptr);
    /// LoadFile then Build; nullptr when the file is bad.
    static GameObject* Load(Engine& engine, const std::string& path, GameObject* parent = nullptr);
    /// Parses a colour: "#rgb", "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
    static bool ParseColor(std::string_view text, glm::vec4& out);
};

}  // namespace zv
