// Which layers collide with which: a symmetric 32 x 32 table of bits, every pair on by default.
// An excluded pair of layers never meets, neither in collisions nor in trigger contacts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vd {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;

// Names of layers, so that content can name a layer instead of numbering it. The game names
// its layers before any engine starts (at static initialisation); a later name for the same
// text replaces the earlier one.
void NameLayer(std::string_view name, int layer);
// The layer of that name, or -1 when none has it.
int LayerNamed(std::string_view name);

class LayerMatrix {
 public:
  LayerMatrix() { _rows.fill(kAllLayers); }

  static bool IsLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

  bool Collide(int a, int b) const {
    return IsLayer(a) && IsLayer(b) && ((_rows[static_cast<size_t>(a)] >> b) & 1u) != 0;
  }
  // Sets both (a, b) and (b, a); layers outside 0..31 are refused with a warning.
  void Set(int a, int b, bool collide);
  // The layers that `layer` collides with, as a mask.
  uint32_t Row(int layer) const { return IsLayer(layer) ? _rows[static_cast<size_t>(layer)] : 0u; }
  void Reset() { _rows.fill(kAllLayers); }

  // Reads {"disabledLayerPairs": [[a, b], ...]} from JSON text, each layer a number or a name
  // (NameLayer); bad entries are skipped with a warning that names `source`. False when the
  // text is not a JSON object.
  bool Load(std::string_view json, std::string_view source);

  bool operator==(const LayerMatrix&) const = default;

 private:
  std::array<uint32_t, kLayerCount> _rows;
};

}  // namespace vd
