/*
 * Starts the application and moves it between scenes. On creation the controller makes itself the
 * shared instance, creates the analytics controller, begins the network sign-in and, when it wakes
 * in the first scene of the build, loads the consent scene or the main menu. Sign-in is a chain of
 * one-shot subscriptions: initialized, then authenticated, each removed when it fires. Scene loads
 * look up a row in sceneConfigs, raise WillLoadScene and then load. The version comparison at the
 * end is a free function that the build version check builds on.
 */
#include "app/AppController.h"

#include "app/AnalyticsController.h"
#include "app/ConsentController.h"
#include "app/GameNetwork.h"
#include "foundation/EventUtilities.h"
#include "foundation/SingletonUtility.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/services/DeviceServices.h"
#include "engine/services/Platform.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace velmorra {

static engine::Registration<AppController> registration("AppController");

void AppController::Reflect(engine::TypeBuilder<AppController>& type) {
  type.Base<engine::Component>().Field("sceneConfigs", &AppController::sceneConfigs).Field("buildCode", &AppController::buildCode);
}

AppController* AppController::SharedController() { return SingletonUtility::Shared<AppController>(AppControllerPrefabName); }

bool AppController::IsSharedControllerCreated() { return SingletonUtility::IsCreated<AppController>(); }

// --- start-up -------------------------------------------------------------------------------------

void AppController::OnCreate() {
  engine::World& world = GetWorld();
  world.KeepAlive(&GetSceneObject());
  // The boot scene's controller is the shared one, also before anyone asked for it.
  auto& state = world.State<SingletonState<AppController>>();
  // An instance already registered is left in place. Registering before the calls below means that
  // code asking for the shared controller during start-up finds this one.
  if (!state.instance) state.instance = this;
  AnalyticsController::CreateSharedController();
  InitializeGameNetwork();
  const engine::Scene* active = world.ActiveScene();
  // Only build index 0 moves on by itself; a controller created in another scene leaves that scene
  // open.
  if (active != nullptr && active->BuildIndex() == 0) LoadScene(NextScene());
}

void AppController::OnDestroy() {
  // A sign-in that never finished leaves its subscriptions; take them away with the controller.
  if (!GameNetwork::IsInstanceCreated()) return;
  if (GameNetwork* network = GameNetwork::Instance()) {
    network->Initialized.Remove(this, &AppController::NetworkInitialized);
    network->LocalPlayerAuthenticated.Remove(this, &AppController::NetworkLocalPlayerAuthenticated);
  }
}

void AppController::InitializeGameNetwork() {
  GameNetwork* network = GameNetwork::Instance();
  if (network == nullptr) return;
  // Subscribed before Initialize is called, so a network that reports back during that call is
  // still heard.
  network->Initialized.Add(this, &AppController::NetworkInitialized);
  network->Initialize();
}

void AppController::GameNetworkInitialized(GameNetwork* network) {
  if (network == nullptr) return;
  // Removed before authentication begins, so a repeated Initialized event cannot start a second
  // sign-in from here.
  network->Initialized.Remove(this, &AppController::NetworkInitialized);
  AuthenticateGameNetworkPlayer(network);
}

void AppController::AuthenticateGameNetworkPlayer(GameNetwork* network) {
  if (network == nullptr) return;
  // Same order as for initialization: listen first, then ask, in case the answer comes at once.
  network->LocalPlayerAuthenticated.Add(this, &AppController::NetworkLocalPlayerAuthenticated);
  network->AuthenticateLocalPlayer();
}

void AppController::GameNetworkLocalPlayerAuthenticated(GameNetwork* network) {
  if (network == nullptr) return;
  network->LocalPlayerAuthenticated.Remove(this, &AppController::NetworkLocalPlayerAuthenticated);
}

// --- the table ------------------------------------------------------------------------------------

const SceneConfig* AppController::GetSceneConfig(SceneConfig::Scenes scene) const {
  // The first matching row wins, so a later row for the same scene is not reached. The returned
  // pointer refers into the table and is valid only until the table changes.
  for (const SceneConfig& row : sceneConfigs) {
    if (row.Scene() == scene) return &row;
  }
  return nullptr;
}

SceneConfig::Scenes AppController::NextScene() const {
  return ConsentController::IsConsentAsked() ? SceneConfig::Scenes::MainMenu : SceneConfig::Scenes::Consent;
}

void AppController::LoadScene(SceneConfig::Scenes scene) { LoadScene(GetSceneConfig(scene)); }

void AppController::LoadScene(const SceneConfig* config) {
  // A scene without a row ends here: nothing is raised and nothing is loaded.
  if (config == nullptr) return;
  // A handler may change the table; the row is copied before it is raised.
  const SceneConfig row = *config;
  EventUtilities::Notify(WillLoadScene, *this, row);
  row.Load();
}

std::shared_ptr<engine::SceneLoadOperation> AppController::LoadSceneAsync(SceneConfig::Scenes scene) {
  return LoadSceneAsync(GetSceneConfig(scene));
}

std::shared_ptr<engine::SceneLoadOperation> AppController::LoadSceneAsync(const SceneConfig* config) {
  // Callers must be ready for a null operation when the scene has no row.
  if (config == nullptr) return nullptr;
  const SceneConfig row = *config;
  EventUtilities::Notify(WillLoadScene, *this, row);
  return row.LoadAsync();
}

SceneConfig::Scenes AppController::PeekScene() const {
  // Main menu is the fallback for an empty stack, the same as in PopScene, so both agree on where
  // the player goes next.
  return sceneStack.empty() ? SceneConfig::Scenes::MainMenu : sceneStack.top();
}

void AppController::PopScene() {
  SceneConfig::Scenes scene = SceneConfig::Scenes::MainMenu;
  if (!sceneStack.empty()) {
    scene = sceneStack.top();
    // The entry is removed before loading, so a WillLoadScene handler that peeks sees the scene
    // below it.
    sceneStack.pop();
  }
  LoadScene(scene);
}

// --- version --------------------------------------------------------------------------------------

std::string AppController::BuildVersion() const {
  const engine::Platform* platform = engine::DeviceServices::Of(GetWorld()).platform.get();
  return platform != nullptr ? platform->ApplicationVersion() : std::string();
}

bool AppController::IsCurrentBuildVersionLessThan(std::string_view targetVersion, bool orEqual) const {
  return IsVersionLessThan(BuildVersion(), targetVersion, orEqual);
}

namespace {

std::vector<std::string_view> SplitVersion(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  // Empty pieces are left out: "1..2." gives "1" and "2". Running until begin passes the size lets
  // a trailing dot end the loop cleanly, since find accepts a start equal to the size.
  while (begin <= text.size()) {
    std::size_t end = text.find('.', begin);
    if (end == std::string_view::npos) end = text.size();
    if (end > begin) parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

std::optional<std::int32_t> VersionNumber(std::string_view part) {
  std::string digits;
  for (char c : part) {
    // Other characters are skipped and the digits joined, so "12b3" reads as 123.
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A part without digits, such as "beta", or a number too large for 32 bits has no value, and the
  // comparison then answers false.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

bool IsVersionLessThan(std::string_view current, std::string_view target, bool orEqual) {
  // Also covers a missing platform, for which BuildVersion returns an empty string.
  if (current.empty() || target.empty()) return false;
  const std::vector<std::string_view> currentParts = SplitVersion(current);
  const std::vector<std::string_view> targetParts = SplitVersion(target);
  const std::size_t compared = std::min(currentParts.size(), targetParts.size());
  for (std::size_t i = 0; i < compared; ++i) {
    const std::optional<std::int32_t> a = VersionNumber(currentParts[i]);
    const std::optional<std::int32_t> b = VersionNumber(targetParts[i]);
    if (!a || !b) return false;
    // The first differing part decides, compared as numbers and not as text: "1.2" is less than
    // "1.10" because 2 is less than 10.
    if (*a < *b) return true;
    if (*a > *b) return false;
  }
  // Reached when all compared parts are equal. "1.2" against "1.2" is true only with orEqual; a
  // text made of dots alone has no parts and gives false.
  return orEqual && compared > 0 && currentParts.size() == targetParts.size();
}

}  // namespace velmorra
