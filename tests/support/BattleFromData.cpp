/*
 * Plays a whole battle without a person at the controls and reports how it ended. Start prepares
 * the world, hooks whichever match controller is in use and lets PlayAgain load the battle scene.
 * The controller's copy event then leads to MatchInstanceCreated, which equips each new copy with
 * scripted players, block picks and, if asked, the recorder. Run calls Step until the end handler
 * has filled result_ or a limit is passed. Before Start, frameLimit_ is 0, so Step returns false
 * at once.
 */
#include "tests/support/BattleFromData.h"

#include "tests/support/MatchStandIn.h"
#include "tests/support/ScriptedBlockSelection.h"
#include "tests/support/ScriptedTurretPlayer.h"

#include "app/InputController.h"
#include "app/MatchConfig.h"
#include "app/MatchController.h"
#include "app/TurretInputController.h"
#include "battle/build/AlternateTurretBuilder.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/build/InteractiveTurretBuilder.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/Block.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"
#include "progression/ArchiveController.h"
#include "progression/StoryMissionsController.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <cstdlib>

namespace velmorratest {

using namespace velmorra;

namespace {

engine::World::Options OptionsFor(const BattleSetup& setup) {
  engine::World::Options options;
  options.dataFolder = DataFolder();
  options.seed = setup.seed;
  return options;
}

/// The turret at the indices, or null.
Turret* TurretAt(const MatchConfig& match, int teamIndex, int turretIndex) {
  // Both indices are checked before use, and an empty team slot also gives null, so callers can
  // pass the match's indices unchecked.
  const auto& teams = match.Teams();
  if (teamIndex < 0 || teamIndex >= static_cast<int>(teams.size()) || !teams[static_cast<std::size_t>(teamIndex)]) return nullptr;
  const auto& turrets = teams[static_cast<std::size_t>(teamIndex)]->Turrets();
  if (turretIndex < 0 || turretIndex >= static_cast<int>(turrets.size())) return nullptr;
  return turrets[static_cast<std::size_t>(turretIndex)].Get();
}

}  // namespace

std::filesystem::path DataFolder() {
  const char* fromTest = std::getenv("VELMORRA_DATA_DIR");
  return fromTest != nullptr ? std::filesystem::path(fromTest) : std::filesystem::path(VELMORRA_SOURCE_DATA_DIR);
}

// Members are built in declaration order: setup_ comes first because OptionsFor reads it, and the
// recorder only binds a reference to world_, which is constructed after it.
BattleFromData::BattleFromData(BattleSetup setup)
    : setup_(std::move(setup)), recorder_(world_), world_(OptionsFor(setup_)), scope_(world_) {}

// Quit runs while every member still exists, so a handler that fires during shutdown can still
// reach result_ and the recorder.
BattleFromData::~BattleFromData() { world_.Quit(); }

MatchConfig* BattleFromData::Match() const {
  if (standIn_) return standIn_->MatchInstance();
  return matchController_ ? matchController_->MatchInstance() : nullptr;
}

bool BattleFromData::Start() {
  // The boot scene brings the long-lived services; the stand-in battle runs without them.
  if (!setup_.standIn && !world_.Boot()) return false;
  const auto* chosen = world_.GetResources().LoadTemplateComponent<MatchConfig>(setup_.matchTemplate);
  if (chosen == nullptr) {
    engine::Log::Error("battle: no match template at '{}'", setup_.matchTemplate);
    return false;
  }
  if (!setup_.standIn) {
    MatchController* controller = MatchController::SharedController();
    if (controller == nullptr) return false;
    controller->SetMatchConfig(chosen);
    // The services the menus bring up before a battle, so that services plugged in after
    // Start (a test's recordings) stay plugged in.
    ArchiveController::SharedController();
    StoryMissionsController::SharedController();
    // The handler must be in place before PlayAgain loads the scene, or the first copy would get
    // no scripted players. matchController_ is set before the load too, since the handler takes
    // its scene object as the owner of the players.
    controller->MatchInstanceCreated.AddFunction(this, [this](MatchController&, MatchConfig& match) { RealMatchInstanceCreated(match); });
    matchController_ = controller;
    PlayAgain();
    return true;
  }
  MatchStandIn* standIn = MatchStandIn::Create(world_);
  standIn->SetMatchTemplate(chosen);
  standIn->MatchInstanceCreated.AddFunction(this, [this](MatchStandIn&, MatchConfig& match, GameplayController& controller) {
    MatchInstanceCreated(match, controller);
  });
  // Set before PlayAgain, because MatchInstanceCreated tests standIn_ to choose the owner object
  // and to decide which turrets need a scripted player.
  standIn_ = standIn;
  PlayAgain();
  return true;
}

void BattleFromData::RealMatchInstanceCreated(MatchConfig& match) {
  // The copy is not bound yet; the battle scene that announced itself has one controller.
  const std::vector<GameplayController*> controllers = world_.FindActiveComponents<GameplayController>();
  if (!controllers.empty()) MatchInstanceCreated(match, *controllers.front());
}

namespace {
/// True when a facade of the match plays `turret` through coordinators of its own.
bool HasOwnPlayer(MatchConfig& match, const Turret& turret) {
  for (const auto& input : match.InputControllers()) {
    auto* facade = dynamic_cast<TurretInputController*>(input.Get());
    // A facade without coordinators does not count as a player, so its turret still gets a
    // scripted one.
    if (facade != nullptr && facade->Turret() == &turret && facade->GetCoordinators<TurretInputController>().Count() > 0) return true;
  }
  return false;
}
}  // namespace

void BattleFromData::MatchInstanceCreated(MatchConfig& match, GameplayController& controller) {
  gameplay_ = &controller;
  // The helpers hang under the controller's object, not in the battle scene. The last battle's
  // players are therefore destroyed here, before new ones are made for the new copy.
  if (engine::SceneObject* previous = helpers_.Get()) world_.Destroy(previous);
  engine::SceneObject& owner = standIn_ ? standIn_->GetSceneObject() : matchController_->GetSceneObject();
  helpers_ = world_.CreateObject("Scripted Players", &owner);
  controller.MatchIsEnded.AddFunction(this, [this](GameplayController& ended, Turret*) {
    result_.ended = true;
    const auto& active = ended.ActiveTeams();
    const auto& teams = ended.Teams();
    // The winner is the first team still active, reported as its position in Teams(). With teams A
    // and B and only B active, winnerTeam becomes 1; with no active team it stays -1.
    for (std::size_t i = 0; i < teams.size() && !active.empty(); ++i) {
      if (teams[i].Get() == active.front().Get()) result_.winnerTeam = static_cast<int>(i);
    }
  });
  for (const auto& team : match.Teams()) {
    if (!team) continue;
    for (const auto& turret : team->Turrets()) {
      // Under the stand-in no facade is set up, so the scripted player plays every turret.
      if (turret && (standIn_ || !HasOwnPlayer(match, *turret))) ScriptedTurretPlayer::Create(world_, helpers_.Get(), *turret);
    }
  }
  SetUpSelection(match);
  // PlayAgain does not empty the recorder, so the lines of a later battle follow those of the
  // earlier one.
  if (setup_.record) recorder_.Attach(match, controller);
}

void BattleFromData::SetUpSelection(MatchConfig& match) {
  BuilderCoordinator* coordinator = match.BuilderCoordinator();
  if (coordinator == nullptr) return;
  // A local index out of range gives a null turret here. If no builder comes back, both casts
  // below yield null and the method returns without a selection screen.
  Builder* playerBuilder = coordinator->GetBuilder(TurretAt(match, match.LocalPlayerTeamIndex(), match.LocalPlayerTurretIndex()));
  // Only builders that wait for the player's picks need the selection screen.
  if (dynamic_cast<AlternateTurretBuilder*>(playerBuilder) == nullptr && dynamic_cast<InteractiveTurretBuilder*>(playerBuilder) == nullptr) {
    return;
  }
  std::vector<engine::Ref<Block>> picks;
  if (setup_.playerPicks.empty()) {
    auto* opponentBuilder =
        dynamic_cast<TurretBuilder*>(coordinator->GetBuilder(TurretAt(match, match.OpponentPlayerTeamIndex(), match.OpponentPlayerTurretIndex())));
    // An opponent whose builder is not a TurretBuilder leaves the picks empty.
    if (opponentBuilder != nullptr) picks = opponentBuilder->InteractiveBlockPrefabs();
  } else {
    for (const auto& path : setup_.playerPicks) {
      // Builders take templates through non-const references, as their own lists hold them.
      picks.emplace_back(const_cast<Block*>(world_.GetResources().LoadTemplateComponent<Block>(path)));
    }
  }
  ScriptedBlockSelection::Create(world_, helpers_.Get(), *playerBuilder, std::move(picks));
}

bool BattleFromData::Step() {
  // Checked before stepping, so further calls after the end change neither the world nor the frame
  // count.
  if (result_.ended || world_.HasQuit() || result_.frames >= frameLimit_) return false;
  world_.Step();
  ++result_.frames;
  if (GameplayController* gameplay = gameplay_.Get()) {
    // battleSeconds stays 0 until a controller with a duration timer exists. The time limit cannot
    // catch a battle stuck before that, which is why frames are limited as well.
    if (MatchDurationTimer* clock = gameplay->MatchDurationTimer()) result_.battleSeconds = clock->TimeElapsed();
  }
  if (result_.battleSeconds > setup_.timeLimit) return false;
  return !result_.ended;
}

void BattleFromData::PlayAgain() {
  // Cleared before the scene loads, so nothing the new battle reports is wiped.
  result_ = {};
  // Building takes a few seconds; a battle that is not over by the limit counts as stalled.
  frameLimit_ = static_cast<std::uint64_t>((setup_.timeLimit + 120.0f) / world_.FixedDelta());
  world_.LoadScene("Play");
}

BattleResult BattleFromData::Run() {
  while (Step()) {
  }
  // The end can arrive in the same frame that takes the clock past the limit. With a limit of 600
  // and a clock at 600.01, the battle still counts as stalled.
  if (result_.battleSeconds > setup_.timeLimit) result_.ended = false;
  return result_;
}

}  // namespace velmorratest
