/*
 * Stores a running effect's targets and named values. Targets are weak references in insertion
 * order, filtered for live actors on reading, and they move from two places in the object to a
 * vector when a third arrives. A float sits either in the map or in one of four kept places, and
 * moves between them as it is asked for or displaced. Two kept floats can be lent to an outside
 * clock, and the lending has to end before their places are reused or the context goes away.
 */
#include "battle/abilities/AbilityEffectContext.h"

#include "battle/model/CombatActor.h"

#include <algorithm>
#include <atomic>

namespace velmorra {

namespace {
std::uint32_t NextFloatKeyId() {
  static std::atomic<std::uint32_t> next{1};
  // Counting starts at 1 because 0 marks a place kept for a plain name. Relaxed order is enough,
  // as only the uniqueness of the number matters.
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

FloatKey::FloatKey(std::string name) : name_(std::move(name)), id_(NextFloatKeyId()) {}

std::vector<CombatActor*> AbilityEffectContext::Targets() const {
  std::vector<CombatActor*> alive;
  const std::span<const engine::Ref<CombatActor>> targets = TargetRefs();
  alive.reserve(targets.size());
  for (const engine::Ref<CombatActor>& target : targets) {
    if (CombatActor* actor = target.Get()) alive.push_back(actor);
  }
  return alive;
}

TargetSnapshot AbilityEffectContext::AliveTargets() const {
  TargetSnapshot alive;
  const std::span<const engine::Ref<CombatActor>> targets = TargetRefs();
  // The choice goes by references held, not by live actors: five references with two alive still
  // use the vector. If none is alive, the vector is empty and the count is 0, so the snapshot is
  // an empty range.
  if (targets.size() > TargetSnapshot::kFew) {
    alive.many_ = Targets();
    alive.count_ = alive.many_.size();
    return alive;
  }
  for (const engine::Ref<CombatActor>& target : targets) {
    if (CombatActor* actor = target.Get()) alive.few_[alive.count_++] = actor;
  }
  return alive;
}

int AbilityEffectContext::TargetCount() const {
  return static_cast<int>(std::ranges::count_if(TargetRefs(), [](const engine::Ref<CombatActor>& target) {
    return target.Get() != nullptr;
  }));
}

CombatActor* AbilityEffectContext::FirstTarget() const {
  for (const engine::Ref<CombatActor>& target : TargetRefs()) {
    if (CombatActor* actor = target.Get()) return actor;
  }
  return nullptr;
}

void AbilityEffectContext::AddTarget(CombatActor* target) {
  if (target == nullptr) return;
  const engine::Ref<CombatActor> added(target);
  const std::span<const engine::Ref<CombatActor>> held = TargetRefs();
  if (std::ranges::find(held, added) != held.end()) return;
  // Once the vector is in use, additions go there even if removals brought it down to one or two,
  // which keeps all targets in one ordered list.
  if (!spilledTargets_.empty()) {
    spilledTargets_.push_back(added);
  } else if (fewTargetCount_ < kFewTargets) {
    fewTargets_[fewTargetCount_++] = added;
  } else {
    // For a third target C after A and B, the two held ones move first, so the vector reads A, B,
    // C.
    spilledTargets_.reserve(kFewTargets + 1);
    for (engine::Ref<CombatActor>& few : fewTargets_) spilledTargets_.push_back(std::move(few));
    spilledTargets_.push_back(added);
    fewTargets_ = {};
    fewTargetCount_ = 0;
  }
}

void AbilityEffectContext::RemoveTarget(CombatActor* target) {
  if (target == nullptr) return;
  const engine::Ref<CombatActor> removed(target);
  if (!spilledTargets_.empty()) {
    auto it = std::ranges::find(spilledTargets_, removed);
    if (it != spilledTargets_.end()) spilledTargets_.erase(it);
    return;
  }
  auto end = fewTargets_.begin() + static_cast<std::ptrdiff_t>(fewTargetCount_);
  auto it = std::ranges::find(fewTargets_.begin(), end, removed);
  if (it == end) return;
  // Shifting left keeps the order: removing A from A, B leaves B in front, and the vacated last
  // place is then cleared.
  std::move(it + 1, end, it);
  fewTargets_[--fewTargetCount_] = {};
}

void AbilityEffectContext::AddTargets(const std::vector<CombatActor*>& targets) {
  for (CombatActor* target : targets) AddTarget(target);
}

std::optional<float> AbilityEffectContext::GetFloat(const std::string& key) const {
  if (const float* kept = KeptFloatOf(key)) return *kept;
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  // The cast needs an exact float; an int or double stored under the name yields nothing.
  if (const float* value = std::any_cast<float>(&it->second)) return *value;
  return std::nullopt;
}

void AbilityEffectContext::SetFloat(const std::string& key, float value) {
  if (float* kept = KeptFloatOf(key)) {
    *kept = value;
    return;
  }
  data_[key] = value;
}

void AbilityEffectContext::SetFloat(const FloatKey& key, float value) {
  if (float* kept = FloatSlot(key)) {
    *kept = value;
    return;
  }
  // Absent, or of another kind in the map: the new float takes the name's place.
  data_.erase(key.Name());
  const std::size_t slot = FreeKeptPlace();
  keptNames_[slot] = &key.Name();
  keptIds_[slot] = key.Id();
  keptValues_[slot] = value;
  keptHeld_[slot] = true;
}

float* AbilityEffectContext::FloatSlotByName(const FloatKey& key) {
  for (std::size_t i = 0; i < kKept; ++i) {
    if (keptHeld_[i] && *keptNames_[i] == key.Name()) {
      keptIds_[i] = key.Id();
      return &keptValues_[i];
    }
  }
  return KeepFloat(key.Name(), key.Id());
}

float* AbilityEffectContext::KeepFloat(const std::string& key, std::uint32_t id) {
  auto it = data_.find(key);
  if (it == data_.end()) return nullptr;
  const float* value = std::any_cast<float>(&it->second);
  if (value == nullptr) return nullptr;
  // Copied before the erase, which destroys the object that the pointer refers to.
  const float kept = *value;
  data_.erase(it);
  const std::size_t slot = FreeKeptPlace();
  // The caller's string may not outlive this call, so the place keeps its own copy of the name.
  keptOwnedNames_[slot] = key;
  keptNames_[slot] = &keptOwnedNames_[slot];
  keptIds_[slot] = id;
  keptValues_[slot] = kept;
  keptHeld_[slot] = true;
  return &keptValues_[slot];
}

std::size_t AbilityEffectContext::FreeKeptPlace() {
  const std::size_t slot = nextKept_;
  // Places are reused in turn, 0, 1, 2, 3, 0, regardless of how recently each was read.
  nextKept_ = (nextKept_ + 1) % kKept;
  // Lent values must come back first; otherwise the map would receive the number from before the
  // lending.
  if (lentClock_ != nullptr && (slot == lentWaited_ || slot == lentTotal_)) EndLending();
  if (keptHeld_[slot]) {
    data_[*keptNames_[slot]] = keptValues_[slot];
    keptHeld_[slot] = false;
  }
  return slot;
}

void AbilityEffectContext::ReturnKeptFloats() const {
  EndLending();
  for (std::size_t i = 0; i < kKept; ++i) {
    if (!keptHeld_[i]) continue;
    data_[*keptNames_[i]] = keptValues_[i];
    keptHeld_[i] = false;
  }
}

// Also clears the clock's borrower, so the clock is not left pointing at a destroyed context.
AbilityEffectContext::~AbilityEffectContext() { EndLending(); }

bool AbilityEffectContext::LendDelayEntries(DelayClock& clock, const FloatKey& waited, const FloatKey& total) {
  if (lentClock_ != nullptr) return false;
  // kKept is one past the last valid index, so it stands for "not found". Both places are looked
  // up before anything is written, so a failed call leaves the clock untouched.
  std::size_t waitedAt = kKept;
  std::size_t totalAt = kKept;
  for (std::size_t i = 0; i < kKept; ++i) {
    if (!keptHeld_[i]) continue;
    if (keptIds_[i] == waited.Id()) waitedAt = i;
    if (keptIds_[i] == total.Id()) totalAt = i;
  }
  if (waitedAt == kKept || totalAt == kKept) return false;
  clock.waited = keptValues_[waitedAt];
  clock.total = keptValues_[totalAt];
  clock.borrower = this;
  // The context keeps the clock's address, so the clock must stay alive and in place until
  // EndLending.
  lentClock_ = &clock;
  lentWaited_ = static_cast<std::uint8_t>(waitedAt);
  lentTotal_ = static_cast<std::uint8_t>(totalAt);
  return true;
}

void AbilityEffectContext::EndLending() const {
  if (lentClock_ == nullptr) return;
  keptValues_[lentWaited_] = lentClock_->waited;
  keptValues_[lentTotal_] = lentClock_->total;
  lentClock_->borrower = nullptr;
  lentClock_ = nullptr;
}

}  // namespace velmorra
