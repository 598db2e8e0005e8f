#pragma once
/// The active renderers, particle systems, cameras and colliders of a world, kept as they are
/// enabled and disabled, so a frame visits what is drawn and never walks the scene tree.

#include "engine/core/Object.h"

#include <vector>

namespace engine {

class World;
class Renderer;
class Camera;
class BoxCollider;
class ParticleSystem;

/// Components in the order they were enabled. Each remembers its slot, so adding and
/// removing cost O(1); removed slots are closed up on the next read, once per frame.
template <typename T>
class ActiveList {
 public:
  void Add(T& item, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(items_.size());
    items_.emplace_back(&item);
    slots_.push_back(&slot);
  }
  void Remove(int& slot) {
    if (slot < 0) return;
    items_[static_cast<std::size_t>(slot)] = nullptr;
    slots_[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    holes_ = true;
  }
  /// The live items, in enabling order.
  const std::vector<Ref<T>>& Items() {
    if (holes_) {
      std::size_t kept = 0;
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (slots_[i] == nullptr || !items_[i]) continue;
        items_[kept] = items_[i];
        slots_[kept] = slots_[i];
        *slots_[kept] = static_cast<int>(kept);
        ++kept;
      }
      items_.resize(kept);
      slots_.resize(kept);
      holes_ = false;
    }
    return items_;
  }

 private:
  std::vector<Ref<T>> items_;
  std::vector<int*> slots_;  // the slot member of each item; null once removed
  bool holes_ = false;
};

class RenderRegistry {
 public:
  static RenderRegistry& Of(World& world);

  ActiveList<Renderer> renderers;
  ActiveList<Camera> cameras;
  ActiveList<BoxCollider> colliders;
  ActiveList<ParticleSystem> particleSystems;
};

}  // namespace engine
