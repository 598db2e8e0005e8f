#pragma once
/// Everything that acts on the battlefield: a component that owns abilities with their
/// cooldowns, a level with per-level configurations, named combat stats and running modifier
/// contexts. An actor has no gameplay until a zone takes it in; every target query goes
/// through that zone.

#include "battle/fwd.h"
#include "battle/model/ICombatZone.h"
#include "battle/model/InterfaceRef.h"
#include "foundation/ChildComponentList.h"
#include "foundation/Event.h"

#include "engine/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace velmorra {

class FloatLinearAttribute;

/// An actor component; `Turret`, `CombatActor` and the collectible generator derive from it.
class Actor : public engine::Component {
 public:
  /// The kinds of actor that targeting policies require.
  using Trait = ActorTrait;
  /// The running cooldowns by ability, at most one per ability, in the order they started.
  using CooldownContextList = std::vector<std::pair<engine::Ref<Ability>, std::shared_ptr<AbilityCooldownContext>>>;
  /// The name of the notification published for every successful activation.
  static constexpr const char* AbilityActivatedNotificationName = "ActorAbilityActivated";
  /// The method name of the delayed start of the abilities.
  static constexpr const char* BeginAbilityGameplayMethodName = "BeginAbilityGameplay";

  /// No zone, no coordinator, level 0.
  Actor();

 protected:
  /// Only the scene destroys actors.
  ~Actor() override;

 public:
  // --- data -----------------------------------------------------------------------------------
  /// What the actor is for targeting; set in the template.
  const std::vector<Trait>& Traits() const { return traits; }
  /// Configures the traits (templates built in code).
  void SetTraits(std::vector<Trait> value) { traits = std::move(value); }
  /// The zone the actor lives in; null before gameplay begins and after it ends.
  ICombatZone* Zone() const { return zoneToken_ && !zoneToken_->alive ? nullptr : zone_; }
  /// Sets the zone (zones do this when they take the actor in).
  void SetZone(ICombatZone* value);
  /// The actor's abilities, in list order.
  const std::vector<engine::Ref<Ability>>& Abilities() const { return abilities; }
  /// Configures the abilities (templates built in code).
  void SetAbilities(std::vector<engine::Ref<Ability>> value);
  /// Seconds between the beginning of gameplay and the beginning of the abilities.
  float AbilityBeginDelay() const { return abilityBeginDelay; }
  /// Configures the begin delay.
  void SetAbilityBeginDelay(float value) { abilityBeginDelay = value; }
  /// The running cooldown of each ability.
  const CooldownContextList& AbilityCooldownContexts() const { return abilityCooldownContexts; }
  /// The running cooldown of `ability`, or null.
  AbilityCooldownContext* GetAbilityCooldownContext(const Ability* ability) const;
  /// The battle's coordinator, handed down by the zone; null before.
  velmorra::AbilityActivationCoordinator* AbilityActivationCoordinator() const;
  /// Sets the coordinator.
  void SetAbilityActivationCoordinator(velmorra::AbilityActivationCoordinator* coordinator);
  /// The modifier contexts this actor runs, in the order they were added.
  const std::vector<std::shared_ptr<ModifierContext>>& ModifierContexts() const { return modifierContexts; }
  /// Effect traits this actor may not use; a trait may stand in it more than once.
  const std::vector<AbilityEffectTrait>& DisabledEffectTraits() const { return disabledEffectTraits; }
  /// The parent of the actor's stat objects.
  engine::SceneObject* StatsContainer() const { return statsContainer.Get(); }
  /// Configures the stats container and forgets the stat list built so far.
  void SetStatsContainer(engine::SceneObject* container);
  /// The actor's stats by object name, in natural order.
  ChildComponentList<CombatStat>& Stats();
  /// The parent of the level configuration objects.
  engine::SceneObject* LevelConfigsContainer() const { return levelConfigsContainer.Get(); }
  /// Configures the level configurations container and forgets the list built so far.
  void SetLevelConfigsContainer(engine::SceneObject* container);
  /// The configuration of level i at position i.
  ChildComponentList<ActorLevelConfig>& LevelConfigs();
  /// The current level; 0 at creation.
  int Level() const { return level; }
  /// Raises the level: a value not above the current level does nothing; otherwise applies
  /// the configurations of every level reached, in order, then calls LevelWasUpdated once.
  void SetLevel(int value);
  /// True while the delayed start of the abilities is pending.
  bool IsDelayingAbilityBegin() const;

  // --- virtual operations ---------------------------------------------------------------------
  /// The zone's floor; only meaningful with a zone (0 without one).
  virtual int FloorIndex() const;
  /// The zone into which this actor's abilities spawn units; null for a plain actor.
  virtual ICombatZone* UnitZone();
  /// The zone's battle controller, null without a zone.
  virtual GameplayControllerBase* GameplayController() const;
  /// One frame of gameplay: cooldowns, then modifier contexts. Nothing without a zone.
  virtual void UpdateGameplay();
  /// Applies the current level's configuration, raises GameplayBegan and schedules the
  /// abilities' start. Nothing without a zone.
  virtual void BeginGameplay();
  /// Whether `ability` may be activated now.
  virtual bool IsAbilityActivationLegal(Ability* ability);
  /// Cancels the cooldowns and leaves the zone; activations and modifiers stay.
  virtual void EndGameplay();
  /// Cancels activations and cooldowns, removes modifier contexts, raises Dismissed and asks
  /// the zone to let the actor go.
  virtual void Dismiss();
  /// An activation of this actor completed (called by the coordinator).
  virtual void AbilityActivationFinished(AbilityActivationContext& context);
  /// Called once after the level rose; nothing here.
  virtual void LevelWasUpdated();
  /// Double dispatch; a plain actor calls nothing.
  virtual void Accept(IFoundationVisitor* visitor);
  /// This actor as a combat actor, or null: the cast the battle makes on every frame, at
  /// the cost of one call.
  virtual CombatActor* AsCombatActor() { return nullptr; }

  // --- abilities ------------------------------------------------------------------------------
  /// The one entry to start an ability; true when an activation was created and started.
  bool ActivateAbility(Ability* ability);
  /// True when some top-level effect of the ability has a disabled trait.
  bool IsAnyTraitDisabled(Ability* ability) const;
  /// True unless a running activation of this actor has a strictly higher priority.
  bool AbilityHasPriority(Ability* ability) const;
  /// True when the ability is one of the actor's and has no running cooldown.
  bool IsAbilityCooldownLegal(Ability* ability) const;
  /// Starts the ability's cooldown, unless it is not the actor's or already cools down.
  void AddAbilityCooldownContext(Ability* ability);
  /// Forgets a cooldown without any event.
  void RemoveAbilityCooldownContext(AbilityCooldownContext* context);
  /// Cancels every running cooldown (each raises AbilityCooldownCanceled and is removed).
  void CancelAbilityCooldownContexts();
  /// An activation of this actor was cancelled (called by the coordinator).
  void AbilityActivationCanceled(AbilityActivationContext& context);
  /// The delayed start of the abilities (by method name, `abilityBeginDelay` after begin).
  void BeginAbilityGameplay();

  // --- modifiers and traits -------------------------------------------------------------------
  /// Adds and begins a context; null or held contexts are ignored.
  void AddModifierContext(std::shared_ptr<ModifierContext> context);
  /// Ends and removes a held context; others are ignored.
  void RemoveModifierContext(ModifierContext* context);
  /// Removes every held context.
  void RemoveModifierContexts();
  /// The first held context of `modifier`, or null.
  std::shared_ptr<ModifierContext> GetModifierContext(const Modifier* modifier) const;
  /// Disables an effect trait and cancels the running activations that now use one.
  void AddDisabledEffectTrait(AbilityEffectTrait trait);
  /// Lifts one disabling of the trait.
  void RemoveDisabledEffectTrait(AbilityEffectTrait trait);

  // --- queries --------------------------------------------------------------------------------
  /// True when the actor has the trait.
  bool HasTrait(Trait trait) const;
  /// True for a null list, else when the actor has every listed trait.
  bool HasTraits(const std::vector<Trait>* requiredTraits) const;
  /// The stat whose object has that name, or null.
  CombatStat* GetStat(std::string_view name);
  /// The configuration of a level, or null outside the configurations.
  ActorLevelConfig* GetLevelConfig(int levelIndex);
  /// Applies the configuration of level `levelIndex`, when there is one.
  void ApplyLevelConfig(int levelIndex);
  /// Applies the configurations of levels previousLevel + 1 up to Level, in order.
  void ApplyLevelConfigs(int previousLevel);

  // --- economy --------------------------------------------------------------------------------
  /// Raises WillGainGoldReward: a kill reward of this actor is being computed.
  void GoldRewardIncoming(CombatGoldContext& context);
  /// Raises WillComputeLevelUpCost: this actor's level-up price is being computed.
  void LevelUpCostComputationIncoming(FloatLinearAttribute& cost);

  /// Registers the serialized fields and the delayed start.
  static void Reflect(engine::TypeBuilder<Actor>& type);

 protected:
  /// The engine's per-frame step: runs UpdateGameplay.
  void OnUpdate() override;
  /// Adds an ability at the end of the list (a power-up's).
  void AppendAbility(Ability* ability);
  /// Takes the first entry of `ability` out of the list, when there is one.
  void EraseAbility(const Ability* ability);

 public:
  // What a frame reads lies in the actor's first three 64-byte spans (not aligned to lines:
  // the aligned allocator costs more than the lines it saves). The first: the component's
  // fields, the frame bits (Component::frameBits_: whether cooldowns or modifier contexts are
  // held) and this event, so that an actor that runs nothing and has no listener decides so
  // from the bytes its update call reads.
  /// (actor) after each per-frame pass over the modifier contexts.
  Event<Actor&> ModifierContextsUpdated;

 private:
  // The second: the zone (a plain pointer and the life token of the engine object
  // behind it, null for an implementer that is not one) and the lists the passes run over.
  ICombatZone* zone_ = nullptr;
  engine::LifeTokenRef zoneToken_;
  CooldownContextList abilityCooldownContexts;
  std::vector<std::shared_ptr<ModifierContext>> modifierContexts;
  // The third: the changes of the ability list, counted (a cooldown remembers the count
  // at which it last found its ability in the list, and walks the list again only after a
  // change); how many cooldowns and modifier contexts were ever removed (a pass asks whether
  // an entry is still held only after a removal); how deep passes are nested; the event each
  // cooldown's update asks about; the first cooldowns held, as plain pointers in list order
  // (null after the last), which a pass copies instead of reading the list's own storage.
  std::uint64_t abilityChanges_ = 1;
  std::uint64_t cooldownRemovals_ = 0;
  std::uint64_t modifierRemovals_ = 0;
  // While a pass runs (passDepth_ > 0), what leaves the lists is held in the let-go lists
  // below until the outermost pass ends: no entry of a copy is freed, and no new context can
  // take the address of a removed one, before the pass is over.
  int passDepth_ = 0;

 public:
  /// (actor, cooldown) a registered cooldown advanced.
  Event<Actor&, AbilityCooldownContext&> AbilityCooldownUpdated;

 private:
  static constexpr std::size_t kCooldownsAtHand = 3;
  AbilityCooldownContext* cooldownsAtHand_[kCooldownsAtHand] = {};
  // Cold from here on: the storage of a cooldown pass's copy when the actor holds more
  // cooldowns than a pass copies on the stack, and the rest.
  std::vector<AbilityCooldownContext*> cooldownPass_;
  std::vector<ModifierContext*> modifierPass_;
  std::vector<std::shared_ptr<AbilityCooldownContext>> cooldownsLetGo_;
  std::vector<std::shared_ptr<ModifierContext>> contextsLetGo_;
  std::vector<engine::Ref<Ability>> abilities;

 protected:
  float abilityBeginDelay = 0;
  std::vector<Trait> traits;
  engine::Ref<velmorra::AbilityActivationCoordinator> abilityActivationCoordinator;
  std::vector<AbilityEffectTrait> disabledEffectTraits;
  engine::Ref<engine::SceneObject> statsContainer;
  std::unique_ptr<ChildComponentList<CombatStat>> stats;
  engine::Ref<engine::SceneObject> levelConfigsContainer;
  std::unique_ptr<ChildComponentList<ActorLevelConfig>> levelConfigs;
  int level = 0;

 public:
  // --- events ---------------------------------------------------------------------------------
  /// (actor, cooldown) a cooldown was created and registered.
  Event<Actor&, AbilityCooldownContext&> AbilityCooldownAdded;
  /// (actor, cooldown) a registered cooldown ran out; raised before it is removed.
  Event<Actor&, AbilityCooldownContext&> AbilityCooldownExpired;
  /// (actor, cooldown) a registered cooldown was cancelled; raised before it is removed.
  Event<Actor&, AbilityCooldownContext&> AbilityCooldownCanceled;
  /// (actor, activation) an activation was created, before the coordinator registers it.
  Event<Actor&, AbilityActivationContext&> AbilityActivated;
  /// (actor, activation) an activation of this actor completed.
  Event<Actor&, AbilityActivationContext&> AbilityFinished;
  /// (actor, activation) an activation of this actor was cancelled.
  Event<Actor&, AbilityActivationContext&> AbilityCanceled;
  /// (actor, context) after a context was added and began.
  Event<Actor&, ModifierContext&> ModifierContextAdded;
  /// (actor, context) after a context ended and was removed.
  Event<Actor&, ModifierContext&> ModifierContextRemoved;
  /// (actor, trait) after a trait was disabled.
  Event<Actor&, AbilityEffectTrait> DisabledTraitAdded;
  /// (actor, trait) after one disabling of a trait was lifted.
  Event<Actor&, AbilityEffectTrait> DisabledTraitRemoved;
  /// (actor) during dismissal, before the actor leaves its zone.
  Event<Actor&> Dismissed;
  /// (actor) when gameplay begins with a zone.
  Event<Actor&> GameplayBegan;
  /// (actor, gold context) a kill reward of this actor is being computed; handlers may change it.
  Event<Actor&, CombatGoldContext&> WillGainGoldReward;
  /// (actor, cost) this actor's level-up price is being computed; handlers add offsets and factors.
  Event<Actor&, FloatLinearAttribute&> WillComputeLevelUpCost;

 private:
  // A cooldown this actor registered tells it of each update by calling CooldownDidUpdate.
  friend class AbilityCooldownContext;
  // The frame bits: which lists hold something, and whether the let-go lists do.
  static constexpr std::uint8_t kHoldsCooldowns = 1;
  static constexpr std::uint8_t kHoldsContexts = 2;
  static constexpr std::uint8_t kLetsGo = 4;
  void NoteListsChanged();
  void NoteAbilitiesChanged() { ++abilityChanges_; }
  void RunPasses();
  void UpdateCooldownContexts(float deltaTime);
  bool StillHasAbilityOf(AbilityCooldownContext& context) const;
  void UpdateModifierContexts(float deltaTime);
  bool HasAbility(const Ability* ability) const;
  bool IsCooldownValid(const AbilityCooldownContext& context) const;
  bool IsRegistered(const AbilityCooldownContext& context) const;
  // Ends the direct call of a cooldown this actor registered (it left the list, or the actor goes).
  void StopHearing(AbilityCooldownContext& context);
  void CooldownDidUpdate(AbilityCooldownContext& context);
  void CooldownDidExpire(AbilityCooldownContext& context);
  void CooldownDidCancel(AbilityCooldownContext& context);
};

}  // namespace velmorra
