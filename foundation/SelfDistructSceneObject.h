#pragma once
/// `SelfDistructSceneObject`: destroys its scene object once its timer has run out.

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace velmorra {

/// Counts scaled frame time from its start; in the first frame in which the elapsed time
/// reaches `TimerSeconds` it destroys its object (at the end of that frame).
class SelfDistructSceneObject : public engine::Component {
 public:
  /// Seconds of scaled time the object lives after this component starts.
  float TimerSeconds() const { return timerSeconds; }

  /// Serialized fields.
  static void Reflect(engine::TypeBuilder<SelfDistructSceneObject>& type);

 protected:
  void OnStart() override;
  void OnUpdate() override;

  float timerSeconds = 0.0f;

 private:
  float timeElapsed = 0.0f;
};

}  // namespace velmorra
