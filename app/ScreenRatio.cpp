/*
 * Sets a widget's width from its height and the canvas shape, with the ceiling supplied through an
 * event instead of a direct link. The config subscribes in OnCreate and the controller raises the
 * event from OnStart, so a config must exist before the controller starts for its ceiling to
 * count. The event lives in the current world's state.
 */
#include "app/ScreenRatio.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Widget.h"

namespace velmorra {

static engine::Registration<AspectRatioController> controllerRegistration("AspectRatioController");
static engine::Registration<SceneMaxRatioConfig> configRegistration("SceneMaxRatioConfig");

namespace {
/// The event of every controller of a world (a static of the game would be shared by worlds).
struct RatioEvents {
  Event<AspectRatioController&> willSetRatio;
};
}  // namespace

Event<AspectRatioController&>& AspectRatioController::WillSetRatio() {
  engine::World* world = engine::World::Current();
  // Stands in when no world is current, so callers can add, remove or raise without a null check.
  static Event<AspectRatioController&> none;
  return world != nullptr ? world->State<RatioEvents>().willSetRatio : none;
}

void AspectRatioController::Reflect(engine::TypeBuilder<AspectRatioController>& type) { type.Base<engine::Component>(); }

void AspectRatioController::OnCreate() { widget = GetSceneObject().GetComponent<engine::Widget>(); }

void AspectRatioController::OnStart() {
  const engine::Canvas2D& canvas = engine::Canvas2D::Of(GetWorld());
  // A canvas of zero height gives 0 instead of a division by zero, and SetRatio then sets a width
  // of 0.
  realRatio = canvas.Height() > 0 ? static_cast<float>(canvas.Width()) / static_cast<float>(canvas.Height()) : 0.0f;
  SetRatio();
}

void AspectRatioController::SetRatio() {
  engine::Widget* target = widget.Get();
  if (target == nullptr) return;
  // Must precede the choice below, because listeners change maxRatio through the reference they
  // receive.
  WillSetRatio().Raise(*this);
  // With a 16:9 ceiling, a 2400 by 1080 canvas (about 2.22) is held to about 1.78, so a widget
  // 1080 high becomes 1920 wide.
  const float ratio = (realRatio < maxRatio || maxRatio <= 0) ? realRatio : maxRatio;
  target->SetWidth(static_cast<int>(ratio * static_cast<float>(target->Height())));
}

void SceneMaxRatioConfig::Reflect(engine::TypeBuilder<SceneMaxRatioConfig>& type) {
  type.Base<engine::Component>().Field("sceneMaxRatio", &SceneMaxRatioConfig::sceneMaxRatio);
}

void SceneMaxRatioConfig::OnCreate() { AspectRatioController::WillSetRatio().Add(this, &SceneMaxRatioConfig::AspectRatioControllerEnabled); }

void SceneMaxRatioConfig::OnDestroy() { AspectRatioController::WillSetRatio().Remove(this, &SceneMaxRatioConfig::AspectRatioControllerEnabled); }

void SceneMaxRatioConfig::AspectRatioControllerEnabled(AspectRatioController& controller) {
  // A zero or negative component leaves the controller's ceiling as it was.
  if (sceneMaxRatio.x > 0 && sceneMaxRatio.y > 0) controller.SetMaxRatio(sceneMaxRatio.x / sceneMaxRatio.y);
}

}  // namespace velmorra
