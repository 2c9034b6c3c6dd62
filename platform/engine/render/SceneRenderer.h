#pragma once
// Draws the 3D scene for every camera: sky gradient, flat-shaded instanced primitives, blob shadows and
// billboards, with one directional light, distance fog and the world bend. Meshes are built once per
// shape; objects are grouped by (shape, material) so draw calls grow with distinct pairs, not objects.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/gfx/Material.h"
#include "engine/gfx/MeshShape.h"
#include "engine/render/GlProgram.h"

namespace zv {

class Engine;
class GameObject;
struct Camera;
struct BlobShadow;
class RenderSettings;

/// Counters of the last frame.
struct RenderStats {
    int drawCalls = 0;      ///< GL draw calls issued (3D and UI)
    int meshesDrawn = 0;    ///< mesh instances drawn
    int meshesCulled = 0;   ///< mesh instances skipped as outside the view
    int batches = 0;        ///< (shape, material) groups drawn
    int cameras = 0;        ///< cameras rendered
};

/// Maps the 480x800 UI canvas onto the window (used for cameras placed in UI rectangles).
struct CanvasMapping {
    float scale = 1.0f;       ///< window pixels per canvas unit
    glm::vec2 offset{0.0f};   ///< window pixels of the canvas's top-left corner (from the top-left)
};

/// The GL side of the 3D scene. Needs a current GLES 3.0 context.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    /// Compiles shaders and uploads the shape meshes; false (logged) on failure.
    bool Init();
    /// Draws every active camera of the engine in depth order into a width x height target.
    void Render(Engine& engine, int width, int height, const CanvasMapping& canvas, RenderStats& stats);
    /// Draws only the cameras whose depth lies in [minDepth, maxDepth].
    void RenderDepthRange(Engine& engine, int width, int height, const CanvasMapping& canvas, float minDepth,
                          float maxDepth, RenderStats& stats);

private:
    struct Item {
        glm::mat4 world;
        MeshShape shape;
        const Material* material;
        uint64_t materialHash;
        int layer;
        glm::vec3 center;
        float radius;
    };
    struct Shadow {
        glm::vec3 position;
        const BlobShadow* blob;
        int layer;
    };
    struct Instance {
        glm::mat4 world;
        glm::vec4 color;
        glm::vec4 emissive;  // w = 1 when unlit
    };
    struct Batch {
        MeshShape shape;
        const Material* material;
        bool transparent;
        float sortDepth;
        std::vector<Instance> instances;
    };
    struct ShapeMesh {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
    };

    void Collect(Engine& engine);
    void CollectTree(const GameObject& o);
    void DrawCamera(Engine& engine, const Camera& cam, int vx, int vy, int vw, int vh, RenderStats& stats);
    void DrawSky(const RenderSettings& rs, RenderStats& stats);
    void SetCommon(GlProgram& p, const Camera& cam, const glm::mat4& view, const glm::mat4& proj,
                   const RenderSettings& rs, bool bend);
    void DrawBatch(Batch& b, RenderStats& stats);
    void EnsureInstanceCapacity(size_t bytes);
    void BindInstanceAttribs(size_t byteOffset);

    std::vector<Item> items_;
    std::vector<Shadow> shadows_;
    std::vector<const Camera*> cameras_;
    bool lightFound_ = false;
    glm::vec3 lightDir_{0.0f, -1.0f, 0.0f};
    glm::vec3 lightColor_{1.0f};
    glm::vec3 ambient_{0.4f};
    std::unordered_map<uint64_t, size_t> batchIndex_;
    std::vector<Batch> batches_;
    size_t batchesUsed_ = 0;
    std::vector<Batch*> order_;
    std::vector<float> scratch_;
    ShapeMesh meshes_[static_cast<int>(MeshShape::Count)];
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0, spriteVbo_ = 0;
    size_t spriteCapacity_ = 0;
    GlProgram meshProgram_, skyProgram_, blobProgram_, spriteProgram_;
    GLuint emptyVao_ = 0;
    bool ok_ = false;
};

}  // namespace zv
