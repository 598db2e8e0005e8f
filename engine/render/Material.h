#pragma once
/// How a surface looks: a colour, flat-shaded by the battlefield's light. A material is a
/// value: every renderer holds its own copy (its material instance), so colouring one block
/// never colours another. In data: {"name": "Stone", "color": "#8a8a8aff"}.

#include "engine/core/FieldCodecs.h"
#include "engine/math/Color.h"

#include <string>

namespace engine {

struct Material {
  /// For logs and tests; two materials with the same name look alike by convention only.
  std::string name;
  Color color = Color::White();

  static void Reflect(StructBuilder<Material>& type);
  friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace engine
