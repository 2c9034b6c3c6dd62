#pragma once
// The primitive shapes every model is made of, and their geometry (positions and flat normals).
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace zv {

/// Primitive shapes. Each fits the unit cube centred on the origin (a quad lies in the XY plane).
enum class MeshShape { Box, Cylinder, Sphere, Capsule, Wedge, Quad, Count };

/// Shape from its lower-case name ("box", "cylinder", ...); false if unknown.
bool ParseMeshShape(std::string_view name, MeshShape& out);
/// Lower-case name of a shape.
const char* MeshShapeName(MeshShape shape);

/// One vertex of a flat-shaded mesh.
struct MeshVertex {
    glm::vec3 position;  ///< object space
    glm::vec3 normal;    ///< face normal (flat shading)
};

/// Triangle list of a shape, three vertices per face, faces facing outwards (counter-clockwise seen
/// from outside, in a right-handed view). A detail above 0 gives round shapes fewer segments (for
/// objects drawn small); flat shapes are the same at every detail.
std::vector<MeshVertex> BuildShapeMesh(MeshShape shape, int detail = 0);

/// Radius of the sphere around the origin that holds the unit shape.
float ShapeBoundingRadius(MeshShape shape);

}  // namespace zv
