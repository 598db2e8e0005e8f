/*
 * Carries a stored turn-based match into a battle and the outcome back into the match. SetPrefab
 * hands the live config the match, LoadPlayers turns its archives into players, and the begin and
 * end methods attach the config to the gameplay controller's events. Those events drive the turn:
 * the build config writes the local turret into the match, while the battle config feeds both
 * stored turrets to the builders and writes back two results. Turrets cross over as lists of block
 * identifiers, written by TurretRecord and read in the same order by LoadBuilder. A flag in both
 * turn configs keeps a later event from ending the turn again.
 */
#include "multiplayer/configs/HeadToHeadMatchConfig.h"

#include "app/PlayerController.h"
#include "battle/build/AlternateAutoTurretBuilder.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/build/TurretBuilder.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/model/Block.h"
#include "battle/model/Turret.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Reflection.h"
#include "multiplayer/match/ArchiveMatchProgression.h"
#include "multiplayer/match/GameNetworkMatch.h"
#include "progression/ArchiveController.h"
#include "progression/ItemConfig.h"
#include "progression/PlayerAccount.h"
#include "progression/PlayerAccountController.h"

namespace velmorra {

static engine::Registration<HeadToHeadMatchConfig> registration("HeadToHeadMatchConfig");
static engine::Registration<HeadToHeadBuildMatchConfig> buildRegistration("HeadToHeadBuildMatchConfig");
static engine::Registration<HeadToHeadBattleMatchConfig> battleRegistration("HeadToHeadBattleMatchConfig");

// The match is not among the reflected fields; SetPrefab carries it from the template to the live
// copy instead.
void HeadToHeadMatchConfig::Reflect(engine::TypeBuilder<HeadToHeadMatchConfig>& type) {
  type.Base<MatchConfig>()
      .Field("gameplayDisabled", &HeadToHeadMatchConfig::gameplayDisabled)
      .Field("rewardDisabled", &HeadToHeadMatchConfig::rewardDisabled);
}

void HeadToHeadBuildMatchConfig::Reflect(engine::TypeBuilder<HeadToHeadBuildMatchConfig>& type) {
  type.Base<HeadToHeadMatchConfig>();
}

void HeadToHeadBattleMatchConfig::Reflect(engine::TypeBuilder<HeadToHeadBattleMatchConfig>& type) {
  type.Base<HeadToHeadMatchConfig>();
}

// Without a turret or an archive controller the record comes back empty, which a reader can't tell
// from a turret with no catalogued blocks.
GameNetworkMatchTurret HeadToHeadMatchConfig::TurretRecord(Turret* turret) {
  GameNetworkMatchTurret record;
  ArchiveController* archives = ArchiveController::SharedController();
  if (turret == nullptr || archives == nullptr) return record;
  for (Block* block : turret->LoadSortedBlocks()) {
    // The catalogue is asked for the block's prefab, not for the placed block. Five blocks of
    // which two have no item give three identifiers, with no gap left for the others.
    const BlockArchiveItem* item = block ? archives->GetBlockItem(block->Prefab()) : nullptr;
    if (item != nullptr) record.SelectedBlocks.push_back(item->Identifier());
  }
  return record;
}

// The local player comes first, then the remote one. A missing participant is skipped, so the list
// can hold fewer than two players.
std::vector<std::shared_ptr<PlayerController>> HeadToHeadMatchConfig::LoadPlayers() {
  if (!gameNetworkMatch) return MatchConfig::LoadPlayers();
  std::vector<std::shared_ptr<PlayerController>> list;
  const auto add = [&](GameNetworkParticipant* participant, Turret* turret) {
    if (participant == nullptr) return;
    auto archive = std::dynamic_pointer_cast<ProgressionMatchArchive>(gameNetworkMatch->GetArchive(participant));
    auto account = std::make_shared<PlayerAccount>();
    // A shared archive is wrapped in a fresh account. An archive that is only live belongs to the
    // local account, so that account is used itself. With neither, the player still joins, with an
    // account given no archive here.
    if (archive && archive->SharedArchive()) {
      account->SetArchive(archive->SharedArchive());
    } else if (archive && archive->Archive() != nullptr) {
      // The live archive: the local account is the one that owns it.
      if (PlayerAccountController* accounts = PlayerAccountController::SharedController()) {
        // Returning here keeps the same turret from getting a second player from the push below,
        // which also serves when there is no account controller.
        list.push_back(std::make_shared<PlayerController>(accounts->SharedAccount(), turret));
        return;
      }
    }
    list.push_back(std::make_shared<PlayerController>(std::move(account), turret));
  };
  add(gameNetworkMatch->LocalParticipant(), GetLocalPlayerTurret());
  add(gameNetworkMatch->RemoteParticipant(), GetOpponentPlayerTurret());
  return list;
}

void HeadToHeadMatchConfig::SetPrefab(const MatchConfig* value) {
  MatchConfig::SetPrefab(value);
  // The cast gives null for a null value and for a config of another kind. In both cases, and when
  // the template has no match, the match already held stays in place.
  const auto* source = dynamic_cast<const HeadToHeadMatchConfig*>(value);
  if (source == nullptr || !source->gameNetworkMatch) return;
  gameNetworkMatch = source->gameNetworkMatch;
  gameNetworkMatch->SetCurrent();
}

void HeadToHeadMatchConfig::BeginListeningToGameplayControllerEvents() {
  MatchConfig::BeginListeningToGameplayControllerEvents();
  if (velmorra::GameplayController* controller = GameplayController()) {
    controller->SetGameplayDisabled(gameplayDisabled);
    controller->SetRewardDisabled(rewardDisabled);
  }
}

// ---------------------------------------------------------------------------------------------

void HeadToHeadBuildMatchConfig::BeginListeningToGameplayControllerEvents() {
  // The base runs first, so the two switches are on the controller before the handlers below are
  // attached.
  HeadToHeadMatchConfig::BeginListeningToGameplayControllerEvents();
  velmorra::GameplayController* controller = GameplayController();
  if (controller == nullptr) return;
  controller->BattlefieldChanged.Add(this, &HeadToHeadBuildMatchConfig::GameplayBattlefieldChanged);
  controller->BattlefieldBuilt.Add(this, &HeadToHeadBuildMatchConfig::GameplayBattlefieldBuilt);
  // Remembers which controller got the handlers, so that they are later removed from that one even
  // if GameplayController() returns another by then.
  listened_ = controller;
}

void HeadToHeadBuildMatchConfig::EndListeningToGameplayControllerEvents() {
  if (velmorra::GameplayController* controller = listened_.Get()) {
    controller->BattlefieldChanged.Remove(this, &HeadToHeadBuildMatchConfig::GameplayBattlefieldChanged);
    controller->BattlefieldBuilt.Remove(this, &HeadToHeadBuildMatchConfig::GameplayBattlefieldBuilt);
    listened_ = nullptr;
  }
  HeadToHeadMatchConfig::EndListeningToGameplayControllerEvents();
}

void HeadToHeadBuildMatchConfig::GameplayBattlefieldChanged(velmorra::GameplayController&) {
  const auto& match = GameNetworkMatch();
  if (!match || turnEnded_) return;
  match->SetTurret(match->LocalParticipant(), TurretRecord(GetLocalPlayerTurret()));
}

// The order matters: the finished turret is stored first, because the change handler does nothing
// once turnEnded_ is set. The flag then goes up before EndTurn, so events raised during that call
// neither rewrite the turret nor end the turn twice.
void HeadToHeadBuildMatchConfig::GameplayBattlefieldBuilt(velmorra::GameplayController& controller) {
  const auto& match = GameNetworkMatch();
  if (!match || turnEnded_) return;
  GameplayBattlefieldChanged(controller);
  turnEnded_ = true;
  match->EndTurn();
}

// ---------------------------------------------------------------------------------------------

void HeadToHeadBattleMatchConfig::BeginListeningToGameplayControllerEvents() {
  HeadToHeadMatchConfig::BeginListeningToGameplayControllerEvents();
  velmorra::GameplayController* controller = GameplayController();
  if (controller == nullptr) return;
  // The floors of this turn come from the stored turrets, so building by hand is switched off.
  controller->SetBuildingInteractionDisabled(true);
  controller->BeginBattlefieldBuilding.Add(this, &HeadToHeadBattleMatchConfig::GameplayBeginBattlefieldBuilding);
  controller->MatchIsEnded.Add(this, &HeadToHeadBattleMatchConfig::GameplayMatchIsEnded);
  listened_ = controller;
}

void HeadToHeadBattleMatchConfig::EndListeningToGameplayControllerEvents() {
  if (velmorra::GameplayController* controller = listened_.Get()) {
    controller->BeginBattlefieldBuilding.Remove(this, &HeadToHeadBattleMatchConfig::GameplayBeginBattlefieldBuilding);
    controller->MatchIsEnded.Remove(this, &HeadToHeadBattleMatchConfig::GameplayMatchIsEnded);
    listened_ = nullptr;
  }
  HeadToHeadMatchConfig::EndListeningToGameplayControllerEvents();
}

// Replaces the block list of the builder at this index with the participant's stored turret. The
// caller must have checked that there is a match. If the builder, the stored turret or the
// archives are missing, the authored list stays untouched.
void HeadToHeadBattleMatchConfig::LoadBuilder(std::size_t index, GameNetworkParticipant* participant) {
  velmorra::BuilderCoordinator* coordinator = BuilderCoordinator();
  if (coordinator == nullptr || index >= coordinator->OrderedBuilders().size()) return;
  auto* builder = dynamic_cast<TurretBuilder*>(coordinator->OrderedBuilders()[index].Get());
  const GameNetworkMatchTurret* turret = GameNetworkMatch()->GetTurret(participant);
  ArchiveController* archives = ArchiveController::SharedController();
  if (builder == nullptr || turret == nullptr || archives == nullptr) return;
  auto& blocks = builder->AutoBlockPrefabs();
  blocks.clear();
  // Unknown identifiers and items without a block are dropped, so six identifiers with one unknown
  // give five blocks, and a maximum of five below.
  for (const std::string& identifier : turret->SelectedBlocks) {
    if (const BlockArchiveItem* item = archives->GetBlockItem(identifier); item && item->Block()) blocks.emplace_back(item->Block());
  }
  // An automatic builder finishes at its maximum: the stored turret's size is that maximum, so
  // that a turret of fewer blocks than the authored maximum is finished too.
  if (auto* automatic = dynamic_cast<AlternateAutoTurretBuilder*>(builder)) automatic->SetMaxNumberOfBlocks(static_cast<int>(blocks.size()));
}

void HeadToHeadBattleMatchConfig::GameplayBeginBattlefieldBuilding(velmorra::GameplayController& controller) {
  if (&controller != GameplayController() || !GameNetworkMatch()) return;
  // Index 0 must be the local turret's builder and index 1 the opponent's in the coordinator's
  // order; swapped, the players would get each other's turrets.
  LoadBuilder(0, GameNetworkMatch()->LocalParticipant());
  LoadBuilder(1, GameNetworkMatch()->RemoteParticipant());
}

namespace {

// Judges one side from its own turret alone: missing or down to its base blocks is a loss,
// anything more a win. The turret's reward is passed on even for a loss.
GameNetworkBattleResult ResultOf(Turret* turret, bool local) {
  GameNetworkBattleResult result;
  result.BattleOutcome = turret == nullptr || turret->HasOnlyBaseBlocks() ? GameNetworkBattleResult::Outcome::Lost
                                                                         : GameNetworkBattleResult::Outcome::Won;
  result.ValorPointReward = turret ? turret->Reward() : 0;
  result.IsLocalBattle = local;
  return result;
}

}  // namespace

void HeadToHeadBattleMatchConfig::RecordResults(GameNetworkBattleResult local, GameNetworkBattleResult remote) {
  const auto& match = GameNetworkMatch();
  // One battle turn records its results once: leaving after the end records nothing more.
  if (!match || resultsRecorded_) return;
  // Set before the calls below, so a quit arriving during them finds the results already recorded.
  // Both results must be in the match before EndTurn.
  resultsRecorded_ = true;
  match->AddBattleResult(match->LocalParticipant(), local);
  match->AddBattleResult(match->RemoteParticipant(), remote);
  match->EndTurn();
}

void HeadToHeadBattleMatchConfig::GameplayMatchIsEnded(velmorra::GameplayController&, Turret* localTurret) {
  RecordResults(ResultOf(localTurret, true), ResultOf(GetOpponentPlayerTurret(), false));
}

// No turret is looked at here: quitting counts as a loss even with floors still standing. The
// braces give outcome, valor and the local flag, in that order.
void HeadToHeadBattleMatchConfig::HandleQuit() {
  RecordResults({GameNetworkBattleResult::Outcome::Lost, 0, true}, {GameNetworkBattleResult::Outcome::Won, 0, false});
}

}  // namespace velmorra
