/*
 * Hands the object an unclamped blend of the two ends, so a fraction outside 0..1 overshoots: 0 to
 * 1 at 1.1 gives 1.1. With neither widget nor panel, nothing changes.
 */
#include "engine/ui/TweenAlpha.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"

namespace engine {

static Registration<TweenAlpha> registration("TweenAlpha");

void TweenAlpha::Reflect(TypeBuilder<TweenAlpha>& type) {
  type.Base<Tween>().Field("from", &TweenAlpha::from).Field("to", &TweenAlpha::to);
}

void TweenAlpha::Apply(float t) {
  const float alpha = Mathf::LerpUnclamped(from, to, t);
  if (auto* widget = GetSceneObject().GetComponent<Widget>()) {
    widget->SetAlpha(alpha);
  } else if (auto* panel = GetSceneObject().GetComponent<Panel>()) {
    panel->SetAlpha(alpha);
  }
}

}  // namespace engine
