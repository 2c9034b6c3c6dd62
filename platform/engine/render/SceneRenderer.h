#pragma once
// Draws the 3D scene for every camera: sky, flat-shaded instanced primitives, blob shadows and billboards,
// with one directional light, distance fog and the world bend. Meshes are built once per shape and detail
// (round shapes drawn small take a coarser mesh); opaque objects are grouped by (shape, detail, surface
// pattern) with the colour per instance, so draw calls grow with shapes and patterns, not objects or
// colours (transparent ones by material too, to be sorted). Each pattern has its own fragment program,
// and a part whose pattern would not show (far, or in thick fog) is drawn plain. Lighting is per face, worked
// out per vertex, and the queue is flushed every few thousand triangles so a software rasteriser draws while
// the rest of the frame is still being set up. Once warm a frame allocates nothing: every list keeps its
// storage.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/gfx/Billboards.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshShape.h"
#include "engine/render/GlProgram.h"

namespace zv {

class Engine;
class GameObject;
struct Camera;
struct BlobShadow;
class ParticleSystem;
class RenderSettings;

/// Counters of the last frame.
struct RenderStats {
    int drawCalls = 0;       ///< GL draw calls issued (3D and UI)
    int meshesDrawn = 0;     ///< mesh instances drawn
    long meshTriangles = 0;  ///< triangles of the mesh instances drawn
    int meshesCulled = 0;    ///< mesh instances skipped as outside the view
    int batches = 0;         ///< (shape, material) groups drawn
    int cameras = 0;         ///< cameras rendered
};

/// Where the game is drawn in the target, and how the UI canvas maps onto it (for cameras placed in
/// UI rectangles).
struct ViewArea {
    int x = 0, y = 0;               ///< lower-left corner in the target, pixels
    int width = 540, height = 960;  ///< size, pixels
    float canvasScale = 1.125f;     ///< pixels per canvas unit
};

/// Which cameras a pass draws.
enum class CameraPass {
    World,  ///< cameras that fill (part of) the game area, drawn before the UI
    InUi,   ///< cameras placed in a UI rectangle (canvasRect), drawn over the UI
    All,    ///< both, in depth order
};

/// The GL side of the 3D scene. Needs a current GLES 3.0 context.
class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    /// Compiles shaders and uploads the shape meshes; false (logged) on failure.
    bool Init();
    /// Draws the active cameras of a pass, in depth order, into the area. When targetCleared is set the
    /// first camera may rely on the target's colour and depth having just been cleared.
    void Render(Engine& engine, const ViewArea& area, CameraPass pass, RenderStats& stats,
                bool targetCleared = false);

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
        glm::vec4 emissive;  // w = 1 when unlit, plus 16 when highlighted
    };
    struct Batch {
        MeshShape shape;
        int detail;   // 0 full, 1 coarse
        int pattern;  // surface pattern drawn, 0 = plain
        const Material* material;
        bool transparent;
        float sortDepth;
        uint64_t key;        // material, shape and detail (transparent batches are found by it)
        int order;           // when it was first seen this frame
        uint64_t stamp = 0;  // the camera draw it was last used in
        std::vector<Instance> instances;
    };
    struct ShapeMesh {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
    };

    void UploadShape(MeshShape shape, int detail);
    void Collect(Engine& engine);
    void CollectTree(const GameObject& o);
    void DrawCamera(Engine& engine, const Camera& cam, int vx, int vy, int vw, int vh, bool fresh,
                    RenderStats& stats);
    void DrawSky(const RenderSettings& rs, const glm::mat4& view, const glm::mat4& proj, float time,
                 RenderStats& stats);
    void SetCommon(GlProgram& p, const Camera& cam, const glm::mat4& view, const glm::mat4& proj,
                   const RenderSettings& rs, bool bend);
    void DrawBatch(Batch& b, RenderStats& stats);
    void MakeRoom(Engine& engine);
    void CountMeshes(const GameObject& o, size_t& all, size_t& blobs);
    void BindInstanceAttribs(size_t byteOffset);

    // Room made from the scene's count of meshes (inactive ones too: what a run can show), made again
    // when the scene's roots change or more are drawn than were counted.
    size_t meshesByShape_[static_cast<int>(MeshShape::Count)] = {};  // all of a shape
    size_t meshesCounted_ = 0;
    size_t rootsCounted_ = 0;
    std::vector<Item> items_;
    std::vector<Shadow> shadows_;
    std::vector<const Camera*> cameras_;
    bool lightFound_ = false;
    glm::vec3 lightDir_{0.0f, -1.0f, 0.0f};
    glm::vec3 lightColor_{1.0f};
    glm::vec3 ambient_{0.4f};
    static constexpr int kPatterns = 6;  // plain and the five surface patterns
    size_t meshesByPattern_[static_cast<int>(MeshShape::Count)][kPatterns] = {};  // of a shape, by pattern
    // Batch of each opaque (shape, detail, pattern) once it has been drawn, or -1.
    int opaqueBatch_[static_cast<int>(MeshShape::Count) * 2 * kPatterns];
    std::vector<Batch> batches_;
    std::vector<size_t> used_;         // batches drawn this frame, in the order first seen
    std::vector<size_t> transparent_;  // batches that serve transparent groups
    size_t transparentUsed_ = 0;       // of them, used this frame
    uint64_t frameStamp_ = 0;          // counts camera draws (a batch's stamp says it is in use)
    std::vector<Batch*> order_;
    std::vector<float> scratch_;
    std::vector<Instance> staging_;
    std::vector<Billboard> sprites_;  // this frame's particles and billboards
    std::vector<ParticleSystem*> particleSystems_;
    static constexpr int kDetails = 2;  // full, and coarse for objects drawn small
    static constexpr float kCoarseBelowPixels =
        16.0f;  // bounding radius on screen below which coarse is used
    static constexpr long kFlushEveryTriangles = 4000;  // triangles queued between flushes
    ShapeMesh meshes_[static_cast<int>(MeshShape::Count)][kDetails];
    GLuint instanceVbo_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0, spriteVbo_ = 0;
    GlProgram meshPrograms_[kPatterns];  // by surface pattern
    GlProgram skyProgram_, domeProgram_, blobProgram_, spriteProgram_;
    GLuint emptyVao_ = 0;
    bool ok_ = false;
};

}  // namespace zv
