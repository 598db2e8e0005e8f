#pragma once
/// The first component of a type on an object, found through the reflected types (a walk of
/// base pointers) instead of dynamic_cast: the UI pass asks this for every object it lays out
/// in every frame.

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine {

template <typename T>
T* ComponentOfType(const SceneObject& object) {
  static const TypeInfo& wanted = TypeInfoOf<T>();
  for (const auto& c : object.Components()) {
    if (c->GetTypeInfo().IsA(wanted)) return static_cast<T*>(c.get());
  }
  return nullptr;
}

}  // namespace engine
