/*
 * Ties UI units to the screen's pixels and keeps the root listed with the world's UISystem while
 * it is enabled. A manual height of 720 on a 2560 x 1440 canvas gives 0.5 units per pixel and a
 * width of 1280 units.
 */
#include "engine/ui/UIRoot.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {

static Registration<UIRoot> registration("UIRoot");

void UIRoot::Reflect(TypeBuilder<UIRoot>& type) { type.Base<Component>().Field("manualHeight", &UIRoot::manualHeight); }

// Restored data bypasses the setter, so the lower limit is applied again here.
void UIRoot::OnAfterRestore() { manualHeight = std::max(manualHeight, 1); }

void UIRoot::SetManualHeight(int value) { manualHeight = std::max(value, 1); }

float UIRoot::PixelSizeAdjustment() const {
  return static_cast<float>(manualHeight) / static_cast<float>(Canvas2D::Of(GetWorld()).Height());
}

float UIRoot::ActiveWidth() const {
  return static_cast<float>(Canvas2D::Of(GetWorld()).Width()) * PixelSizeAdjustment();
}

void UIRoot::OnEnable() { UISystem::Of(GetWorld()).AddRoot(*this); }

void UIRoot::OnDisable() { UISystem::Of(GetWorld()).RemoveRoot(*this); }

}  // namespace engine
