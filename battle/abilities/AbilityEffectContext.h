#pragma once
/// The state of one running effect: its targets and its named number bag (the delay entries
/// and whatever the effect keeps between frames).

#include "battle/model/Context.h"
#include "engine/core/Object.h"

#include <any>
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmorra {

class CombatActor;

/// One effect's running state; shared by the activation that holds it (std::shared_ptr).
class AbilityEffectContext : public Context {
 public:
  /// No targets, no data.
  AbilityEffectContext() = default;

  /// A one-shot effect, not a lasting modifier.
  bool IsContinuous() const override { return false; }

  /// The targets that are still alive, in the order they were added; no duplicates.
  std::vector<CombatActor*> Targets() const;
  /// The number of targets still alive.
  int TargetCount() const { return static_cast<int>(Targets().size()); }
  /// The first target, or null when there is none.
  CombatActor* FirstTarget() const;
  /// Adds a target unless it is null or already present.
  void AddTarget(CombatActor* target);
  /// Removes a target when present.
  void RemoveTarget(CombatActor* target);
  /// Adds every entry through AddTarget.
  void AddTargets(const std::vector<CombatActor*>& targets);

  /// The effect's named values ("UnitAttackEffectDelay", "TotalDelay", ...). Editing them
  /// here forgets the places FloatSlot keeps.
  std::map<std::string, std::any>& Data() {
    ForgetKeptFloats();
    return data_;
  }
  /// The effect's named values.
  const std::map<std::string, std::any>& Data() const { return data_; }
  /// The float stored under `key`, or nothing when absent or of another kind.
  std::optional<float> GetFloat(const std::string& key) const;
  /// Stores a float under `key`; an existing float is overwritten where it stands.
  void SetFloat(const std::string& key, float value);
  /// The float stored under `key`, to read and write in place, or null when absent or of
  /// another kind. The entry is found by name once and its place kept (for the last four
  /// keys asked) until the values are next edited through Data(), so an effect that reads
  /// its entries on every frame does not search for them on every frame.
  float* FloatSlot(const std::string& key) {
    if (float* kept = KeptFloatOf(key)) return kept;
    return FindFloatSlot(key);
  }
  /// True when `key` holds a value.
  bool HasData(const std::string& key) const { return data_.contains(key); }

 private:
  std::vector<engine::Ref<CombatActor>> targets_;
  /// A float entry's place, kept under its name.
  struct KeptFloat {
    std::string key;
    float* value = nullptr;
  };
  /// The kept place of `key`, or null.
  float* KeptFloatOf(const std::string& key) const {
    for (const KeptFloat& kept : kept_) {
      if (kept.value != nullptr && kept.key == key) return kept.value;
    }
    return nullptr;
  }
  /// FloatSlot by name: finds the entry and keeps its place.
  float* FindFloatSlot(const std::string& key);
  void ForgetKeptFloats();

  std::map<std::string, std::any> data_;
  // Four: an effect that waits reads three entries on every frame (its two delay entries
  // and one of its own).
  std::array<KeptFloat, 4> kept_;
  std::size_t nextKept_ = 0;
};

}  // namespace velmorra
