#include "battle/abilities/AbilityEffectContext.h"

#include "battle/model/CombatActor.h"

#include <algorithm>

namespace velmorra {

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
  if (float* kept = KeptFloatOf(key)) {
    *kept = value;
    return;
  }
  data_[key] = value;
}

float* AbilityEffectContext::KeepFloat(const std::string& key) {
  auto it = data_.find(key);
  if (it == data_.end()) return nullptr;
  const float* value = std::any_cast<float>(&it->second);
  if (value == nullptr) return nullptr;
  const float kept = *value;
  data_.erase(it);
  KeptFloat& slot = kept_[nextKept_];
  nextKept_ = (nextKept_ + 1) % kept_.size();
  if (slot.held) data_[slot.key] = slot.value;
  slot.key = key;
  slot.value = kept;
  slot.held = true;
  return &slot.value;
}

void AbilityEffectContext::ReturnKeptFloats() const {
  for (KeptFloat& kept : kept_) {
    if (!kept.held) continue;
    data_[kept.key] = kept.value;
    kept.held = false;
  }
}

}  // namespace velmorra
