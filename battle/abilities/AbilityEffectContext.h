#pragma once
/// The state of one running effect: its targets and its named number bag (the delay entries
/// and whatever the effect keeps between frames).

#include "battle/model/Context.h"
#include "engine/core/Object.h"

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmorra {

class CombatActor;

/// The name of a float entry that effects read on every frame, made once (a static): the
/// place it finds is kept under the key's own number, which no other key ever gets, so
/// reading it again compares a number instead of the name's letters.
class FloatKey {
 public:
  explicit FloatKey(std::string name);
  FloatKey(const FloatKey&) = delete;
  FloatKey& operator=(const FloatKey&) = delete;

  /// The entry's name.
  const std::string& Name() const { return name_; }
  /// The key's number; never 0 and never shared.
  std::uint64_t Id() const { return id_; }

 private:
  std::string name_;
  std::uint64_t id_;
};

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
    return FindFloatSlot(key, 0);
  }
  /// FloatSlot under the key's name; a place kept for this key is found by its number.
  float* FloatSlot(const FloatKey& key) {
    for (const KeptFloat& kept : kept_) {
      if (kept.value != nullptr && kept.id == key.Id()) return kept.value;
    }
    return FindFloatSlot(key.Name(), key.Id());
  }
  /// True when `key` holds a value.
  bool HasData(const std::string& key) const { return data_.contains(key); }

 private:
  std::vector<engine::Ref<CombatActor>> targets_;
  /// A float entry's place, kept under its name.
  struct KeptFloat {
    std::string key;
    std::uint64_t id = 0;  // the FloatKey it was found for, or 0
    float* value = nullptr;
  };
  /// The kept place of `key`, or null.
  float* KeptFloatOf(const std::string& key) const {
    for (const KeptFloat& kept : kept_) {
      if (kept.value != nullptr && kept.key == key) return kept.value;
    }
    return nullptr;
  }
  /// FloatSlot by name: finds the entry and keeps its place (under `id`, 0 for a plain name).
  float* FindFloatSlot(const std::string& key, std::uint64_t id);
  void ForgetKeptFloats();

  std::map<std::string, std::any> data_;
  // Four: an effect that waits reads three entries on every frame (its two delay entries
  // and one of its own).
  std::array<KeptFloat, 4> kept_;
  std::size_t nextKept_ = 0;
};

}  // namespace velmorra
