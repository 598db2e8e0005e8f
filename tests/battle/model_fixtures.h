#pragma once
// Small fixtures for the battle model tests: a world with a notification center and a
// stand-in controller, and helpers that build actors, stats, levels and turrets in code.

#include "tests/battle/StandInController.h"
#include "tests/support/CallLog.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityActivationCoordinator.h"
#include "battle/abilities/AbilityCooldownContext.h"
#include "battle/abilities/AbilityEffect.h"
#include "battle/model/ActorLevelBonus.h"
#include "battle/model/ActorLevelConfig.h"
#include "battle/model/Block.h"
#include "battle/model/CombatStat.h"
#include "battle/model/NeutralZone.h"
#include "battle/model/Team.h"
#include "battle/model/Turret.h"
#include "battle/model/Unit.h"
#include "battle/modifiers/Modifier.h"
#include "battle/modifiers/ModifierContext.h"
#include "foundation/LinearAttribute.h"
#include "foundation/NotificationCenter.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace velmorratest {

using testsupport::CallLog;

/// A modifier that writes its context hooks into a log as "<name>.Began" and so on.
class LoggingModifier : public velmorra::Modifier {
 public:
  CallLog* log = nullptr;
  void ContextBegan(velmorra::ModifierContext& context) override {
    Write("Began");
    Modifier::ContextBegan(context);
  }
  void ContextUpdated(velmorra::ModifierContext& context, float elapsed) override {
    Write("Updated(" + Format(elapsed) + ")");
    Modifier::ContextUpdated(context, elapsed);
  }
  void ContextEnded(velmorra::ModifierContext& context) override {
    Write("Ended");
    Modifier::ContextEnded(context);
  }
  void ContextCanceled(velmorra::ModifierContext& context) override {
    Write("Canceled");
    Modifier::ContextCanceled(context);
  }
  static std::string Format(float value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }

 private:
  void Write(const std::string& what) {
    if (log != nullptr) log->Add(Name() + "." + what);
  }
};

/// A world with a notification center and a stand-in controller with its coordinator.
class ModelTest : public ::testing::Test {
 protected:
  ModelTest() : world({}), scope(world) {
    world.CreateObject("Notification Center")->AddComponent<velmorra::NotificationCenter>();
    controller = StandInController::Create(world);
  }

  // Declared before the world: handlers that write into it may still run while the world
  // tears down.
  CallLog log;
  engine::World world;
  engine::WorldScope scope;
  StandInController* controller = nullptr;

  /// A new object with one component of type T.
  template <typename T>
  T* Make(const std::string& name, engine::SceneObject* parent = nullptr) {
    return world.CreateObject(name, parent)->AddComponent<T>();
  }

  /// A stat named `name` with base `value` under the actor's stats container (created on
  /// first use), of type S.
  template <typename S = velmorra::CombatStat>
  S* AddStat(velmorra::Actor* actor, const std::string& name, float value) {
    engine::SceneObject* container = actor->StatsContainer();
    if (container == nullptr) {
      container = world.CreateObject("Stats", &actor->GetSceneObject());
      actor->SetStatsContainer(container);
    }
    S* stat = Make<S>(name, container);
    stat->Amount().SetBaseValue(value);
    actor->Stats().SetNeedsRefresh();
    return stat;
  }

  /// A free-standing formula stat (as a damage packet or modifier holds them).
  template <typename S>
  S* FormulaStat(const std::string& name, float ownAmount) {
    S* stat = Make<S>(name);
    stat->Amount().SetBaseValue(ownAmount);
    return stat;
  }

  /// A level configuration named `name` under the actor's level container (created on first use).
  velmorra::ActorLevelConfig* AddLevel(velmorra::Actor* actor, const std::string& name) {
    engine::SceneObject* container = actor->LevelConfigsContainer();
    if (container == nullptr) {
      container = world.CreateObject("Levels", &actor->GetSceneObject());
      actor->SetLevelConfigsContainer(container);
    }
    auto* config = Make<velmorra::ActorLevelConfig>(name, container);
    config->SetBonusContainer(&config->GetSceneObject());
    actor->LevelConfigs().SetNeedsRefresh();
    return config;
  }
  velmorra::ActorLevelStatBonus* AddStatBonus(velmorra::ActorLevelConfig* config, const std::string& stat, float bonus) {
    auto* added = Make<velmorra::ActorLevelStatBonus>(stat, &config->GetSceneObject());
    added->SetBonus(bonus);
    config->Bonuses().SetNeedsRefresh();
    return added;
  }
  velmorra::ActorLevelToughnessBonus* AddToughnessBonus(velmorra::ActorLevelConfig* config, float bonus) {
    auto* added = Make<velmorra::ActorLevelToughnessBonus>("Toughness", &config->GetSceneObject());
    added->SetBonus(bonus);
    config->Bonuses().SetNeedsRefresh();
    return added;
  }

  /// A block with a toughness.
  velmorra::Block* MakeBlock(const std::string& name, float toughness, bool isBase = false) {
    auto* block = Make<velmorra::Block>(name);
    block->SetToughness(toughness);
    block->SetIsBaseBlock(isBase);
    block->SetTraits({velmorra::ActorTrait::Block});
    return block;
  }
  /// A unit with a toughness.
  velmorra::Unit* MakeUnit(const std::string& name, float toughness) {
    auto* unit = Make<velmorra::Unit>(name);
    unit->SetToughness(toughness);
    unit->SetTraits({velmorra::ActorTrait::Unit});
    return unit;
  }
  /// A turret with the given blocks on floors 0, 1, ...
  velmorra::Turret* MakeTurret(const std::string& name, std::vector<velmorra::Block*> blocks) {
    auto* turret = Make<velmorra::Turret>(name);
    for (std::size_t i = 0; i < blocks.size(); ++i) turret->SetBlock(static_cast<int>(i), blocks[i]);
    return turret;
  }
  /// A team of turrets with a graveyard, registered with the controller.
  velmorra::Team* MakeTeam(const std::string& name, std::vector<velmorra::Turret*> turrets) {
    auto* team = Make<velmorra::Team>(name);
    std::vector<engine::Ref<velmorra::Turret>> refs(turrets.begin(), turrets.end());
    team->SetTurrets(std::move(refs));
    team->SetGraveyardContainer(world.CreateObject(name + " Graveyard"));
    controller->teams.emplace_back(team);
    return team;
  }
  /// A neutral zone registered with the controller.
  velmorra::NeutralZone* MakeNeutralZone(const std::string& name) {
    auto* zone = Make<velmorra::NeutralZone>(name);
    zone->SetGraveyardContainer(world.CreateObject(name + " Graveyard"));
    controller->neutralZones.emplace_back(zone);
    return zone;
  }
  /// A neutral zone running with the controller's coordinator: actors added to it are in
  /// combat at once (the simplest zone for protocol tests).
  velmorra::NeutralZone* RunningZone() {
    if (!runningZone) {
      runningZone = MakeNeutralZone("Arena");
      runningZone->SetAbilityActivationCoordinator(controller->AbilityActivationCoordinator());
    }
    return runningZone.Get();
  }
  /// A combat actor of type T placed in the running zone, in combat with `toughness`.
  template <typename T = velmorra::Unit>
  T* Fighter(const std::string& name, float toughness) {
    T* actor = Make<T>(name);
    actor->SetToughness(toughness);
    RunningZone()->AddActor(actor);
    return actor;
  }
  /// A modifier of type M named `name`.
  template <typename M = LoggingModifier>
  M* MakeModifier(const std::string& name) {
    return Make<M>(name);
  }
  /// An effect that never completes by itself, with the given traits.
  velmorra::AbilityEffect* EndlessEffect(velmorra::Actor* owner, const std::string& name,
                                         std::vector<velmorra::AbilityEffect::Trait> traits = {}) {
    auto* effect = Make<velmorra::AbilityEffect>(name, &owner->GetSceneObject());
    effect->SetTraits(std::move(traits));
    return effect;
  }
  /// An ability of the actor (appended to its list) with a priority and effects.
  velmorra::Ability* AddAbility(velmorra::Actor* owner, const std::string& name, int priority,
                                std::vector<velmorra::AbilityEffect*> effects) {
    auto* ability = Make<velmorra::Ability>(name, &owner->GetSceneObject());
    ability->SetPriority(priority);
    ability->SetEffects(std::vector<engine::Ref<velmorra::AbilityEffect>>(effects.begin(), effects.end()));
    std::vector<engine::Ref<velmorra::Ability>> abilities = owner->Abilities();
    abilities.emplace_back(ability);
    owner->SetAbilities(std::move(abilities));
    return ability;
  }
  /// Records the actor's activation, cooldown and modifier events into `log`.
  void RecordAbilityEvents(velmorra::Actor* actor) {
    using velmorra::Actor;
    using velmorra::AbilityActivationContext;
    using velmorra::AbilityCooldownContext;
    auto name = [](AbilityActivationContext& c) { return c.GetAbility() ? c.GetAbility()->Name() : std::string("?"); };
    auto cooldownName = [](AbilityCooldownContext& c) { return c.GetAbility() ? c.GetAbility()->Name() : std::string("?"); };
    actor->AbilityActivated.AddFunction(this, [=, this](Actor&, AbilityActivationContext& c) { log.Add("Activated(" + name(c) + ")"); });
    actor->AbilityFinished.AddFunction(this, [=, this](Actor&, AbilityActivationContext& c) { log.Add("Finished(" + name(c) + ")"); });
    actor->AbilityCanceled.AddFunction(this, [=, this](Actor&, AbilityActivationContext& c) { log.Add("Canceled(" + name(c) + ")"); });
    actor->AbilityCooldownAdded.AddFunction(this, [=, this](Actor&, AbilityCooldownContext& c) { log.Add("CooldownAdded(" + cooldownName(c) + ")"); });
    actor->AbilityCooldownExpired.AddFunction(this, [=, this](Actor&, AbilityCooldownContext& c) { log.Add("CooldownExpired(" + cooldownName(c) + ")"); });
    actor->AbilityCooldownCanceled.AddFunction(this, [=, this](Actor&, AbilityCooldownContext& c) { log.Add("CooldownCanceled(" + cooldownName(c) + ")"); });
    actor->ModifierContextAdded.AddFunction(this, [this](Actor&, velmorra::ModifierContext& c) {
      log.Add("ContextAdded(" + (c.Modifier() ? c.Modifier()->Name() : std::string("?")) + ")");
    });
    actor->ModifierContextRemoved.AddFunction(this, [this](Actor&, velmorra::ModifierContext& c) {
      log.Add("ContextRemoved(" + (c.Modifier() ? c.Modifier()->Name() : std::string("?")) + ")");
    });
    actor->Dismissed.AddFunction(this, [this](Actor& a) { log.Add("Dismissed(" + a.Name() + ")"); });
  }
  /// Records the combat protocol events of the actor into `log`, prefixed with its name.
  void RecordCombatEvents(velmorra::CombatActor* actor) {
    using velmorra::CombatActor;
    using velmorra::FloatLinearAttribute;
    const std::string n = actor->Name() + ".";
    actor->WillDealDamage.AddFunction(this, [=, this](CombatActor&, CombatActor& t, FloatLinearAttribute&) { log.Add(n + "WillDealDamage(" + t.Name() + ")"); });
    actor->DidDealDamage.AddFunction(this, [=, this](CombatActor&, CombatActor& t, FloatLinearAttribute&) { log.Add(n + "DidDealDamage(" + t.Name() + ")"); });
    actor->WillTakeDamage.AddFunction(this, [=, this](CombatActor&, FloatLinearAttribute&) { log.Add(n + "WillTakeDamage"); });
    actor->DidTakeDamage.AddFunction(this, [=, this](CombatActor&, FloatLinearAttribute&, velmorra::Context*) { log.Add(n + "DidTakeDamage"); });
    actor->WillKill.AddFunction(this, [=, this](CombatActor&, CombatActor& t) { log.Add(n + "WillKill(" + t.Name() + ")"); });
    actor->DidKill.AddFunction(this, [=, this](CombatActor&, CombatActor& t) { log.Add(n + "DidKill(" + t.Name() + ")"); });
    actor->WillDie.AddFunction(this, [=, this](CombatActor&) { log.Add(n + "WillDie"); });
    actor->DidDie.AddFunction(this, [=, this](CombatActor&) { log.Add(n + "DidDie"); });
    actor->PutOutOfCombat.AddFunction(this, [=, this](CombatActor&, CombatActor* i) {
      log.Add(n + "PutOutOfCombat(" + (i ? i->Name() : std::string("null")) + ")");
    });
    actor->DidDefeatTarget.AddFunction(this, [=, this](CombatActor&, CombatActor& t) { log.Add(n + "DidDefeatTarget(" + t.Name() + ")"); });
    actor->DidHeal.AddFunction(this, [=, this](CombatActor&, FloatLinearAttribute&) { log.Add(n + "DidHeal"); });
    actor->DidApplyHealing.AddFunction(this, [=, this](CombatActor&, CombatActor& t, FloatLinearAttribute&) { log.Add(n + "DidApplyHealing(" + t.Name() + ")"); });
    actor->WillSetCurrentToughness.AddFunction(this, [=, this](CombatActor&) { log.Add(n + "WillSetToughness"); });
    actor->DidSetCurrentToughness.AddFunction(this, [=, this](CombatActor& a) {
      log.Add(n + "DidSetToughness(" + LoggingModifier::Format(a.CurrentToughness()) + ")");
    });
  }
  /// Records a zone's ActorAdded and ActorRemoved.
  void RecordZone(velmorra::ICombatZone* zone, const std::string& label) {
    zone->ActorAdded.AddFunction(this, [=, this](velmorra::ICombatZone&, velmorra::Actor& a) { log.Add(label + ".ActorAdded(" + a.Name() + ")"); });
    zone->ActorRemoved.AddFunction(this, [=, this](velmorra::ICombatZone&, velmorra::Actor& a) { log.Add(label + ".ActorRemoved(" + a.Name() + ")"); });
  }

  /// A new context of `modifier` with owner and target `actor`, added to it.
  std::shared_ptr<velmorra::ModifierContext> Apply(velmorra::Modifier* modifier, velmorra::CombatActor* actor,
                                                   velmorra::Actor* owner = nullptr) {
    std::shared_ptr<velmorra::ModifierContext> context = modifier->CreateContext();
    context->SetOwner(owner != nullptr ? owner : actor);
    context->SetTarget(actor);
    actor->AddModifierContext(context);
    return context;
  }

 private:
  engine::Ref<velmorra::NeutralZone> runningZone;
};

}  // namespace velmorratest
