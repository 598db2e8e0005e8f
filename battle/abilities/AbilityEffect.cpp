/*
 * Gives an ability effect its timed run over a context made per activation. GetContext checks the
 * owner and chooses targets, ContextStarted stores zero waited time and the full delay, and
 * ContextUpdated adds frame time until the delay is exceeded, then calls Perform. The start has to
 * come before the updates, because an update that finds no waited time returns without doing
 * anything. These methods change no field of the effect, so its settings stay as configured while
 * contexts run.
 */
#include "battle/abilities/AbilityEffect.h"

#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/abilities/TargetingPolicy.h"
#include "battle/model/CombatActor.h"
#include "battle/model/CombatStat.h"
#include "battle/model/CombatStatUtils.h"
#include "battle/model/IFoundationVisitor.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "foundation/LinearAttribute.h"

#include <algorithm>
#include <any>
#include <string>

namespace velmorra {

static engine::Registration<AbilityEffect> registration("AbilityEffect");

// The keys made once: every running effect reads them on every frame.
const FloatKey& AbilityEffect::DelayElapsedKey() {
  // Built on the first call and kept until the program exits; a context's kept place points at the
  // key's name, so a shorter-lived key would leave it dangling.
  static const FloatKey key(DelayElapsedContextDataKey);
  return key;
}
const FloatKey& AbilityEffect::TotalDelayKey() {
  static const FloatKey key(TotalDelayContextDataKey);
  return key;
}

void AbilityEffect::Reflect(engine::TypeBuilder<AbilityEffect>& type) {
  // TraitName repeats these names by hand, so a new trait needs an entry in both places.
  engine::RegisterEnumNames<AbilityEffect::Trait>({
      {"None", AbilityEffect::Trait::None},
      {"Attack", AbilityEffect::Trait::Attack},
      {"Creation", AbilityEffect::Trait::Creation},
      {"CollectibleSearching", AbilityEffect::Trait::CollectibleSearching},
      {"CollectiblePickUp", AbilityEffect::Trait::CollectiblePickUp},
      {"Basic", AbilityEffect::Trait::Basic},
      {"Shield", AbilityEffect::Trait::Shield},
      {"Moving", AbilityEffect::Trait::Moving},
      {"Stunned", AbilityEffect::Trait::Stunned},
      {"Death", AbilityEffect::Trait::Death},
  });
  type.Field("traits", &AbilityEffect::traits)
      .Field("delay", &AbilityEffect::delay)
      .Field("targeting", &AbilityEffect::targeting)
      .Field("ownerDelayStats", &AbilityEffect::ownerDelayStats);
}

std::string TraitName(AbilityEffect::Trait trait) {
  switch (trait) {
    case AbilityEffect::Trait::None: return "None";
    case AbilityEffect::Trait::Attack: return "Attack";
    case AbilityEffect::Trait::Creation: return "Creation";
    case AbilityEffect::Trait::CollectibleSearching: return "CollectibleSearching";
    case AbilityEffect::Trait::CollectiblePickUp: return "CollectiblePickUp";
    case AbilityEffect::Trait::Basic: return "Basic";
    case AbilityEffect::Trait::Shield: return "Shield";
    case AbilityEffect::Trait::Moving: return "Moving";
    case AbilityEffect::Trait::Stunned: return "Stunned";
    case AbilityEffect::Trait::Death: return "Death";
  }
  // Reached only by a value outside the named traits: 42 comes back as "42".
  return std::to_string(static_cast<int>(trait));
}

TargetingPolicy* AbilityEffect::Targeting() const { return targeting.Get(); }

void AbilityEffect::SetTargeting(TargetingPolicy* policy) { targeting = policy; }

void AbilityEffect::SetOwnerDelayStats(std::vector<engine::Ref<CombatStat>> stats) { ownerDelayStats = std::move(stats); }

CombatActor* AbilityEffect::GetOwnerCombatActor(const AbilityActivationContext& activationContext) {
  Actor* owner = activationContext.Owner();
  return owner != nullptr ? owner->AsCombatActor() : nullptr;
}

std::shared_ptr<AbilityEffectContext> AbilityEffect::GetContext(AbilityActivationContext& activationContext) {
  CombatActor* owner = GetOwnerCombatActor(activationContext);
  if (owner == nullptr) return nullptr;
  TargetingPolicy* policy = targeting.Get();
  // An effect without a policy still runs, with a context that has no targets; null here would
  // refuse it.
  if (policy == nullptr) return std::make_shared<AbilityEffectContext>();
  // Made only once there are targets: a retried activation asks on every frame in vain.
  OptionalCombatActorList targets = policy->GetTargets(owner);
  // A missing list and an empty one count the same: with a policy set, the effect needs at least
  // one target to start.
  if (!targets || targets->empty()) return nullptr;
  auto context = std::make_shared<AbilityEffectContext>();
  context->AddTargets(*targets);
  return context;
}

void AbilityEffect::ContextStarted(AbilityEffectContext* context, AbilityActivationContext& activationContext) {
  if (context == nullptr) return;
  context->SetFloat(DelayElapsedKey(), 0.0f);
  // The delay is worked out once, so a stat that changes during the wait does not move its end.
  // Both entries are stored before EffectStarted, so code reached from that call already finds
  // them.
  context->SetFloat(TotalDelayKey(), GetDelay(activationContext.Owner()));
  activationContext.EffectStarted(*this, *context);
}

void AbilityEffect::ContextUpdated(AbilityEffectContext* context, AbilityActivationContext& activationContext) {
  if (context == nullptr) return;
  // In a frame turn whose clock holds the two entries, they are read there and the context
  // is not read at all; else both are found by name once per context and then read in place.
  if (DelayClock* clock = DelayClock::OfTurn(context)) {
    const float elapsed = clock->waited + GetWorld().Time().deltaTime;
    clock->waited = elapsed;
    // The comparison is strict: with a total of 1 and frames of 0.5, the waited time goes 0.5,
    // 1.0, 1.5 and the third frame is the first to perform. The time is not reset, so later frames
    // perform too.
    if (elapsed > clock->total) Perform(*context, activationContext);
    return;
  }
  float* waited = context->FloatSlot(DelayElapsedKey());
  if (waited == nullptr) return;
  const float elapsed = *waited + GetWorld().Time().deltaTime;
  *waited = elapsed;
  // The new waited time is written before this lookup, since fetching the total can claim a kept
  // place and push the waited entry out, leaving its pointer stale. An absent total counts as 0.
  const float* total = context->FloatSlot(TotalDelayKey());
  if (elapsed > (total != nullptr ? *total : 0.0f)) Perform(*context, activationContext);
}

void AbilityEffect::Perform(AbilityEffectContext&, AbilityActivationContext&) {}

bool AbilityEffect::HasTrait(Trait trait) const { return std::ranges::find(traits, trait) != traits.end(); }

bool AbilityEffect::HasTraits(const std::vector<Trait>& requiredTraits) const {
  // The qualified call skips virtual dispatch, so a subclass that overrides HasTrait does not
  // change this answer unless it overrides this method as well.
  return std::ranges::all_of(requiredTraits, [this](Trait trait) { return AbilityEffect::HasTrait(trait); });
}

bool AbilityEffect::HasAnyTrait(const std::vector<Trait>& requiredTraits) const {
  return std::ranges::any_of(requiredTraits, [this](Trait trait) { return AbilityEffect::HasTrait(trait); });
}

void AbilityEffect::Accept(IFoundationVisitor* visitor) {
  // The argument is an AbilityEffect here, so a subclass must override Accept to reach a more
  // specific Visit overload.
  if (visitor != nullptr) visitor->Visit(*this);
}

float AbilityEffect::GetDelay(Actor* owner) const {
  FloatLinearAttribute total(delay);
  CombatStatUtils::SetupAttribute(&total, owner, &ownerDelayStats);
  // Stats work on a copy, leaving the configured delay alone. With a delay of 2, a composite of 3
  // gives 3 and a composite of 1.5 gives 2.
  return std::max(total.CompositeValue(), delay);
}

}  // namespace velmorra
