/*
 * Turns battle events into timed lines and counters. Attach hooks the objects that exist at the
 * start, and those handlers hook blocks as floors are filled and actors as they join a zone. Some
 * facts are spread over several events, so short-lived state links them: dealer_ names who is
 * behind a hit, while lastGrantTurret_ and unclaimedHeals_ tell what a pick-up gave. Line clears
 * the last two, so the order of writing a line and setting them matters.
 */
#include "tests/support/BattleRecorder.h"

#include "app/MatchConfig.h"
#include "battle/build/Builder.h"
#include "battle/build/BuilderCoordinator.h"
#include "battle/build/TurretBuilder.h"
#include "battle/gameplay/GameplayController.h"
#include "battle/model/ActivatedCollectibleContext.h"
#include "battle/model/Block.h"
#include "battle/model/Collectible.h"
#include "battle/model/Context.h"
#include "battle/model/NeutralZone.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"
#include "battle/model/Unit.h"
#include "foundation/LinearAttribute.h"

#include "engine/core/World.h"

#include <fmt/format.h>

#include <algorithm>

namespace velmorratest {

using namespace velmorra;

namespace {
std::string Amount(float value) { return fmt::format("{:.1f}", value); }
}  // namespace

std::string BattleRecorder::Text() const {
  std::string text;
  for (const auto& line : lines_) text += line + "\n";
  return text;
}

// Uses find instead of operator[], so asking for an event that never happened gives 0 without
// adding an entry.
int BattleRecorder::Count(const std::string& what) const {
  auto it = counts_.find(what);
  return it != counts_.end() ? it->second : 0;
}

// A negative start is treated as 0 and a start past the end finds nothing. To look for the next
// match, pass the previous result plus one.
int BattleRecorder::Find(const std::string& fragment, int from) const {
  for (int i = std::max(from, 0); i < static_cast<int>(lines_.size()); ++i) {
    if (lines_[static_cast<std::size_t>(i)].find(fragment) != std::string::npos) return i;
  }
  return -1;
}

void BattleRecorder::Line(const std::string& text) {
  // The time is padded to eight characters with three decimals, so 12.5 seconds is written as
  // "12.500" after two spaces and the texts line up.
  lines_.push_back(fmt::format("{:8.3f} {}", world_.Time().time, text));
  // Both hints describe only what happened since the last line. If they were kept, a later pick-up
  // could be credited to a turret whose gold changed long before.
  lastGrantTurret_ = nullptr;
  unclaimedHeals_.clear();
}

// Labels are looked up by address, and an actor that was not registered falls back to its plain
// name.
std::string BattleRecorder::Label(const Actor* actor) const {
  if (actor == nullptr) return "nobody";
  auto it = labels_.find(actor);
  return it != labels_.end() ? it->second : actor->Name();
}

// --- listening ------------------------------------------------------------------------------

void BattleRecorder::Attach(MatchConfig& match, GameplayController& controller) {
  controller.BattlefieldBuilt.AddFunction(this, [this](GameplayController&) { Line("BattlefieldBuilt"); });
  controller.MatchWillStart.AddFunction(this, [this](GameplayController&) { Line("MatchWillStart"); });
  controller.MatchIsStarted.AddFunction(this, [this](GameplayController&) { Line("MatchIsStarted"); });
  controller.MatchWillEnd.AddFunction(this, [this](GameplayController&, Turret* t) { Line("MatchWillEnd(" + Label(t) + ")"); });
  controller.MatchRewardObtained.AddFunction(this, [this](GameplayController&, int valor) {
    Line("MatchRewardObtained(" + std::to_string(valor) + ")");
  });
  controller.MatchIsEnded.AddFunction(this, [this](GameplayController&, Turret* t) { Line("MatchIsEnded(" + Label(t) + ")"); });

  for (const auto& team : match.Teams()) {
    if (!team) continue;
    team->TurretActorDefeatedTarget.AddFunction(this, [this](Team&, Turret&, CombatActor& actor, CombatActor& target) {
      Counted("kill");
      Line(Label(&actor) + " defeated " + Label(&target));
    });
    team->TurretGameplayEnded.AddFunction(this, [this](Team&, GameplayControllerBase&, Turret& turret) {
      // The valor generators listen from the copy's creation, so the reward is already in.
      Line(Label(&turret) + " gameplay ends, reward " + std::to_string(turret.Reward()));
    });
    team->TeamIsOutOfCombat.AddFunction(this, [this](Team& t) { Line(t.Name() + " out of combat"); });
    for (const auto& turret : team->Turrets()) {
      if (turret) ListenToTurret(*turret);
    }
  }
  if (BuilderCoordinator* coordinator = match.BuilderCoordinator()) {
    for (const auto& builder : coordinator->OrderedBuilders()) {
      if (!builder) continue;
      // Only a TurretBuilder leads to a turret. For other builders the turret is null, and just
      // their finishing is logged.
      auto* turretBuilder = dynamic_cast<TurretBuilder*>(builder.Get());
      ListenToBuilder(*builder, turretBuilder != nullptr ? turretBuilder->Turret() : nullptr);
    }
  }
  for (const auto& zone : match.NeutralZones()) {
    if (zone) ListenToZone(*zone, zone->Name());
  }
}

void BattleRecorder::ListenToBuilder(Builder& builder, Turret* turret) {
  if (turret != nullptr) {
    // Both events run the same scan, which is harmless because floors already seen are skipped.
    builder.ZoneChanged.AddFunction(this, [this, turret](Builder&) { RecordNewFloors(*turret); });
    builder.BuildingProgressed.AddFunction(this, [this, turret](Builder&) { RecordNewFloors(*turret); });
  }
  builder.BuildingFinished.AddFunction(this, [this](Builder& b) { Line(b.Name() + " finished"); });
}

void BattleRecorder::RecordNewFloors(Turret& turret) {
  // Holds the lowest floor not yet logged, starting at 0. Once floors 0 and 1 are recorded it is
  // 2, so the next scan logs floor 2 and does not hook the handlers of the lower blocks a second
  // time.
  int& seen = floorsSeen_[&turret];
  for (const auto& [floor, block] : turret.Blocks()) {
    if (floor < seen || !block) continue;
    // The label is stored before the block's handlers are hooked, so that units joining it are
    // named after turret and block, as in "Turret/Block/Unit".
    labels_[block.Get()] = Label(&turret) + "/" + block->Name();
    Line(Label(&turret) + " floor " + std::to_string(floor) + ": " + block->Name());
    seen = floor + 1;
    ListenToZone(*block, Label(block.Get()));
    ListenToCombatActor(*block);
    block->PutOutOfCombat.AddFunction(this, [this](CombatActor& b, CombatActor*) { Line(Label(&b) + " destroyed"); });
  }
}

void BattleRecorder::ListenToTurret(Turret& turret) {
  labels_[&turret] = turret.Name();
  // The starting gold is the base for the first difference; without it the first change would be
  // reported as if the turret had begun with 0.
  gold_[&turret] = turret.Gold();
  turret.GoldValueChanged.AddFunction(this, [this](Turret& t) {
    // The exchange stores the new amount and returns the old one. A change from 50 to 75 is logged
    // as "gold 75 (+25)", and a loss carries a minus sign.
    const int before = std::exchange(gold_[&t], t.Gold());
    Line(fmt::format("{} gold {} ({:+d})", Label(&t), t.Gold(), t.Gold() - before));
    // Set after Line, which would otherwise clear it, so that a pick-up reported next can name
    // this turret.
    lastGrantTurret_ = &t;
  });
  turret.BlockDidLevelUp.AddFunction(this, [this](Turret&, Block& block) {
    Counted("level-up");
    Line(Label(&block) + " levelled up to " + std::to_string(block.Level()));
  });
  turret.PowerUpValueChanged.AddFunction(this, [this](Turret& t) {
    // The event covers both gaining and losing a power-up. A context with a collectible means one
    // is stored; anything else is taken as use and leaves no grant behind.
    const ActivatedCollectibleContext* stored = t.PowerUpContext();
    if (stored != nullptr && stored->Collectible() != nullptr) {
      Line(Label(&t) + " stores " + Amount(stored->TotalAmount()) + " of " + stored->Collectible()->Name());
      lastGrantTurret_ = &t;
    } else {
      Counted("power-up used");
      Line(Label(&t) + " used its power-up");
    }
  });
  turret.TurretIsOutOfCombat.AddFunction(this, [this](Turret& t) { Line(Label(&t) + " out of combat"); });
}

void BattleRecorder::ListenToZone(ICombatZone& zone, const std::string& label) {
  const bool neutral = dynamic_cast<NeutralZone*>(&zone) != nullptr;
  // The label is captured by value because the handler outlives the argument it came from.
  zone.ActorAdded.AddFunction(this, [this, label, neutral](ICombatZone&, Actor& actor) {
    labels_[&actor] = neutral ? actor.Name() : label + "/" + actor.Name();
    Line(Label(&actor) + (neutral ? " appears" : " joins"));
    auto* combatActor = dynamic_cast<CombatActor*>(&actor);
    if (combatActor == nullptr) return;
    if (neutral) {
      // Collectibles get their own damage handler, since damage to them means that a portion was
      // picked up, not that they were hit.
      combatActor->DidTakeDamage.Add(this, &BattleRecorder::CollectibleTookDamage);
      combatActor->PutOutOfCombat.AddFunction(this, [this](CombatActor& c, CombatActor*) { Line(Label(&c) + " is used up"); });
      combatActor->Dismissed.AddFunction(this, [this](Actor& c) {
        // A collectible dismissed with toughness left ran out of time or was removed unused; one
        // at zero is left to the "is used up" line.
        if (auto* collectible = dynamic_cast<CombatActor*>(&c); collectible != nullptr && collectible->CurrentToughness() > 0) {
          Line(Label(&c) + " vanishes");
        }
      });
      return;
    }
    ListenToCombatActor(*combatActor);
    combatActor->PutOutOfCombat.AddFunction(this, [this](CombatActor& c, CombatActor*) { Line(Label(&c) + " falls"); });
  });
}

void BattleRecorder::ListenToCombatActor(CombatActor& actor) {
  // DidTakeDamage does not pass the dealer, so it is remembered from WillDealDamage until
  // DidDealDamage. Damage taken outside such a pair is logged as coming from "nobody".
  actor.WillDealDamage.AddFunction(this, [this](CombatActor& dealer, CombatActor&, FloatLinearAttribute&) { dealer_ = &dealer; });
  actor.DidDealDamage.AddFunction(this, [this](CombatActor&, CombatActor&, FloatLinearAttribute&) { dealer_ = nullptr; });
  actor.DidTakeDamage.Add(this, &BattleRecorder::ActorTookDamage);
  actor.AbilityCooldownExpired.AddFunction(this, [this](Actor&, AbilityCooldownContext&) { Counted("cooldown expired"); });
  // A heal that no healer claims right after it comes from a collectible (or lifesteal).
  actor.DidHeal.AddFunction(this, [this](CombatActor& healed, FloatLinearAttribute&) { unclaimedHeals_.push_back(&healed); });
  actor.DidApplyHealing.AddFunction(this, [this](CombatActor&, CombatActor& target, FloatLinearAttribute&) {
    // Only the latest heal can be claimed, and only by a healer of the same target. After heals of
    // A and then B, healing applied to B removes B and leaves A unclaimed.
    if (!unclaimedHeals_.empty() && unclaimedHeals_.back() == &target) unclaimedHeals_.pop_back();
    Counted("healing applied");
  });
}

void BattleRecorder::ActorTookDamage(CombatActor& target, FloatLinearAttribute& damage, Context* context) {
  // Continuous damage is counted without a line, so it keeps the log short and leaves the pick-up
  // hints untouched.
  if (context != nullptr && context->IsContinuous()) {
    Counted("continuous damage");
    return;
  }
  const auto* dealer = dealer_;
  // Both sides must be units of different turrets. A null dealer fails the first cast, so
  // ContainerTurret is not called on it.
  if (dynamic_cast<const Unit*>(dealer) != nullptr && dynamic_cast<Unit*>(&target) != nullptr &&
      dealer->ContainerTurret() != target.ContainerTurret()) {
    Counted("unit hit unit");
  }
  Line(Label(dealer) + " hits " + Label(&target) + " for " + Amount(damage.CompositeValue()) + ", " +
       Amount(target.CurrentToughness()) + " left");
}

void BattleRecorder::CollectibleTookDamage(CombatActor& collectible, FloatLinearAttribute& damage, Context*) {
  // A pick-up grants first and then takes the portion from the collectible, so what it gave
  // was recorded just before: a gold or power-up line of the picking turret, or heals.
  std::string picker = lastGrantTurret_ != nullptr ? Label(lastGrantTurret_) : std::string();
  std::string gave;
  // Heals take precedence over a gold or power-up hint, and the turret of the first healed actor
  // is named as the picker. Three unclaimed heals add ", healing 3" to the line.
  if (!unclaimedHeals_.empty()) {
    const Turret* turret = unclaimedHeals_.front()->ContainerTurret();
    picker = Label(turret);
    gave = ", healing " + std::to_string(unclaimedHeals_.size());
  }
  // The counter is keyed by name, so pick-ups from several collectibles of the same name add up.
  Counted("picked up " + collectible.Name());
  Line((picker.empty() ? std::string("nobody") : picker) + " picks up " + Amount(damage.CompositeValue()) + " of " +
       Label(&collectible) + gave);
}

}  // namespace velmorratest
