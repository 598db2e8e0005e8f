#pragma once
/// A burst of particles: on Play, `burstCount` particles leave the object's position in random
/// directions and fade out over `lifetime` seconds of scaled time (so a paused game holds its
/// sparks). An effect object (a hit, a level-up flash) sets `destroyWhenFinished` and removes
/// itself once its last particle is gone.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

namespace engine {

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 offset;  // from the object's position, in world directions
    Vector3 velocity;
    float age = 0.0f;
  };

  /// Emits one burst now (another burst adds to what is still flying).
  void Play();
  /// Removes every particle at once.
  void Stop();
  /// True while particles are alive.
  bool IsPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  float Lifetime() const { return lifetime; }
  float Size() const { return size; }
  /// The colour of a particle of that age: the start colour fading to transparent.
  Color ColorAt(float age) const;

  static void Reflect(TypeBuilder<ParticleSystem>& type);
  /// Puts counts and times read from data back in range, with a log line.
  void OnAfterRestore();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  int burstCount = 12;
  float lifetime = 0.6f;
  float speed = 2.0f;
  float size = 0.15f;
  Color color = Color::White();
  bool playOnEnable = true;
  bool destroyWhenFinished = false;

  std::vector<Particle> particles_;
  std::uint64_t bursts_ = 0;  // seeds each burst's directions: the game's random stream stays untouched
  bool played_ = false;
  int registryIndex_ = -1;
};

}  // namespace engine
