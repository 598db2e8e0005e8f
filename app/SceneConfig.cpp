/*
 * Binds scene table rows to their serialized fields and hands a row's name to the loader of
 * whichever world is current at the time of the call. Loading uses the name alone: the kind and
 * the music play no part in it.
 */
#include "app/SceneConfig.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

namespace velmorra {

// These strings match the ones SceneKindName returns, so a new kind needs an entry in both places.
static const bool sceneNames = engine::RegisterEnumNames<SceneConfig::Scenes>({
    {"None", SceneConfig::Scenes::None},
    {"MainMenu", SceneConfig::Scenes::MainMenu},
    {"Play", SceneConfig::Scenes::Play},
    {"BasicsTutorial", SceneConfig::Scenes::BasicsTutorial},
    {"LevelUpTutorial", SceneConfig::Scenes::LevelUpTutorial},
    {"BlockSelectionTutorial", SceneConfig::Scenes::BlockSelectionTutorial},
    {"Consent", SceneConfig::Scenes::Consent},
});

void SceneConfig::Reflect(engine::StructBuilder<SceneConfig>& type) {
  type.Field("scene", &SceneConfig::scene).Field("name", &SceneConfig::name).Field("backgroundMusic", &SceneConfig::backgroundMusic);
}

void SceneConfig::Load() const {
  engine::World* world = engine::World::Current();
  // Without a current world the request is dropped, just as for an empty name.
  if (world == nullptr || name.empty()) return;
  world->LoadScene(name);
}

std::shared_ptr<engine::SceneLoadOperation> SceneConfig::LoadAsync() const {
  engine::World* world = engine::World::Current();
  if (world == nullptr || name.empty()) return nullptr;
  return world->LoadSceneAsync(name);
}

const char* SceneKindName(SceneConfig::Scenes scene) {
  switch (scene) {
    case SceneConfig::Scenes::MainMenu: return "MainMenu";
    case SceneConfig::Scenes::Play: return "Play";
    case SceneConfig::Scenes::BasicsTutorial: return "BasicsTutorial";
    case SceneConfig::Scenes::LevelUpTutorial: return "LevelUpTutorial";
    case SceneConfig::Scenes::BlockSelectionTutorial: return "BlockSelectionTutorial";
    case SceneConfig::Scenes::Consent: return "Consent";
    // None shares the final return with values that match no case, such as 3.
    case SceneConfig::Scenes::None: break;
  }
  return "None";
}

}  // namespace velmorra
