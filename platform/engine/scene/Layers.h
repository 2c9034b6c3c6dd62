#pragma once
// Named layers (0..31) and masks of them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zv {

/// The 32 layer names of an engine. Layer 0 is "Default".
class Layers {
  public:
    Layers();
    /// Names layer index (0..31).
    void Define(int index, std::string name);
    /// Index of a named layer, or -1.
    int NameToLayer(std::string_view name) const;
    /// Name of a layer ("" if unnamed or out of range).
    const std::string& LayerToName(int index) const;
    /// Mask with the bits of the named layers (unknown names add nothing).
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

  private:
    std::array<std::string, 32> names_;
};

/// Mask with every layer.
constexpr uint32_t kAllLayers = 0xffffffffu;
/// True if layer is in mask.
inline bool LayerInMask(int layer, uint32_t mask) {
    return layer >= 0 && layer < 32 && (mask >> layer) & 1u;
}

}  // namespace zv
