#include "battle/abilities/AbilityActivationCoordinator.h"

#include "battle/abilities/Ability.h"
#include "battle/abilities/AbilityActivationContext.h"
#include "battle/abilities/AbilityEffect.h"
#include "battle/abilities/AbilityEffectContext.h"
#include "battle/model/Actor.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

namespace velmorra {

static engine::Registration<AbilityActivationCoordinator> registration("AbilityActivationCoordinator");

void AbilityActivationCoordinator::Reflect(engine::TypeBuilder<AbilityActivationCoordinator>& type) {
  // Every running activation first updates in the frame after it started, and before the
  // actors whose cooldowns and modifiers react to it.
  type.ExecutionOrder(-100);
}

void AbilityActivationCoordinator::OnUpdate() { UpdateAbilityActivationContexts(); }

AbilityActivationCoordinator::~AbilityActivationCoordinator() { Release(); }

void AbilityActivationCoordinator::OnDestroy() { Release(); }

void AbilityActivationCoordinator::Release() {
  // During a pass the list keeps its length (the pass walks it) and the activations become
  // tombstones; else it is emptied.
  const bool passing = passDepth_ > 0;
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    AbilityActivationContext* context = slots_[slot].get();
    if (context == nullptr || !IsHeldAt(context, slot)) continue;
    context->holding_ = {};
    if (passing) {
      letGo_.push_back(slots_[slot]);
      tombstones_.push_back(slot);
    }
  }
  ForgetFrameRecords();
  if (!passing) {
    slots_.clear();
    records_.clear();
  }
  byOwner_.clear();
  emptyOwnerLists_ = 0;
  live_ = 0;
}

bool AbilityActivationCoordinator::IsHeldAt(const AbilityActivationContext* context, std::size_t slot) const {
  return context->holding_.coordinator == this && context->holding_.slot == slot;
}

std::vector<std::shared_ptr<AbilityActivationContext>> AbilityActivationCoordinator::AbilityActivationContexts() const {
  std::vector<std::shared_ptr<AbilityActivationContext>> running;
  running.reserve(live_);
  // Tombstones exist only while a pass runs.
  const bool passing = passDepth_ > 0;
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    const std::shared_ptr<AbilityActivationContext>& context = slots_[slot];
    if (context != nullptr && (!passing || IsHeldAt(context.get(), slot))) running.push_back(context);
  }
  return running;
}

void AbilityActivationCoordinator::UpdateAbilityActivationContexts() {
  if (passDepth_ > 0) {
    NestedPass();
    return;
  }
  // The pass walks the list as it stood when the pass began: activations added by the
  // updates are filed after its end and wait for the next frame, and one removed by them
  // stays in its slot as a tombstone (held until the pass ends), so it is still updated when
  // its turn comes and it is still legal.
  ++passDepth_;
  const std::size_t count = slots_.size();
  for (std::size_t slot = 0; slot < count; ++slot) {
    PrefetchTurn(slot);
    // A record names its activation, which is then held in this slot: the slot is not read.
    AbilityActivationContext* context = records_[slot].activation;
    if (context == nullptr) context = slots_[slot].get();
    if (context == nullptr) continue;
    // The run stops at the first void activation; the others wait for the next frame.
    if (!TakeTurn(context, slot)) break;
  }
  --passDepth_;
  for (std::size_t slot : tombstones_) slots_[slot].reset();
  tombstones_.clear();
  Compact();
  if (!letGo_.empty()) {
    // Let go outside the list: an activation's teardown may reach this coordinator again.
    // The two lists' storage is kept from frame to frame (a frame that lets go of a thousand
    // activations would otherwise grow a fresh list each time); a teardown that runs a pass
    // of its own lets go of that pass's activations in a list of its own.
    if (lettingGo_) {
      std::vector<std::shared_ptr<AbilityActivationContext>> letGo;
      letGo.swap(letGo_);
      return;
    }
    lettingGo_ = true;
    letGoing_.swap(letGo_);
    letGoing_.clear();
    lettingGo_ = false;
  }
}

void AbilityActivationCoordinator::NestedPass() {
  // Only the activations held when it begins; the slots of the outer pass's tombstones are
  // not theirs any more.
  std::vector<std::pair<AbilityActivationContext*, std::size_t>> pass;
  pass.reserve(live_);
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    AbilityActivationContext* context = slots_[slot].get();
    if (context != nullptr && IsHeldAt(context, slot)) pass.emplace_back(context, slot);
  }
  ++passDepth_;
  for (const auto& [context, slot] : pass) {
    if (!TakeTurn(context, slot)) break;
  }
  --passDepth_;
}

void AbilityActivationCoordinator::PrefetchTurn(std::size_t slot) const {
  // A large battle's activations and effect contexts lie far apart in memory: what a turn
  // reads is asked for a few turns ahead, so that its turn finds it read. The records
  // themselves are read in order.
  constexpr std::size_t kAhead = 8;
  const std::size_t ahead = slot + kAhead;
  if (ahead >= records_.size()) return;
  const FrameRecord& record = records_[ahead];
  if (record.activation != nullptr) {
    if (record.deathsSeen != engine::LifeTokenDeaths::Count()) {
      for (const engine::LifeTokenRef& token : record.tokens) {
        if (token) __builtin_prefetch(token.operator->());
      }
    }
    // The effect's first line, and the delay entries: in the clock when lent, else in the
    // context's kept floats (behind its shared state).
    if (record.clock != nullptr) {
      __builtin_prefetch(record.clock);
    } else {
      const char* context = reinterpret_cast<const char*>(record.context);
      __builtin_prefetch(context + 24);
      __builtin_prefetch(context + 72);
    }
    __builtin_prefetch(record.effect);
  } else if (const AbilityActivationContext* context = slots_[ahead].get()) {
    __builtin_prefetch(context);
    context->PrefetchRunningEffects();
  }
}

bool AbilityActivationCoordinator::TakeTurn(AbilityActivationContext* context, std::size_t slot) {
  // An ability's effects configured since the records were made void every record.
  if (Ability::EffectsEpoch() != recordsEpoch_) ForgetFrameRecords();
  FrameRecord* record = slot < records_.size() && records_[slot].activation == context ? &records_[slot]
                                                                                       : MakeFrameRecord(context, slot);
  if (record == nullptr) {
    if (WasAbilityActivationContextRemoved(context)) return false;
    context->Update();
    return true;
  }
  // What WasAbilityActivationContextRemoved and Update do for this shape: the activation is
  // legal when every token is alive; its one effect then updates with its context. The
  // activation stays valid through the turn: it is held in its slot or in letGo_ until the
  // pass ends.
  const bool legal = IsRecordLegal(*record);
  assert(legal == context->IsLegal());
  if (!legal) {
    RemoveAbilityActivationContext(context);
    return false;
  }
  // A context that took its delay entries back (its data was read as a whole, say) is
  // updated from its own places from now on.
  if (record->clock != nullptr && record->clock->borrower == nullptr) {
    GiveBackClock(record->clock);
    record->clock = nullptr;
  }
  AbilityEffect* effect = record->effect;
  AbilityEffectContext* effectContext = record->context;
  // The base update reads the delay entries from the clock during this turn.
  const DelayClock::Turn turn(effectContext, record->clock);
  // The record must not be read again in this turn: the call may forget it, and filing a new
  // activation may move it.
  if (passDepth_ > 1) {
    // A pass inside another one takes a share of the context for the call, as a full update:
    // Perform may complete the effect, which erases its context.
    const std::shared_ptr<AbilityEffectContext> share = ShareOf(*context, effectContext);
    effect->ContextUpdated(effectContext, *context);
    return true;
  }
  // The outermost pass takes no share: should the record be forgotten during the call (the
  // effect completes and its context is erased, its context is replaced, the activation is
  // removed), the share is taken then, before the change, and let go when the call is over,
  // which is where a full update lets go of its own.
  turnSlot_ = slot;
  effect->ContextUpdated(effectContext, *context);
  turnSlot_ = kNoTurn;
  if (!turnHolds_.empty()) turnHolds_.clear();
  return true;
}

std::shared_ptr<AbilityEffectContext> AbilityActivationCoordinator::ShareOf(const AbilityActivationContext& context,
                                                                          const AbilityEffectContext* effectContext) {
  for (const auto& [key, running] : context.effectContexts_) {
    if (running.get() == effectContext) return running;
  }
  return nullptr;
}

AbilityActivationCoordinator::FrameRecord* AbilityActivationCoordinator::MakeFrameRecord(
    AbilityActivationContext* context, std::size_t slot) {
  if (slot >= records_.size() || !IsHeldAt(context, slot)) return nullptr;
  const AbilityActivationContext::EffectContextList& running = context->effectContexts_;
  if (running.size() != 1 || running.front().second == nullptr) return nullptr;
  AbilityEffect* effect = running.front().first.Get();
  if (effect == nullptr || !context->IsLegal() || !context->IsTopLevel(effect)) return nullptr;
  const Ability* ability = context->GetAbility();
  FrameRecord record;
  record.activation = context;
  record.effect = effect;
  record.context = running.front().second.get();
  record.tokens[0] = ability->Token();
  record.tokens[1] = context->Owner()->Token();
  // Legal: every top-level effect exists.
  for (const engine::Ref<AbilityEffect>& entry : ability->Effects()) {
    const engine::LifeTokenRef& token = entry.Get()->Token();
    if (!record.tokens[2]) {
      record.tokens[2] = token;
      continue;
    }
    if (record.moreTokens == nullptr) record.moreTokens = std::make_unique<std::vector<engine::LifeTokenRef>>();
    record.moreTokens->push_back(token);
  }
  // Found legal just now.
  record.deathsSeen = engine::LifeTokenDeaths::Count();
  DelayClock* clock = TakeClock();
  if (record.context->LendDelayEntries(*clock, AbilityEffect::DelayElapsedKey(), AbilityEffect::TotalDelayKey())) {
    record.clock = clock;
  } else {
    GiveBackClock(clock);
  }
  recordsEpoch_ = Ability::EffectsEpoch();
  records_[slot] = std::move(record);
  return &records_[slot];
}

bool AbilityActivationCoordinator::IsRecordLegal(FrameRecord& record) {
  const std::uint64_t deaths = engine::LifeTokenDeaths::Count();
  if (record.deathsSeen == deaths) return true;
  for (const engine::LifeTokenRef& token : record.tokens) {
    if (token && !token->alive) return false;
  }
  if (record.moreTokens != nullptr) {
    for (const engine::LifeTokenRef& token : *record.moreTokens) {
      if (!token->alive) return false;
    }
  }
  record.deathsSeen = deaths;
  return true;
}

void AbilityActivationCoordinator::ForgetFrameRecord(std::size_t slot) {
  if (slot >= records_.size()) return;
  FrameRecord& record = records_[slot];
  if (record.activation == nullptr) return;
  // The record whose turn is running: its context is held (taken from the activation, before
  // whatever change this is) until the call is over.
  if (slot == turnSlot_) turnHolds_.push_back(ShareOf(*record.activation, record.context));
  if (record.clock != nullptr) GiveBackClock(record.clock);
  record = {};
}

DelayClock* AbilityActivationCoordinator::TakeClock() {
  if (freeClocks_.empty()) return &clocks_.emplace_back();
  DelayClock* clock = freeClocks_.back();
  freeClocks_.pop_back();
  return clock;
}

void AbilityActivationCoordinator::GiveBackClock(DelayClock* clock) {
  // A clock still lent holds the entries of a living context: a context takes them back
  // itself when it is destroyed.
  if (clock->borrower != nullptr) clock->borrower->EndLending();
  *clock = {};
  freeClocks_.push_back(clock);
}

void AbilityActivationCoordinator::ForgetFrameRecords() {
  for (std::size_t slot = 0; slot < records_.size(); ++slot) ForgetFrameRecord(slot);
  recordsEpoch_ = Ability::EffectsEpoch();
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::CreateActivationContext(Actor* owner,
                                                                                               Ability* ability) {
  if (owner == nullptr || ability == nullptr || ability->Effects().empty()) return nullptr;
  std::shared_ptr<AbilityActivationContext> context = ability->CreateActivationContext();
  if (context == nullptr) return nullptr;
  context->SetAbility(ability);
  context->SetOwner(owner);
  // The effects as they stood when asked for: a context's making may configure them anew.
  const EffectsSnapshot effects(ability->Effects());
  for (const engine::Ref<AbilityEffect>& entry : effects) {
    AbilityEffect* effect = entry.Get();
    if (effect == nullptr) return nullptr;
    std::shared_ptr<AbilityEffectContext> effectContext = effect->GetContext(*context);
    if (effectContext == nullptr) return nullptr;
    context->SetEffectContext(effect, std::move(effectContext));
  }
  return context;
}

void AbilityActivationCoordinator::AddAbilityActivationContext(const std::shared_ptr<AbilityActivationContext>& context) {
  if (context == nullptr || !context->IsLegal()) return;
  // An activation runs in one battle at a time, and once in it.
  if (context->holding_.coordinator != nullptr) return;
  const std::uint64_t ownerId = context->Owner()->InstanceId();
  context->holding_ = {this, slots_.size(), nextSequence_++, ownerId};
  slots_.push_back(context);
  records_.emplace_back();
  ++live_;
  OwnerListFor(ownerId).push_back(context.get());
  context->Start();
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::AddAbilityActivationContext(Actor* owner,
                                                                                                   Ability* ability) {
  std::shared_ptr<AbilityActivationContext> context = CreateActivationContext(owner, ability);
  AddAbilityActivationContext(context);
  return context;
}

void AbilityActivationCoordinator::AbilityActivationDidComplete(AbilityActivationContext& context) {
  std::shared_ptr<AbilityActivationContext> keepAlive = context.weak_from_this().lock();
  if (Actor* owner = context.Owner()) owner->AbilityActivationFinished(context);
  RemoveAbilityActivationContext(&context);
}

void AbilityActivationCoordinator::AbilityActivationDidCancel(AbilityActivationContext& context) {
  std::shared_ptr<AbilityActivationContext> keepAlive = context.weak_from_this().lock();
  if (Actor* owner = context.Owner()) owner->AbilityActivationCanceled(context);
  RemoveAbilityActivationContext(&context);
}

void AbilityActivationCoordinator::RemoveAbilityActivationContext(AbilityActivationContext* context) {
  if (!IsHeld(context)) return;
  const AbilityActivationContext::Holding holding = context->holding_;
  ForgetFrameRecord(holding.slot);
  // Held here until the lists are tidied: the slot may have been its last owner. During a
  // pass the slot keeps it as a tombstone until the pass ends.
  std::shared_ptr<AbilityActivationContext> removed;
  if (passDepth_ > 0) {
    removed = slots_[holding.slot];
    tombstones_.push_back(holding.slot);
  } else {
    removed = std::move(slots_[holding.slot]);
  }
  context->holding_ = {};
  --live_;
  if (auto found = byOwner_.find(holding.ownerId); found != byOwner_.end()) {
    // The owner's list is in registration order: the activation is found by its number.
    std::vector<AbilityActivationContext*>& owned = found->second;
    const bool wasEmpty = owned.empty();
    auto it = std::ranges::lower_bound(owned, holding.sequence, {},
                                       [](const AbilityActivationContext* c) { return c->holding_.sequence; });
    if (it != owned.end() && *it == context) {
      owned.erase(it);
    } else {
      std::erase(owned, context);
    }
    if (!wasEmpty && owned.empty()) ++emptyOwnerLists_;
  }
  if (passDepth_ > 0) letGo_.push_back(std::move(removed));
  Compact();
}

std::vector<AbilityActivationContext*>& AbilityActivationCoordinator::OwnerListFor(std::uint64_t ownerId) {
  if (auto found = byOwner_.find(ownerId); found != byOwner_.end()) {
    if (found->second.empty()) --emptyOwnerLists_;
    return found->second;
  }
  // A few emptied lists are always kept; past that, never more than the lists in use.
  constexpr std::size_t kFewEmptyLists = 16;
  if (emptyOwnerLists_ >= kFewEmptyLists && emptyOwnerLists_ * 2 > byOwner_.size()) {
    std::erase_if(byOwner_, [](const auto& entry) { return entry.second.empty(); });
    emptyOwnerLists_ = 0;
  }
  return byOwner_[ownerId];
}

void AbilityActivationCoordinator::Compact() {
  // Empty slots are dropped once they outnumber the running activations, so a frame's pass
  // and the list's memory stay in proportion to what runs. Not while a pass walks the list.
  if (passDepth_ > 0 || slots_.size() < 64 || live_ * 2 >= slots_.size()) return;
  std::size_t next = 0;
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    if (slots_[slot] == nullptr) continue;
    slots_[slot]->holding_.slot = next;
    if (slot != next) {
      slots_[next] = std::move(slots_[slot]);
      records_[next] = std::move(records_[slot]);
    }
    ++next;
  }
  slots_.resize(next);
  records_.resize(next);
}

bool AbilityActivationCoordinator::WasAbilityActivationContextRemoved(AbilityActivationContext* context) {
  if (context != nullptr && context->IsLegal()) return false;
  RemoveAbilityActivationContext(context);
  return true;
}

const std::vector<AbilityActivationContext*>* AbilityActivationCoordinator::OwnerContexts(const Actor* owner) const {
  if (owner == nullptr) return nullptr;
  auto found = byOwner_.find(owner->InstanceId());
  return found != byOwner_.end() ? &found->second : nullptr;
}

std::vector<std::shared_ptr<AbilityActivationContext>> AbilityActivationCoordinator::OwnerSnapshot(const Actor* owner) const {
  std::vector<std::shared_ptr<AbilityActivationContext>> found;
  const std::vector<AbilityActivationContext*>* owned = OwnerContexts(owner);
  if (owned == nullptr) return found;
  found.reserve(owned->size());
  for (AbilityActivationContext* context : *owned) found.push_back(slots_[context->holding_.slot]);
  return found;
}

std::vector<std::shared_ptr<AbilityActivationContext>> AbilityActivationCoordinator::GetAbilityActivationContexts(
    const Actor* owner) const {
  return OwnerSnapshot(owner);
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::GetActiveContext(const Actor* actor,
                                                                                        const Ability* ability) const {
  const std::vector<AbilityActivationContext*>* owned = OwnerContexts(actor);
  if (owned == nullptr) return nullptr;
  for (AbilityActivationContext* context : *owned) {
    if (context->GetAbility() == ability) return slots_[context->holding_.slot];
  }
  return nullptr;
}

std::shared_ptr<AbilityActivationContext> AbilityActivationCoordinator::GetAbilityActivationContext(
    const Actor* owner, const Ability* ability) const {
  if (owner == nullptr || ability == nullptr) return nullptr;
  return GetActiveContext(owner, ability);
}

bool AbilityActivationCoordinator::IsHeld(const AbilityActivationContext* context) const {
  return context != nullptr && context->holding_.coordinator == this;
}

bool AbilityActivationCoordinator::HasActivationAbovePriority(const Actor* owner, int priority) const {
  const std::vector<AbilityActivationContext*>* owned = OwnerContexts(owner);
  if (owned == nullptr) return false;
  return std::ranges::any_of(*owned, [priority](const AbilityActivationContext* context) {
    const Ability* ability = context->GetAbility();
    return ability != nullptr && ability->Priority() > priority;
  });
}

void AbilityActivationCoordinator::CancelAbilityActivationContexts(Actor* owner, int priority) {
  if (owner == nullptr) return;
  const std::vector<AbilityActivationContext*>* owned = OwnerContexts(owner);
  // Nothing of the owner's runs below that priority: no pass (and no copy) at all.
  if (owned == nullptr || std::ranges::none_of(*owned, [priority](const AbilityActivationContext* context) {
        const Ability* ability = context->GetAbility();
        return ability != nullptr && ability->Priority() < priority;
      })) {
    return;
  }
  const std::vector<std::shared_ptr<AbilityActivationContext>> snapshot = OwnerSnapshot(owner);
  for (const std::shared_ptr<AbilityActivationContext>& context : snapshot) {
    // An activation already cancelled by an earlier cancellation of this pass is not
    // cancelled (and its cancelation handler not run) a second time.
    if (!IsHeld(context.get()) || context->Owner() != owner) continue;
    const Ability* ability = context->GetAbility();
    if (ability != nullptr && ability->Priority() < priority) context->Cancel();
  }
}

void AbilityActivationCoordinator::CancelAbilityActivationContextsIfDisabled(Actor* owner) {
  if (owner == nullptr) return;
  const std::vector<std::shared_ptr<AbilityActivationContext>> snapshot = OwnerSnapshot(owner);
  for (const std::shared_ptr<AbilityActivationContext>& context : snapshot) {
    if (!IsHeld(context.get()) || context->Owner() != owner) continue;
    if (owner->IsAnyTraitDisabled(context->GetAbility())) context->Cancel();
  }
}

}  // namespace velmorra
