/*
 * Plays one battle without a player and writes its course to a stream as text. Create adds the
 * component, and OnStart subscribes to the match controller and loads the battle scene. When the
 * match instance appears, the component hooks the battle's events, gives the local turret a
 * computer player and queues random floors, which the builder's cues then place one by one. The
 * battle's end sets succeeded and ended, and OnUpdate sets finished once no account save is
 * pending. Any Fail sets finished straight away and leaves succeeded alone, so the two flags
 * together tell the outcome.
 */
#include "launcher/Autoplay.h"

#include "app/AppController.h"
#include "app/CPUTurretInputCoordinator.h"
#include "app/MatchConfig.h"
#include "app/MatchController.h"
#include "app/TurretInputController.h"
#include "battle/build/AlternateTurretBuilder.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/build/TurretBuilder.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/gameplay/MatchDurationTimer.h"
#include "battle/model/Block.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"
#include "progression/Archive.h"
#include "progression/ArchiveController.h"
#include "progression/PlayerAccountController.h"
#include "progression/StoryMissionsController.h"

#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <cstdio>
#include <ostream>
#include <set>

namespace velmorralauncher {

using namespace velmorra;

static engine::Registration<Autoplay> registration("Autoplay");

namespace {
// The local turret plays like the template's computer opponent, with these delays.
constexpr float AbilityDelay = 0.75f;
constexpr float LevelUpDelay = 1.0f;
constexpr float PowerUpDelay = 0.5f;
// Seconds between the builder's cue and the local pick, as a player would take.
constexpr float PickTime = 0.4f;

// Pads the number to six characters, so 12.34 gives two spaces and then "12.3 s". The result line
// relies on that padding for the gap after "wins after".
std::string Seconds(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%6.1f s", static_cast<double>(value));
  return text;
}
}  // namespace

// The registered name is the same string that BuilderIsReady passes to Invoke and CancelInvoke;
// renaming the method means changing all of them.
void Autoplay::Reflect(engine::TypeBuilder<Autoplay>& type) { type.Base<engine::Component>().Method("PickNextFloor", &Autoplay::PickNextFloor); }

// Keeps only the address of `out`, so the stream must outlive the component. The address is set
// after AddComponent returns, so nothing that runs during that call may write to it. The object is
// kept alive because OnStart loads another scene and the callbacks have to survive that.
Autoplay* Autoplay::Create(engine::World& world, std::ostream& out) {
  engine::SceneObject* object = world.CreateObject("Autoplay");
  world.KeepAlive(object);
  auto* autoplay = object->AddComponent<Autoplay>();
  autoplay->out = &out;
  return autoplay;
}

void Autoplay::OnStart() {
  const auto* chosen = GetWorld().GetResources().LoadTemplateComponent<velmorra::MatchConfig>(MatchTemplate);
  MatchController* controller = MatchController::SharedController();
  AppController* app = AppController::SharedController();
  if (chosen == nullptr || controller == nullptr || app == nullptr) return Fail("the quick match cannot be set up from the data");
  // The services the menus bring up before a battle.
  StoryMissionsController::SharedController();
  matchController = controller;
  // Subscribed before the scene load is requested, so that a match instance created during the
  // load is not missed.
  controller->MatchInstanceCreated.Add(this, &Autoplay::MatchInstanceCreated);
  controller->SetMatchConfig(chosen);
  *out << "Quick match: two computer-driven turrets\n";
  if (app->LoadSceneAsync(SceneConfig::Scenes::Play) == nullptr) Fail("the battle scene is not in the scene table");
}

// Goes through the stored references and not the shared accessors: Get() gives null for a target
// that was never set, and that one is skipped.
void Autoplay::OnDestroy() {
  if (MatchController* controller = matchController.Get()) controller->MatchInstanceCreated.Remove(this, &Autoplay::MatchInstanceCreated);
  if (Builder* builder = localBuilder.Get()) builder->BuilderReady.Remove(this, &Autoplay::BuilderIsReady);
  if (Builder* builder = localBuilder.Get()) builder->AutoBuildingFinished.Remove(this, &Autoplay::BuilderIsReady);
}

void Autoplay::Fail(const std::string& why) {
  *out << "cannot play: " << why << "\n";
  finished = true;
}

void Autoplay::MatchInstanceCreated(MatchController&, MatchConfig& match) {
  std::vector<GameplayController*> controllers = GetWorld().FindActiveComponents<GameplayController>();
  if (controllers.empty()) return Fail("the battle scene has no battle controller");
  GameplayController* controller = controllers.front();
  gameplay = controller;
  controller->BattlefieldProgressed.Add(this, &Autoplay::BattlefieldProgressed);
  controller->MatchIsStarted.Add(this, &Autoplay::MatchIsStarted);
  controller->MatchRewardObtained.Add(this, &Autoplay::MatchRewardObtained);
  controller->MatchIsEnded.Add(this, &Autoplay::MatchIsEnded);
  DriveLocalTurret(match);
}

// Fails only when there is no local turret or no coordinator. With a builder of another kind it
// returns quietly, leaving the computer player in place but no floors queued.
void Autoplay::DriveLocalTurret(MatchConfig& match) {
  Turret* local = match.GetLocalPlayerTurret();
  Turret* opponent = match.GetOpponentPlayerTurret();
  BuilderCoordinator* coordinator = match.BuilderCoordinator();
  if (local == nullptr || coordinator == nullptr) return Fail("the match has no local turret");
  // The local facade gets a computer opponent of its own.
  for (const auto& input : match.InputControllers()) {
    auto* facade = dynamic_cast<TurretInputController*>(input.Get());
    if (facade == nullptr || facade->Turret() != local) continue;
    engine::SceneObject* object = GetWorld().CreateObject("Computer Player", &facade->GetSceneObject());
    auto* computer = object->AddComponent<CPUTurretInputCoordinator>();
    computer->Configure(true, AbilityDelay, true, LevelUpDelay, true, PowerUpDelay);
    computer->SetInputController(facade);
  }
  // The local floors: distinct kinds at random among those the opponent may field.
  auto* builder = dynamic_cast<AlternateTurretBuilder*>(coordinator->GetBuilder(local));
  auto* opponentBuilder = dynamic_cast<TurretBuilder*>(coordinator->GetBuilder(opponent));
  if (builder == nullptr || opponentBuilder == nullptr) return;
  std::vector<engine::Ref<Block>> candidates;
  std::set<std::string> seen;
  for (const auto& block : opponentBuilder->InteractiveBlockPrefabs()) {
    // insert() reports false for a name already seen, so a kind listed twice is offered once and
    // has the same chance as the others.
    if (block && seen.insert(block->Name()).second) candidates.push_back(block);
  }
  localPicks.clear();
  // Draws without replacement: each pick leaves the candidates, so no kind repeats. One place is
  // left out of the count; with a maximum of 5 blocks at most 4 are queued, or fewer if the
  // candidates run out first.
  while (!candidates.empty() && static_cast<int>(localPicks.size()) < builder->MaxNumberOfBlocks() - 1) {
    const int index = GetWorld().GetRandom().Range(0, static_cast<int>(candidates.size()));
    localPicks.push_back(candidates[static_cast<std::size_t>(index)]);
    candidates.erase(candidates.begin() + index);
  }
  localBuilder = builder;
  static_cast<Builder*>(builder)->AutoBuildingFinished.Add(this, &Autoplay::BuilderIsReady);
  builder->BuilderReady.Add(this, &Autoplay::BuilderIsReady);
}

// Serves both builder events. Cancelling first merges cues that come close together: cues at 0.0 s
// and 0.1 s give a single pick at 0.5 s, not two.
void Autoplay::BuilderIsReady(Builder& builder) {
  if (&builder != localBuilder.Get() || builder.BuilderCompleted()) return;
  CancelInvoke("PickNextFloor");
  Invoke("PickNextFloor", PickTime);
}

// Places one floor per call and checks the builder again, since it may have completed or gone
// during the delay. Progress is announced after the floor is added, and the finish only if that
// floor completed the builder.
void Autoplay::PickNextFloor() {
  Builder* builder = localBuilder.Get();
  if (builder == nullptr || builder->BuilderCompleted() || localPicks.empty()) return;
  Block* pick = localPicks.front().Get();
  localPicks.erase(localPicks.begin());
  builder->AddActor(pick);
  builder->NotifyBuildingProgressed();
  if (builder->BuilderCompleted()) builder->NotifyBuildingFinished();
}

// Gathered anew on each call in team order, skipping empty references; the list is empty until a
// battle controller is known.
std::vector<Turret*> Autoplay::Turrets() const {
  std::vector<Turret*> turrets;
  GameplayController* controller = gameplay.Get();
  if (controller == nullptr) return turrets;
  for (const auto& team : controller->Teams()) {
    if (!team) continue;
    for (const auto& turret : team->Turrets()) {
      if (turret) turrets.push_back(turret.Get());
    }
  }
  return turrets;
}

std::string Autoplay::Clock() const {
  GameplayController* controller = gameplay.Get();
  MatchDurationTimer* timer = controller != nullptr ? controller->MatchDurationTimer() : nullptr;
  return Seconds(timer != nullptr ? timer->TimeElapsed() : 0.0f);
}

std::string Autoplay::GoldLine() const {
  std::string line;
  for (Turret* turret : Turrets()) {
    if (!line.empty()) line += ", ";
    line += turret->Name() + " " + std::to_string(turret->Gold());
  }
  return "gold: " + line;
}

void Autoplay::BattlefieldProgressed(GameplayController&) {
  std::string line = "building:";
  for (Turret* turret : Turrets()) line += " " + turret->Name() + " " + std::to_string(turret->Blocks().size()) + " floors;";
  // The event can come without a change in floor counts, so a repeated line is dropped. The
  // comparison and the stored copy both keep the final semicolon; it is cut only from the printed
  // line.
  if (line == lastProgress) return;
  lastProgress = line;
  line.pop_back();
  *out << line << "\n";
}

void Autoplay::MatchIsStarted(GameplayController&) {
  *out << "battle begins\n";
  for (Turret* turret : Turrets()) {
    std::string floors;
    for (Block* block : turret->SortedBlocks()) {
      if (block == nullptr) continue;
      if (!floors.empty()) floors += ", ";
      floors += block->Name();
      block->PutOutOfCombat.Add(this, &Autoplay::BlockPutOutOfCombat);
      // Remembered so that MatchIsEnded can unsubscribe from these same blocks, including those
      // the turret no longer lists by then.
      listenedBlocks.emplace_back(block);
    }
    turret->BlockDidLevelUp.Add(this, &Autoplay::BlockDidLevelUp);
    *out << "  " << turret->Name() << ": " << floors << "\n";
  }
}

void Autoplay::BlockDidLevelUp(Turret& turret, Block& block) {
  *out << Clock() << "  " << turret.Name() << " levels " << block.Name() << " up to " << block.Level() << "; " << GoldLine() << "\n";
}

void Autoplay::BlockPutOutOfCombat(CombatActor& actor, CombatActor*) {
  auto* block = dynamic_cast<Block*>(&actor);
  Turret* turret = block != nullptr ? block->ContainerTurret() : nullptr;
  const std::string owner = turret != nullptr ? turret->Name() : std::string("a turret");
  *out << Clock() << "  " << owner << " loses " << actor.Name() << "; " << GoldLine() << "\n";
}

// Only stored here; MatchIsEnded prints it, so a reward has to arrive before the end event to show
// in the result.
void Autoplay::MatchRewardObtained(GameplayController&, int reward) { rewardCredited = reward; }

void Autoplay::MatchIsEnded(GameplayController& controller, Turret* localTurret) {
  for (const auto& block : listenedBlocks) {
    if (block) block->PutOutOfCombat.Remove(this, &Autoplay::BlockPutOutOfCombat);
  }
  listenedBlocks.clear();
  for (Turret* turret : Turrets()) turret->BlockDidLevelUp.Remove(this, &Autoplay::BlockDidLevelUp);
  // The local turret wins if it still has a block other than base blocks; a null turret counts as
  // lost. The winner's name is found separately, from the first turret of the last active team
  // that has one.
  const bool won = localTurret != nullptr && !localTurret->HasOnlyBaseBlocks();
  std::string winner = "nobody";
  for (const auto& team : controller.ActiveTeams()) {
    if (team && !team->Turrets().empty() && team->Turrets().front()) winner = team->Turrets().front()->Name();
  }
  *out << "result: " << winner << " wins after" << Clock() << " (the local turret " << (won ? "won" : "lost") << ")\n";
  ArchiveController* archives = ArchiveController::SharedController();
  const int balance = archives != nullptr ? archives->Archive().ValorPoints() : 0;
  if (rewardCredited > 0) {
    *out << "valor credited: " << rewardCredited << " (balance " << balance << ")\n";
  } else {
    *out << "valor credited: none (balance " << balance << ")\n";
  }
  succeeded = true;
  // Does not finish the run by itself: OnUpdate waits for the pending save first. Without an
  // account controller there is nothing to wait for, and OnUpdate does not create one just to ask.
  ended = true;
}

void Autoplay::OnUpdate() {
  // The account is saved a moment after its last change; the run ends once it is on disk.
  if (!ended || finished) return;
  PlayerAccountController* accounts = PlayerAccountController::IsSharedControllerCreated() ? PlayerAccountController::SharedController() : nullptr;
  if (accounts == nullptr || !accounts->IsSavePending()) finished = true;
}

}  // namespace velmorralauncher
