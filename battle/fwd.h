#pragma once
/// Forward declarations and the small shared vocabulary of the battle model, so that the
/// headers of actors, abilities, modifiers and zones stay light and can name each other.

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmorra {

/// What an actor is for targeting policies; `Actor::Trait` names the same enumeration.
enum class ActorTrait : std::int32_t { None = 0, Block = 1, Unit = 2, Collectible = 3 };

/// What an ability effect is doing, for views, input and trait disablers;
/// `AbilityEffect::Trait` names the same enumeration. Defined here because actors keep lists
/// of disabled effect traits without needing the effect classes.
enum class AbilityEffectTrait : std::int32_t {
  None = 0,
  Attack = 1,
  Creation = 2,
  CollectibleSearching = 3,
  CollectiblePickUp = 4,
  Basic = 5,
  Shield = 6,
  Moving = 7,
  Stunned = 8,
  Death = 9,
};


// battle/model
class Actor;
class CombatActor;
class Unit;
class Block;
class Turret;
class Team;
class NeutralZone;
class Collectible;
class ActivatedCollectibleContext;
class CollectibleGenerator;
class CollectibleTableEntry;
class ICombatZone;
class IFoundationVisitor;
class GameplayControllerBase;
class BlockLevelUpCostConfig;
class CombatGoldContext;
class Context;
class CombatStat;
class PercentageCombatStat;
class ConvergingCombatStat;
class CombatStatUtils;
class CombatDamage;
class CombatDamageOverTime;
class CombatStatLogic;
class DefensiveStatLogic;
class ActorLevelConfig;
class ActorLevelBonus;
class ActorLevelStatBonus;
class ActorLevelToughnessBonus;
class ActorStatProgression;
class ActorStatProgressionCollection;

// battle/gameplay (gold economy)
class CombatGoldConfig;
class CombatGoldGenerator;
class MatchDurationTimer;

// battle/build
class Builder;
class TurretBuilder;
class AlternateTurretBuilder;
class AlternateAutoTurretBuilder;
class InteractiveTurretBuilder;
class NeutralZoneBuilder;
class BuilderCoordinator;

// battle/modifiers
class Modifier;
class ModifierContext;
class TimedModifier;
class TimedModifierContext;
class DurationModifier;
class DurationModifierContext;
class CombatStatModifierConfig;
class AbilityActivationModifier;
class AbilityActivationModifierContext;
class DamageOverTimeModifier;
class DamageOverTimeModifierContext;
class CombatStatsModifierContext;
class TimedCombatStatsModifierContext;
class ShieldModifierContext;
class GoldRewardModifierContext;
class LevelUpCostModifierContext;
class LifestealModifierContext;
class ToughnessBasedDamageModifierContext;
class ToughnessBonusModifierContext;

// battle/abilities
class Ability;
class AbilityCooldownContext;
class AbilityActivationContext;
class AbilityActivationCoordinator;
class AbilityActivatedNotification;
class AbilityEffect;
class AbilityEffectContext;
class UnitAttackEffect;
class UnitCreationEffect;
class UnitHealingEffect;

/// A new list of combat actors built by a target query; its pointers are valid for the call.
using CombatActorList = std::vector<CombatActor*>;
/// A target query that may answer "no list at all" (null) as well as an empty list.
using OptionalCombatActorList = std::optional<CombatActorList>;
/// A list of actors held by reference.
using ActorList = std::vector<engine::Ref<Actor>>;
/// A shared actor list: a neutral zone hands out its live list, other zones a new one; null
/// stands for "no list".
using SharedActorList = std::shared_ptr<ActorList>;

}  // namespace velmorra
