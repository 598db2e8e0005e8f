#pragma once
/// One row of the application's scene table: which kind of scene it is, the scene's name for
/// the engine's scene loading and the background music that plays once it is loaded.

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class SceneLoadOperation;
template <typename S>
class StructBuilder;
}  // namespace engine

namespace velmorra {

/// A scene table row (authoring data of the app controller).
class SceneConfig {
 public:
  /// The kinds of scene the game loads. There is no member 3.
  enum class Scenes : std::int32_t {
    None = 0,
    MainMenu = 1,
    Play = 2,
    BasicsTutorial = 4,
    LevelUpTutorial = 5,
    BlockSelectionTutorial = 6,
    Consent = 7,
  };

  SceneConfig() = default;
  SceneConfig(Scenes scene, std::string name, engine::AudioClip backgroundMusic = {})
      : scene(scene), name(std::move(name)), backgroundMusic(std::move(backgroundMusic)) {}

  Scenes Scene() const { return scene; }
  const std::string& Name() const { return name; }
  /// The music of the scene; none leaves whatever plays running.
  const engine::AudioClip& BackgroundMusic() const { return backgroundMusic; }

  /// Asks the engine to replace the current scene by this one at the end of the frame, so
  /// that nobody who asked is torn down in the middle of the call. Nothing for an empty name.
  void Load() const;
  /// Asks the engine to load the scene in a later frame; null for an empty or unknown name.
  std::shared_ptr<engine::SceneLoadOperation> LoadAsync() const;

  /// Serialized fields: "scene", "name", "backgroundMusic".
  static void Reflect(engine::StructBuilder<SceneConfig>& type);

 private:
  Scenes scene = Scenes::None;
  std::string name;
  engine::AudioClip backgroundMusic;
};

/// The data name of a scene kind ("MainMenu"), "None" for values outside the table.
const char* SceneKindName(SceneConfig::Scenes scene);

}  // namespace velmorra
