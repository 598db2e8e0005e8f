#pragma once
/// A texture widget: draws a named texture (a picture such as a player's photo) stretched over
/// its rectangle and tinted by its colour. No name: nothing is drawn.

#include "engine/ui/Widget.h"

#include <string>

namespace engine {

class TextureWidget : public Widget {
 public:
  const std::string& TextureName() const { return texture; }
  void SetTextureName(std::string value) { texture = std::move(value); }

  static void Reflect(TypeBuilder<TextureWidget>& type);

 protected:
  void Draw(const DrawContext& context) const override;

  std::string texture;
};

}  // namespace engine
