#pragma once
/// Boots the application and owns the scene table. It stands in the boot scene (build index
/// 0); when that scene loads it keeps itself alive, brings up the analytics controller,
/// starts the game network service and its sign-in, and loads the main menu when the privacy
/// question was answered before, else the consent scene. Afterwards every part of the game
/// that changes scene asks it by `SceneConfig::Scenes` value; the table gives the scene's
/// name and its background music, which the music controller plays after each load.

#include "app/SceneConfig.h"
#include "foundation/Event.h"

#include "engine/core/Component.h"

#include <memory>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneLoadOperation;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace velmorra {

class GameNetwork;

/// Version texts compared part by part: true when `current` is lower than `target` (or
/// equal, with `orEqual`). Both are split at '.', empty parts dropped, every character that
/// is not a decimal digit removed from each part; a part that is then no 32-bit number makes
/// the answer false, as does an empty text. Equal versions count as equal only when they
/// have the same number of parts ("1.2" is not "1.2.1").
bool IsVersionLessThan(std::string_view current, std::string_view target, bool orEqual);

/// The application controller ("App Controller").
class AppController : public engine::Component {
 public:
  /// The singleton's object name.
  static constexpr std::string_view AppControllerPrefabName = "App Controller";

  /// The shared instance: the object in the scene, or a copy of "Prefabs/App Controller".
  static AppController* SharedController();
  /// True while the shared instance exists.
  static bool IsSharedControllerCreated();

  /// The scene table, in order.
  const std::vector<SceneConfig>& SceneConfigs() const { return sceneConfigs; }
  /// Replaces the table (tests, tools).
  void SetSceneConfigs(std::vector<SceneConfig> value) { sceneConfigs = std::move(value); }
  /// The first row of the table for `scene`, or null.
  const SceneConfig* GetSceneConfig(SceneConfig::Scenes scene) const;

  /// MainMenu once the privacy question was answered, Consent before.
  SceneConfig::Scenes NextScene() const;
  /// The platform's application version; empty without a platform.
  std::string BuildVersion() const;
  /// True when the running version is lower than `targetVersion` (see IsVersionLessThan).
  bool IsCurrentBuildVersionLessThan(std::string_view targetVersion, bool orEqual) const;
  int BuildCode() const { return buildCode; }
  void SetBuildCode(int value) { buildCode = value; }

  /// Loads the table's scene for `scene` at the end of the frame; `WillLoadScene` is raised
  /// first. Nothing (and no event) for a kind without a row.
  void LoadScene(SceneConfig::Scenes scene);
  void LoadScene(const SceneConfig* config);
  /// Loads the table's scene in a later frame; null (and no event) for a kind without a row
  /// and null after the event for a row without a name.
  std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(SceneConfig::Scenes scene);
  std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(const SceneConfig* config);

  /// The scene stack: push a kind, look at the top (MainMenu when empty), pop and load it.
  std::stack<SceneConfig::Scenes>& SceneStack() { return sceneStack; }
  void PushScene(SceneConfig::Scenes scene) { sceneStack.push(scene); }
  SceneConfig::Scenes PeekScene() const;
  void PopScene();

  /// (controller, row) just before a scene of the table is asked for.
  Event<AppController&, const SceneConfig&> WillLoadScene;

  // --- game network start-up ------------------------------------------------------------------
  void InitializeGameNetwork();
  void GameNetworkInitialized(GameNetwork* network);
  void AuthenticateGameNetworkPlayer(GameNetwork* network);
  void GameNetworkLocalPlayerAuthenticated(GameNetwork* network);

  /// Serialized fields: "sceneConfigs", "buildCode".
  static void Reflect(engine::TypeBuilder<AppController>& type);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void NetworkInitialized(GameNetwork& network) { GameNetworkInitialized(&network); }
  void NetworkLocalPlayerAuthenticated(GameNetwork& network) { GameNetworkLocalPlayerAuthenticated(&network); }

  std::vector<SceneConfig> sceneConfigs;
  std::stack<SceneConfig::Scenes> sceneStack;
  int buildCode = 0;
};

}  // namespace velmorra
