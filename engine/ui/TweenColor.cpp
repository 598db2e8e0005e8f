/*
 * Blends the two colours and hands the result to the object's widget, looked up again each time;
 * without a widget the call changes nothing.
 */
#include "engine/ui/TweenColor.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widget.h"

namespace engine {

static Registration<TweenColor> registration("TweenColor");

void TweenColor::Reflect(TypeBuilder<TweenColor>& type) {
  type.Base<Tween>().Field("from", &TweenColor::from).Field("to", &TweenColor::to);
}

void TweenColor::Apply(float t) {
  if (auto* widget = GetSceneObject().GetComponent<Widget>()) widget->SetColor(Color::Lerp(from, to, t));
}

}  // namespace engine
