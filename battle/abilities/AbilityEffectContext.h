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

  /// The effect's named values ("UnitAttackEffectDelay", "TotalDelay", ...), the kept floats
  /// (below) included. Editing them here forgets which floats are kept.
  std::map<std::string, std::any>& Data() {
    ReturnKeptFloats();
    return data_;
  }
  /// The effect's named values, the kept floats included.
  const std::map<std::string, std::any>& Data() const {
    ReturnKeptFloats();
    return data_;
  }
  /// The float stored under `key`, or nothing when absent or of another kind.
  std::optional<float> GetFloat(const std::string& key) const;
  /// Stores a float under `key`; an existing float is overwritten where it stands.
  void SetFloat(const std::string& key, float value);
  /// The float stored under `key`, to read and write in place, or null when absent or of
  /// another kind. The last two floats asked for are kept in the context itself (the value
  /// leaves the map until Data() is next called, and comes back to it then), so an effect that
  /// reads its entries on every frame neither searches for them nor reads memory away from
  /// its context. A place stays true until the next FloatSlot of another key or Data().
  float* FloatSlot(const std::string& key) {
    if (float* kept = KeptFloatOf(key)) return kept;
    return KeepFloat(key);
  }
  /// True when `key` holds a value.
  bool HasData(const std::string& key) const { return KeptFloatOf(key) != nullptr || data_.contains(key); }

 private:
  /// A float entry held here while it is kept, under its name.
  struct KeptFloat {
    std::string key;
    float value = 0.0f;
    bool held = false;
  };
  /// The kept float of `key`, or null.
  float* KeptFloatOf(const std::string& key) const {
    for (KeptFloat& kept : kept_) {
      if (kept.held && kept.key == key) return &kept.value;
    }
    return nullptr;
  }
  /// Moves the float entry `key` out of the map into a kept place (giving the place's former
  /// float back to the map); null when there is no float under `key`.
  float* KeepFloat(const std::string& key);
  /// Gives every kept float back to the map.
  void ReturnKeptFloats() const;

  // The kept floats first: with the shared state in front of them they are the context's
  // first cache line, which is what a running effect reads on every frame.
  mutable std::array<KeptFloat, 2> kept_;
  std::size_t nextKept_ = 0;
  std::vector<engine::Ref<CombatActor>> targets_;
  mutable std::map<std::string, std::any> data_;
};

}  // namespace velmorra
