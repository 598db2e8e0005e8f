/*
 * Copies the context's base command, marks it as a texture draw with the stored name and adds it
 * to the canvas; an empty name ends the draw before a command is made.
 */
#include "engine/ui/TextureWidget.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/render/Canvas2D.h"

namespace engine {

static Registration<TextureWidget> registration("TextureWidget");

void TextureWidget::Reflect(TypeBuilder<TextureWidget>& type) {
  type.Base<Widget>().Field("texture", &TextureWidget::texture);
}

void TextureWidget::Draw(const DrawContext& context) const {
  if (texture.empty()) return;
  DrawCommand2D command = context.base;
  command.kind = DrawCommand2D::Kind::Texture;
  command.texture = texture;
  context.canvas.Add(std::move(command));
}

}  // namespace engine
