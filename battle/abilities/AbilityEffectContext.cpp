#include "battle/abilities/AbilityEffectContext.h"

#include "battle/model/CombatActor.h"

#include <algorithm>
#include <atomic>

namespace velmorra {

namespace {
std::uint64_t NextFloatKeyId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

FloatKey::FloatKey(std::string name) : name_(std::move(name)), id_(NextFloatKeyId()) {}

std::vector<CombatActor*> AbilityEffectContext::Targets() const {
  std::vector<CombatActor*> alive;
  alive.reserve(targets_.size());
  for (const engine::Ref<CombatActor>& target : targets_) {
    if (CombatActor* actor = target.Get()) alive.push_back(actor);
  }
  return alive;
}

CombatActor* AbilityEffectContext::FirstTarget() const {
  for (const engine::Ref<CombatActor>& target : targets_) {
    if (CombatActor* actor = target.Get()) return actor;
  }
  return nullptr;
}

void AbilityEffectContext::AddTarget(CombatActor* target) {
  if (target == nullptr) return;
  if (std::ranges::find(targets_, engine::Ref<CombatActor>(target)) != targets_.end()) return;
  targets_.emplace_back(target);
}

void AbilityEffectContext::RemoveTarget(CombatActor* target) {
  if (target == nullptr) return;
  auto it = std::ranges::find(targets_, engine::Ref<CombatActor>(target));
  if (it != targets_.end()) targets_.erase(it);
}

void AbilityEffectContext::AddTargets(const std::vector<CombatActor*>& targets) {
  for (CombatActor* target : targets) AddTarget(target);
}

std::optional<float> AbilityEffectContext::GetFloat(const std::string& key) const {
  if (const float* kept = KeptFloatOf(key)) return *kept;
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  if (const float* value = std::any_cast<float>(&it->second)) return *value;
  return std::nullopt;
}

void AbilityEffectContext::SetFloat(const std::string& key, float value) {
  // Written in place, so the places kept by FloatSlot stay true.
  if (float* existing = FloatSlot(key)) {
    *existing = value;
    return;
  }
  data_[key] = value;
}

float* AbilityEffectContext::FindFloatSlot(const std::string& key, std::uint64_t id) {
  // A place kept under the plain name (SetFloat keeps one) is taken over by the key.
  if (id != 0) {
    for (KeptFloat& kept : kept_) {
      if (kept.value != nullptr && kept.id == 0 && kept.key == key) {
        kept.id = id;
        return kept.value;
      }
    }
  }
  auto it = data_.find(key);
  if (it == data_.end()) return nullptr;
  float* value = std::any_cast<float>(&it->second);
  if (value == nullptr) return nullptr;
  KeptFloat& slot = kept_[nextKept_];
  nextKept_ = (nextKept_ + 1) % kept_.size();
  slot.key = key;
  slot.id = id;
  slot.value = value;
  return value;
}

void AbilityEffectContext::ForgetKeptFloats() {
  for (KeptFloat& kept : kept_) kept.value = nullptr;
}

}  // namespace velmorra
