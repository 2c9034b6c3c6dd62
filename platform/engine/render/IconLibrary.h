#pragma once
// Icons made from data: vector shapes in content/icons/*.json (format in content/icons/README.md),
// drawn by the UI renderer at any size.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace zv {

/// Kinds of icon shape.
enum class IconShapeKind { Circle, Ring, Rect, Poly, Line, Star };

/// One shape of an icon, in the icon's 100 x 100 box (y down).
struct IconShape {
    IconShapeKind kind = IconShapeKind::Circle;
    glm::vec4 color{1.0f};        ///< fill (or stroke) colour
    glm::vec2 center{50.0f};      ///< circle, ring, star
    float radius = 0.0f;          ///< circle, ring, star (outer); corner radius of a rect
    float inner = 0.0f;           ///< star inner radius
    int points = 5;               ///< star points
    float rotation = 0.0f;        ///< star turn, degrees
    float width = 0.0f;           ///< ring and line stroke width
    glm::vec4 rect{0.0f};         ///< rect: x, y, width, height
    std::vector<glm::vec2> path;  ///< poly (convex or star-shaped around its centre) and line points
    bool closed = false;          ///< line: joins the last point to the first
};

/// A named icon.
struct Icon {
    std::string name;               ///< file name without .json
    std::vector<IconShape> shapes;  ///< drawn in order
};

/// Every icon of a folder.
class IconLibrary {
  public:
    /// Loads every *.json icon in a folder; bad files are logged (file and shape) and skipped. Returns
    /// the number loaded.
    int LoadDirectory(const std::string& folder);
    /// Parses one icon; nothing (logged) when bad.
    static std::optional<Icon> Parse(std::string_view text, const std::string& name,
                                     const std::string& fileName);
    /// Adds or replaces an icon.
    void Add(Icon icon);
    /// The icon of that name, or nullptr.
    const Icon* Find(const std::string& name) const;
    /// Names of all icons, sorted.
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, Icon, std::less<>> icons_;
};

}  // namespace zv
