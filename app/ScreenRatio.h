#pragma once
/// Fitting a UI widget's width to the screen's shape: `AspectRatioController` widens its
/// widget to the screen's width-to-height ratio, up to a ceiling that the scene's
/// `SceneMaxRatioConfig` gives (16:9 unless the scene says otherwise).

#include "foundation/Event.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Widget;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {

/// Sets its widget's width to ratio × height when it starts.
class AspectRatioController : public engine::Component {
 public:
  float MaxRatio() const { return maxRatio; }
  void SetMaxRatio(float value) { maxRatio = value; }
  /// The screen's width over its height, taken when the component started.
  float RealRatio() const { return realRatio; }
  /// Asks for the ceiling, then sets the width: the real ratio below the ceiling (or without
  /// one), the ceiling above it; truncated to whole units.
  void SetRatio();

  /// (controller) raised by every controller before it sets its width; shared by all.
  static Event<AspectRatioController&>& WillSetRatio();

  static void Reflect(engine::TypeBuilder<AspectRatioController>& type);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Ref<engine::Widget> widget;
  float realRatio = 0;
  float maxRatio = 0;
};

/// The scene's ceiling for the aspect ratio controllers.
class SceneMaxRatioConfig : public engine::Component {
 public:
  engine::Vector2 SceneMaxRatio() const { return sceneMaxRatio; }
  void SetSceneMaxRatio(engine::Vector2 value) { sceneMaxRatio = value; }
  void AspectRatioControllerEnabled(AspectRatioController& controller);
  static void Reflect(engine::TypeBuilder<SceneMaxRatioConfig>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Vector2 sceneMaxRatio{16, 9};
};

}  // namespace velmorra
