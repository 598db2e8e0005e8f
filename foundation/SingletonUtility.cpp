/*
 * Supplies the scene object behind a singleton, preferring an active object of that name over a
 * new copy of its template; either one is kept alive, and each failure to create one logs a
 * warning and gives null.
 */
#include "foundation/SingletonUtility.h"

#include "engine/core/Resources.h"

namespace velmorra {

engine::SceneObject* SingletonUtility::FindOrInstantiate(engine::World& world, std::string_view name) {
  // A service the designers placed in the scene is the service.
  if (engine::SceneObject* found = world.FindActiveObject(name)) {
    world.KeepAlive(found);
    return found;
  }
  const std::string path = std::string(Folder) + std::string(name);
  const engine::SceneObject* objectTemplate = world.GetResources().LoadTemplate(path);
  if (objectTemplate == nullptr) {
    engine::Log::Warning("singleton '{}': no object template at '{}'", name, path);
    return nullptr;
  }
  engine::SceneObject* copy = world.Instantiate(*objectTemplate);
  if (copy == nullptr) {
    engine::Log::Warning("singleton '{}': the template '{}' could not be instantiated", name, path);
    return nullptr;
  }
  // FindOrInstantiate searches by this name, so a copy named otherwise could be missed later and
  // created twice.
  copy->SetName(std::string(name));
  world.KeepAlive(copy);
  return copy;
}

}  // namespace velmorra
