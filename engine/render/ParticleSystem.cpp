/*
 * Keeps a burst of particles as offsets and velocities relative to the object, ages them each
 * update and drops the expired ones. Play appends to the particle list, OnUpdate moves and trims
 * it, and ColorAt turns an age into a fade. While enabled, the component is listed in the world's
 * RenderRegistry. The played_ flag links Play to OnUpdate, so self-destruction can follow only a
 * burst that was started.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

static Registration<ParticleSystem> particleSystemRegistration("ParticleSystem");

namespace {
constexpr int kMaxBurst = 1000;
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& type) {
  type.Field("burstCount", &ParticleSystem::burstCount)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("speed", &ParticleSystem::speed)
      .Field("size", &ParticleSystem::size)
      .Field("color", &ParticleSystem::color)
      .Field("playOnEnable", &ParticleSystem::playOnEnable)
      .Field("destroyWhenFinished", &ParticleSystem::destroyWhenFinished)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::OnAfterRestore() {
  if (burstCount < 0 || burstCount > kMaxBurst) {
    Log::Warning("particle system: a burst of {} particles is outside 0 to {}; using {}", burstCount, kMaxBurst,
                 std::clamp(burstCount, 0, kMaxBurst));
    burstCount = std::clamp(burstCount, 0, kMaxBurst);
  }
  // The finite test is needed because NaN compares false with everything and would slip past the
  // range check. Zero is accepted.
  if (!std::isfinite(lifetime) || lifetime < 0.0f) {
    Log::Warning("particle system: lifetime {} is not a time; using 0.6 s", lifetime);
    lifetime = 0.6f;
  }
  if (!std::isfinite(speed)) speed = 0.0f;
  if (!std::isfinite(size) || size < 0.0f) size = 0.0f;
}

void ParticleSystem::Play() {
  // Each burst has its own seed from the object's name and the burst number, so replays of a
  // battle show the same sparks whatever else drew random numbers.
  Random random(std::hash<std::string>{}(GetSceneObject().Name()) ^ (0x9E3779B97F4A7C15ull * ++bursts_));
  for (int i = 0; i < burstCount; ++i) {
    // A uniform direction on the sphere.
    const float z = random.Range(-1.0f, 1.0f);
    const float a = random.Range(0.0f, 6.2831853f);
    // Radius of the sphere's slice at height z, so the direction has unit length: z = 0.6 gives r
    // = 0.8. The max keeps rounding from handing sqrt a negative number.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vector3 direction{r * std::cos(a), r * std::sin(a), z};
    particles_.push_back({Vector3::Zero(), direction * (speed * random.Range(0.5f, 1.0f)), 0.0f});
  }
  played_ = true;
}

void ParticleSystem::Stop() { particles_.clear(); }

Color ParticleSystem::ColorAt(float age) const {
  Color c = color;
  // A lifetime of 0 skips the division and leaves the alpha unchanged. With 0.6 s, age 0.15 keeps
  // 75% of it.
  if (lifetime > 0.0f) c.a *= std::clamp(1.0f - age / lifetime, 0.0f, 1.0f);
  return c;
}

void ParticleSystem::OnEnable() {
  RenderRegistry::Of(GetWorld()).particleSystems.Add(*this, registryIndex_);
  if (playOnEnable) Play();
}

// The particles stay in the list, so enabling again resumes them, plus a new burst if playOnEnable
// is set.
void ParticleSystem::OnDisable() { RenderRegistry::Of(GetWorld()).particleSystems.Remove(registryIndex_); }

void ParticleSystem::OnUpdate() {
  const float dt = GetWorld().Time().deltaTime;
  for (Particle& p : particles_) {
    p.age += dt;
    p.offset += p.velocity * dt;
  }
  // Runs after ageing, so every survivor is younger than lifetime; with a lifetime of 0 a burst
  // goes at its first update.
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
  // Without played_, an effect still waiting for its first Play would be destroyed at once. Stop
  // leaves the flag set, so a stopped effect also counts as finished.
  if (!played_ || !particles_.empty() || !destroyWhenFinished) return;
  // An effect of several systems goes when the last of them is done.
  for (const ParticleSystem* other : GetSceneObject().GetComponentsInChildren<ParticleSystem>()) {
    if (other->IsPlaying()) return;
  }
  played_ = false;
  GetWorld().Destroy(&GetSceneObject());
}

}  // namespace engine
