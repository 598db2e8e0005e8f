#include "battle/model/Actor.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivatedNotification.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityActivationCoordinator.h"
#include "battle/abilities/AbilityCooldownContext.h"
#include "battle/abilities/AbilityEffect.h"
#include "battle/model/ActorLevelConfig.h"
#include "battle/model/CombatStat.h"
#include "battle/modifiers/ModifierContext.h"
#include "foundation/EventUtilities.h"
#include "foundation/LinearAttribute.h"
#include "foundation/NotificationCenter.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"

#include <algorithm>
#include <limits>

namespace velmorra {

static engine::Registration<Actor> registration("Actor");
static const bool traitNames = engine::RegisterEnumNames<ActorTrait>(
    {{"None", ActorTrait::None}, {"Block", ActorTrait::Block}, {"Unit", ActorTrait::Unit}, {"Collectible", ActorTrait::Collectible}});

void Actor::Reflect(engine::TypeBuilder<Actor>& type) {
  type.Base<engine::Component>()
      .Field("traits", &Actor::traits)
      .Field("abilities", &Actor::abilities)
      .Field("abilityBeginDelay", &Actor::abilityBeginDelay)
      .Field("statsContainer", &Actor::statsContainer)
      .Field("levelConfigsContainer", &Actor::levelConfigsContainer)
      .Method(BeginAbilityGameplayMethodName, &Actor::BeginAbilityGameplay);
}

Actor::Actor() = default;
Actor::~Actor() {
  // A cooldown held elsewhere outlives its actor: it no longer tells it of its updates.
  for (const auto& [ability, context] : abilityCooldownContexts) StopHearing(*context);
}

// --- data ---------------------------------------------------------------------------------------

void Actor::SetZone(ICombatZone* value) {
  zone_ = value;
  // Tracked through the engine object behind the interface, when there is one.
  auto* object = value != nullptr ? dynamic_cast<engine::Object*>(value) : nullptr;
  zoneToken_ = object != nullptr ? object->Token() : nullptr;
}

void Actor::SetAbilities(std::vector<engine::Ref<Ability>> value) {
  abilities = std::move(value);
  NoteAbilitiesChanged();
}

void Actor::AppendAbility(Ability* ability) {
  abilities.emplace_back(ability);
  NoteAbilitiesChanged();
}

void Actor::EraseAbility(const Ability* ability) {
  if (ability == nullptr) return;
  auto it = std::ranges::find_if(abilities, [ability](const engine::Ref<Ability>& a) { return a.Get() == ability; });
  if (it == abilities.end()) return;
  abilities.erase(it);
  NoteAbilitiesChanged();
}

AbilityCooldownContext* Actor::GetAbilityCooldownContext(const Ability* ability) const {
  if (ability == nullptr) return nullptr;
  for (const auto& [key, context] : abilityCooldownContexts) {
    if (key.Get() == ability) return context.get();
  }
  return nullptr;
}

velmorra::AbilityActivationCoordinator* Actor::AbilityActivationCoordinator() const {
  return abilityActivationCoordinator.Get();
}

void Actor::SetAbilityActivationCoordinator(velmorra::AbilityActivationCoordinator* coordinator) {
  abilityActivationCoordinator = coordinator;
}

void Actor::SetStatsContainer(engine::SceneObject* container) {
  statsContainer = container;
  stats.reset();
}

ChildComponentList<CombatStat>& Actor::Stats() {
  if (!stats) stats = std::make_unique<ChildComponentList<CombatStat>>(statsContainer.Get());
  return *stats;
}

void Actor::SetLevelConfigsContainer(engine::SceneObject* container) {
  levelConfigsContainer = container;
  levelConfigs.reset();
}

ChildComponentList<ActorLevelConfig>& Actor::LevelConfigs() {
  if (!levelConfigs) levelConfigs = std::make_unique<ChildComponentList<ActorLevelConfig>>(levelConfigsContainer.Get());
  return *levelConfigs;
}

void Actor::SetLevel(int value) {
  if (value <= level) return;
  const int previousLevel = level;
  level = value;
  ApplyLevelConfigs(previousLevel);
  LevelWasUpdated();
}

bool Actor::IsDelayingAbilityBegin() const { return IsInvoking(BeginAbilityGameplayMethodName); }

// --- virtual operations -------------------------------------------------------------------------

int Actor::FloorIndex() const {
  ICombatZone* current = Zone();
  return current != nullptr ? current->FloorIndex() : 0;
}

ICombatZone* Actor::UnitZone() { return nullptr; }

GameplayControllerBase* Actor::GameplayController() const {
  ICombatZone* current = Zone();
  return current != nullptr ? current->GameplayController() : nullptr;
}

void Actor::OnUpdate() { UpdateGameplay(); }

void Actor::UpdateGameplay() {
  // An actor that runs nothing (most blocks, most of the time, and a soldier between its
  // cooldowns) only tells its listeners; with none, it has nothing to do, zone or not. Both
  // are read from the actor's first 64 bytes.
  const bool runsPasses = (frameBits_ & (kHoldsCooldowns | kHoldsContexts)) != 0;
  if (!runsPasses && !ModifierContextsUpdated.HasHandlers()) return;
  if (Zone() == nullptr) return;
  if (runsPasses) RunPasses();
  EventUtilities::Notify(ModifierContextsUpdated, *this);
}

void Actor::NoteListsChanged() {
  for (std::size_t i = 0; i < kCooldownsAtHand; ++i) {
    cooldownsAtHand_[i] = i < abilityCooldownContexts.size() ? abilityCooldownContexts[i].second.get() : nullptr;
  }
  frameBits_ = static_cast<std::uint8_t>((frameBits_ & kLetsGo) | (abilityCooldownContexts.empty() ? 0 : kHoldsCooldowns) |
                                         (modifierContexts.empty() ? 0 : kHoldsContexts));
}

void Actor::RunPasses() {
  struct Pass {
    Actor& actor;
    explicit Pass(Actor& a) : actor(a) { ++actor.passDepth_; }
    ~Pass() {
      if (--actor.passDepth_ > 0 || (actor.frameBits_ & kLetsGo) == 0) return;
      actor.frameBits_ = static_cast<std::uint8_t>(actor.frameBits_ & ~kLetsGo);
      actor.cooldownsLetGo_.clear();
      actor.contextsLetGo_.clear();
    }
  } pass(*this);
  // The frame's delta is fixed when the frame begins: both passes use the one read here.
  const float deltaTime = GetWorld().Time().deltaTime;
  if (!abilityCooldownContexts.empty()) UpdateCooldownContexts(deltaTime);
  // Asked after the cooldowns, whose handlers may have added contexts for this frame.
  if (!modifierContexts.empty()) UpdateModifierContexts(deltaTime);
}

// Handlers may start or end cooldowns and contexts of this actor: both passes run over copies
// taken when they begin: up to four cooldowns on the stack (the first three read from the
// actor's own copy of them, next to the pass's counters), more in storage reused from frame
// to frame (a nested pass gets a fresh one). The copies hold plain pointers: what a handler
// removes stays alive in the let-go lists until the pass is over, so a pointer of the copy
// never dangles and is never taken by a context made later. Whether an entry of the copy is
// still held is asked only once something was removed since the copy was taken.
void Actor::UpdateCooldownContexts(float deltaTime) {
  constexpr std::size_t kOnStack = 4;
  AbilityCooldownContext* onStack[kOnStack];
  std::vector<AbilityCooldownContext*> spilled;
  const std::size_t count = abilityCooldownContexts.size();
  AbilityCooldownContext** cooldowns = onStack;
  if (count > kOnStack) {
    spilled.swap(cooldownPass_);
    spilled.clear();
    for (const auto& [ability, context] : abilityCooldownContexts) spilled.push_back(context.get());
    cooldowns = spilled.data();
  } else if (count <= kCooldownsAtHand) {
    for (std::size_t i = 0; i < count; ++i) onStack[i] = cooldownsAtHand_[i];
  } else {
    for (std::size_t i = 0; i < count; ++i) onStack[i] = abilityCooldownContexts[i].second.get();
  }
  const std::uint64_t cooldownRemovals = cooldownRemovals_;
  for (std::size_t i = 0; i < count; ++i) {
    AbilityCooldownContext* context = cooldowns[i];
    // Removed by a handler earlier in this pass.
    if (cooldownRemovals_ != cooldownRemovals && !IsRegistered(*context)) continue;
    if (!StillHasAbilityOf(*context)) {
      RemoveAbilityCooldownContext(context);
      continue;
    }
    context->Advance(deltaTime);
  }
  if (count > kOnStack) {
    spilled.clear();
    cooldownPass_.swap(spilled);
  }
}

// HasAbility(context.GetAbility()), without walking the list while it has not changed since
// the ability was last found in it: a living ability found then is still there.
bool Actor::StillHasAbilityOf(AbilityCooldownContext& context) const {
  const Ability* ability = context.LiveAbility();
  if (ability == nullptr) return false;
  if (context.abilityChangesSeen_ == abilityChanges_) return true;
  if (!HasAbility(ability)) return false;
  context.abilityChangesSeen_ = abilityChanges_;
  return true;
}

void Actor::UpdateModifierContexts(float deltaTime) {
  std::vector<ModifierContext*> contexts;
  contexts.swap(modifierPass_);
  contexts.clear();
  for (const auto& context : modifierContexts) contexts.push_back(context.get());
  const std::uint64_t modifierRemovals = modifierRemovals_;
  for (ModifierContext* context : contexts) {
    // A context removed earlier in this pass (a dismissal from a handler) has ended: it is
    // never updated again, unless it was added back since.
    if (modifierRemovals_ != modifierRemovals &&
        std::ranges::none_of(modifierContexts, [context](const auto& held) { return held.get() == context; })) {
      continue;
    }
    if (!context->IsValid()) {
      context->CancelModification(this);
      RemoveModifierContext(context);
    } else {
      context->UpdateModification(this, deltaTime);
    }
  }
  contexts.clear();
  modifierPass_.swap(contexts);
}

void Actor::BeginGameplay() {
  if (Zone() == nullptr) return;
  ApplyLevelConfig(level);
  EventUtilities::Notify(GameplayBegan, *this);
  Invoke(BeginAbilityGameplayMethodName, abilityBeginDelay);
}

void Actor::BeginAbilityGameplay() {
  if (Zone() == nullptr || AbilityActivationCoordinator() == nullptr) return;
  // An ability's begin handler may change the list (a chain, a dismissal): walk a copy.
  const std::vector<engine::Ref<Ability>> current = abilities;
  for (const auto& ability : current) {
    if (ability) ability->BeginGameplay(*this);
  }
}

bool Actor::IsAbilityActivationLegal(Ability* ability) {
  return IsAbilityCooldownLegal(ability) && !IsAnyTraitDisabled(ability) && AbilityHasPriority(ability) &&
         !IsDelayingAbilityBegin();
}

void Actor::EndGameplay() {
  CancelAbilityCooldownContexts();
  if (!abilityCooldownContexts.empty()) ++cooldownRemovals_;
  if (passDepth_ > 0 && !abilityCooldownContexts.empty()) {
    for (const auto& [ability, context] : abilityCooldownContexts) cooldownsLetGo_.push_back(context);
    frameBits_ |= kLetsGo;
  }
  for (const auto& [ability, context] : abilityCooldownContexts) StopHearing(*context);
  abilityCooldownContexts.clear();
  NoteListsChanged();
  SetZone(nullptr);
}

void Actor::Dismiss() {
  if (velmorra::AbilityActivationCoordinator* coordinator = AbilityActivationCoordinator()) {
    coordinator->CancelAbilityActivationContexts(this, std::numeric_limits<std::int32_t>::max());
  }
  CancelAbilityCooldownContexts();
  RemoveModifierContexts();
  EventUtilities::Notify(Dismissed, *this);
  if (ICombatZone* current = Zone()) current->RemoveActor(this);
}

void Actor::AbilityActivationFinished(AbilityActivationContext& context) {
  EventUtilities::Notify(AbilityFinished, *this, context);
}

void Actor::AbilityActivationCanceled(AbilityActivationContext& context) {
  EventUtilities::Notify(AbilityCanceled, *this, context);
}

void Actor::LevelWasUpdated() {}

void Actor::Accept(IFoundationVisitor* /*visitor*/) {}

// --- abilities ----------------------------------------------------------------------------------

bool Actor::HasAbility(const Ability* ability) const {
  if (ability == nullptr) return false;
  return std::ranges::any_of(abilities, [ability](const engine::Ref<Ability>& a) { return a.Get() == ability; });
}

bool Actor::ActivateAbility(Ability* ability) {
  velmorra::AbilityActivationCoordinator* coordinator = AbilityActivationCoordinator();
  if (coordinator == nullptr || ability == nullptr || !IsAbilityActivationLegal(ability)) return false;
  coordinator->CancelAbilityActivationContexts(this, ability->Priority());
  std::shared_ptr<AbilityActivationContext> context = coordinator->CreateActivationContext(this, ability);
  if (!context) return false;
  EventUtilities::Notify(AbilityActivated, *this, *context);
  if (NotificationCenter* center = NotificationCenter::DefaultCenter()) {
    AbilityActivatedNotification notification(this, ability, AbilityActivatedNotificationName);
    center->PublishNotification(&notification);
  }
  coordinator->AddAbilityActivationContext(context);
  return true;
}

bool Actor::IsAnyTraitDisabled(Ability* ability) const {
  if (ability == nullptr || disabledEffectTraits.empty()) return false;
  std::vector<AbilityEffect::Trait> disabled;
  for (AbilityEffectTrait trait : disabledEffectTraits) disabled.push_back(static_cast<AbilityEffect::Trait>(trait));
  return std::ranges::any_of(ability->Effects(), [&disabled](const engine::Ref<AbilityEffect>& effect) {
    return effect && effect->HasAnyTrait(disabled);
  });
}

bool Actor::AbilityHasPriority(Ability* ability) const {
  if (ability == nullptr) return false;
  velmorra::AbilityActivationCoordinator* coordinator = AbilityActivationCoordinator();
  return coordinator == nullptr || !coordinator->HasActivationAbovePriority(this, ability->Priority());
}

bool Actor::IsAbilityCooldownLegal(Ability* ability) const {
  return ability != nullptr && HasAbility(ability) && GetAbilityCooldownContext(ability) == nullptr;
}

void Actor::AddAbilityCooldownContext(Ability* ability) {
  if (!IsAbilityCooldownLegal(ability)) return;
  auto context = std::make_shared<AbilityCooldownContext>();
  context->SetAbility(ability);
  context->SetOwner(this);
  abilityCooldownContexts.emplace_back(ability, context);
  NoteListsChanged();
  context->listener_ = this;
  context->DidExpire.Add(this, &Actor::CooldownDidExpire);
  context->DidCancel.Add(this, &Actor::CooldownDidCancel);
  EventUtilities::Notify(AbilityCooldownAdded, *this, *context);
}

void Actor::RemoveAbilityCooldownContext(AbilityCooldownContext* context) {
  if (context == nullptr) return;
  StopHearing(*context);
  context->DidExpire.Remove(this, &Actor::CooldownDidExpire);
  context->DidCancel.Remove(this, &Actor::CooldownDidCancel);
  // Found by the context itself: its ability may already have been destroyed.
  if (std::erase_if(abilityCooldownContexts, [this, context](const auto& entry) {
        if (entry.second.get() != context) return false;
        if (passDepth_ > 0) {
          cooldownsLetGo_.push_back(entry.second);
          frameBits_ |= kLetsGo;
        }
        return true;
      }) > 0) {
    ++cooldownRemovals_;
    NoteListsChanged();
  }
}

void Actor::CancelAbilityCooldownContexts() {
  const CooldownContextList cooldowns = abilityCooldownContexts;
  for (const auto& [ability, context] : cooldowns) {
    context->Cancel();
    // A context whose ability left the actor ignores its own cancel notice; it goes all the same.
    RemoveAbilityCooldownContext(context.get());
  }
}

bool Actor::IsRegistered(const AbilityCooldownContext& context) const {
  return std::ranges::any_of(abilityCooldownContexts, [&context](const auto& entry) { return entry.second.get() == &context; });
}

bool Actor::IsCooldownValid(const AbilityCooldownContext& context) const { return HasAbility(context.GetAbility()); }

void Actor::StopHearing(AbilityCooldownContext& context) {
  if (context.listener_ == this) context.listener_ = nullptr;
}

void Actor::CooldownDidUpdate(AbilityCooldownContext& context) {
  // Raised on every frame of every cooldown: the check waits for a listener.
  if (!AbilityCooldownUpdated.HasHandlers() || !IsCooldownValid(context)) return;
  EventUtilities::Notify(AbilityCooldownUpdated, *this, context);
}

void Actor::CooldownDidExpire(AbilityCooldownContext& context) {
  if (!IsCooldownValid(context)) return;
  EventUtilities::Notify(AbilityCooldownExpired, *this, context);
  RemoveAbilityCooldownContext(&context);
}

void Actor::CooldownDidCancel(AbilityCooldownContext& context) {
  if (!IsCooldownValid(context)) return;
  EventUtilities::Notify(AbilityCooldownCanceled, *this, context);
  RemoveAbilityCooldownContext(&context);
}

// --- modifiers and traits -----------------------------------------------------------------------

void Actor::AddModifierContext(std::shared_ptr<ModifierContext> context) {
  if (!context) return;
  if (std::ranges::find(modifierContexts, context) != modifierContexts.end()) return;
  modifierContexts.push_back(context);
  NoteListsChanged();
  context->BeginModification(this);
  EventUtilities::Notify(ModifierContextAdded, *this, *context);
}

void Actor::RemoveModifierContext(ModifierContext* context) {
  if (context == nullptr) return;
  auto it = std::ranges::find_if(modifierContexts, [context](const auto& held) { return held.get() == context; });
  if (it == modifierContexts.end()) return;
  // Held until the events are over: the set may have been its last owner.
  std::shared_ptr<ModifierContext> keep = *it;
  context->EndModification(this);
  if (std::erase(modifierContexts, keep) > 0) {
    ++modifierRemovals_;
    NoteListsChanged();
  }
  EventUtilities::Notify(ModifierContextRemoved, *this, *keep);
  if (passDepth_ > 0) {
    contextsLetGo_.push_back(std::move(keep));
    frameBits_ |= kLetsGo;
  }
}

void Actor::RemoveModifierContexts() {
  const std::vector<std::shared_ptr<ModifierContext>> contexts = modifierContexts;
  for (const auto& context : contexts) RemoveModifierContext(context.get());
}

std::shared_ptr<ModifierContext> Actor::GetModifierContext(const Modifier* modifier) const {
  if (modifier == nullptr) return nullptr;
  for (const auto& context : modifierContexts) {
    if (context->Modifier() == modifier) return context;
  }
  return nullptr;
}

void Actor::AddDisabledEffectTrait(AbilityEffectTrait trait) {
  disabledEffectTraits.push_back(trait);
  if (velmorra::AbilityActivationCoordinator* coordinator = AbilityActivationCoordinator()) {
    coordinator->CancelAbilityActivationContextsIfDisabled(this);
  }
  EventUtilities::Notify(DisabledTraitAdded, *this, trait);
}

void Actor::RemoveDisabledEffectTrait(AbilityEffectTrait trait) {
  auto it = std::ranges::find(disabledEffectTraits, trait);
  if (it != disabledEffectTraits.end()) disabledEffectTraits.erase(it);
  EventUtilities::Notify(DisabledTraitRemoved, *this, trait);
}

// --- queries ------------------------------------------------------------------------------------

bool Actor::HasTrait(Trait trait) const { return std::ranges::find(traits, trait) != traits.end(); }

bool Actor::HasTraits(const std::vector<Trait>* requiredTraits) const {
  if (requiredTraits == nullptr) return true;
  return std::ranges::all_of(*requiredTraits, [this](Trait trait) { return HasTrait(trait); });
}

CombatStat* Actor::GetStat(std::string_view name) { return Stats()[name]; }

ActorLevelConfig* Actor::GetLevelConfig(int levelIndex) {
  if (levelIndex < 0 || levelIndex >= LevelConfigs().Count()) return nullptr;
  return LevelConfigs()[levelIndex];
}

void Actor::ApplyLevelConfig(int levelIndex) {
  if (ActorLevelConfig* config = GetLevelConfig(levelIndex)) config->Apply(this);
}

void Actor::ApplyLevelConfigs(int previousLevel) {
  for (int i = previousLevel + 1; i <= level; ++i) ApplyLevelConfig(i);
}

// --- economy ------------------------------------------------------------------------------------

void Actor::GoldRewardIncoming(CombatGoldContext& context) { EventUtilities::Notify(WillGainGoldReward, *this, context); }

void Actor::LevelUpCostComputationIncoming(FloatLinearAttribute& cost) {
  EventUtilities::Notify(WillComputeLevelUpCost, *this, cost);
}

}  // namespace velmorra
