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
#include <span>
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
  std::uint32_t Id() const { return id_; }

 private:
  std::string name_;
  std::uint32_t id_;
};

/// The targets alive when it was taken, as Targets() lists them, held in place when they are
/// few (a strike has one), so that an effect that works through them makes no vector.
class TargetSnapshot {
 public:
  CombatActor* const* begin() const { return many_.empty() ? few_.data() : many_.data(); }
  CombatActor* const* end() const { return begin() + count_; }
  std::size_t size() const { return count_; }

 private:
  friend class AbilityEffectContext;
  static constexpr std::size_t kFew = 4;
  std::array<CombatActor*, kFew> few_{};
  std::vector<CombatActor*> many_;
  std::size_t count_ = 0;
};

class AbilityEffectContext;
struct DelayClock;

/// The frame turn running now (see DelayClock::Turn).
struct DelayClockTurn {
  const AbilityEffectContext* context = nullptr;
  DelayClock* clock = nullptr;
};

/// The two delay entries of a running effect (the time waited and the time to wait), held for
/// it by whoever runs its frames in order (the activation coordinator), so that a frame of
/// waiting reads this small record instead of the context. While they are lent, the context's
/// own places for the two entries read and write here, so every reader sees one value. The
/// lending ends when the context gives its kept floats back (Data(), or a place wanted for
/// another float), when it is destroyed, and when the holder ends it.
struct DelayClock {
  float waited = 0;
  float total = 0;
  AbilityEffectContext* borrower = nullptr;  // the context whose entries these are; null once given back

  /// The clock of the frame turn running now for `context`, or null (no turn, another
  /// context's, or a context whose entries are in the context itself).
  static DelayClock* OfTurn(const AbilityEffectContext* context) {
    return turn_.context == context ? turn_.clock : nullptr;
  }

  /// Marks, for its lifetime, the turn of `context` whose delay entries `clock` holds (or null).
  class Turn {
   public:
    Turn(const AbilityEffectContext* context, DelayClock* clock) : outer_(turn_) { turn_ = {context, clock}; }
    ~Turn() { turn_ = outer_; }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    DelayClockTurn outer_;
  };

 private:
  // Battles run on one thread, as the engine's objects do.
  static inline DelayClockTurn turn_;
};

/// One effect's running state; shared by the activation that holds it (std::shared_ptr).
/// Aligned on a cache line, so that what a running effect reads on every frame (below) is
/// one line.
class alignas(64) AbilityEffectContext : public Context {
 public:
  /// No targets, no data.
  AbilityEffectContext() = default;
  /// Takes lent delay entries back from their clock first.
  ~AbilityEffectContext() override;

  /// A one-shot effect, not a lasting modifier.
  bool IsContinuous() const override { return false; }

  /// The targets that are still alive, in the order they were added; no duplicates.
  std::vector<CombatActor*> Targets() const;
  /// Targets(), made without a vector when there are few (for the effects that work through
  /// their targets on every strike).
  TargetSnapshot AliveTargets() const;
  /// The number of targets still alive.
  int TargetCount() const;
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
  /// Stores a float under the key's name straight into a kept place (as FloatSlot(key) would
  /// leave it), without passing through the map: an existing float of that name is
  /// overwritten, a float of the name in the map is moved out of it. The key must outlive the
  /// context (keys are statics), whose place names it until Data() gives the float back.
  void SetFloat(const FloatKey& key, float value);
  /// The float stored under `key`, to read and write in place, or null when absent or of
  /// another kind. The last four floats asked for are kept in the context itself (the value
  /// leaves the map until Data() is next called, and comes back to it then), so an effect that
  /// reads its entries on every frame neither searches for them nor reads memory away from
  /// its context. A place stays true until four other keys were asked for or set through
  /// SetFloat(FloatKey), or Data().
  float* FloatSlot(const std::string& key) {
    if (float* kept = KeptFloatOf(key)) return kept;
    return KeepFloat(key, 0);
  }
  /// FloatSlot under the key's name; a float kept for this key is found by its number.
  float* FloatSlot(const FloatKey& key) {
    for (std::size_t i = 0; i < kKept; ++i) {
      if (keptHeld_[i] && keptIds_[i] == key.Id()) return PlaceOf(i);
    }
    return FloatSlotByName(key);
  }
  /// Lends the places of the two delay entries to `clock` (their values move there) when both
  /// are kept floats, under these keys; false, and nothing changes, otherwise. One clock at a
  /// time: false while lent.
  bool LendDelayEntries(DelayClock& clock, const FloatKey& waited, const FloatKey& total);
  /// Takes lent entries back from their clock (the values come back to the context); nothing
  /// when none are lent.
  void EndLending() const;
  /// True when `key` holds a value.
  bool HasData(const std::string& key) const { return KeptFloatOf(key) != nullptr || data_.contains(key); }

 private:
  static constexpr std::size_t kKept = 4;
  /// The kept float of `key`, or null.
  float* KeptFloatOf(const std::string& key) const {
    for (std::size_t i = 0; i < kKept; ++i) {
      if (keptHeld_[i] && *keptNames_[i] == key) return PlaceOf(i);
    }
    return nullptr;
  }
  /// Where kept float `i` lives: in its clock while lent, else here.
  float* PlaceOf(std::size_t i) const {
    if (lentClock_ != nullptr) {
      if (i == lentWaited_) return &lentClock_->waited;
      if (i == lentTotal_) return &lentClock_->total;
    }
    return &keptValues_[i];
  }
  /// FloatSlot(FloatKey) once its number found nothing: a float kept under the same name is
  /// taken over by the key, or the entry is moved out of the map into a kept place.
  float* FloatSlotByName(const FloatKey& key);
  /// Moves the float entry `key` out of the map into a kept place, under `id` (0 for a plain
  /// name), giving the place's former float back to the map; null when there is no float
  /// under `key`.
  float* KeepFloat(const std::string& key, std::uint32_t id);
  /// The next kept place, its former float given back to the map.
  std::size_t FreeKeptPlace();
  /// Gives every kept float back to the map.
  void ReturnKeptFloats() const;

  // The kept floats' numbers, values and marks first: behind the shared state they end within
  // the context's first cache line, which is all a running effect reads on every frame. Four:
  // an effect that waits reads three entries on every frame (its two delay entries and one of
  // its own).
  std::array<std::uint32_t, kKept> keptIds_{};  // the FloatKey each was kept for, or 0
  mutable std::array<float, kKept> keptValues_{};
  mutable std::array<bool, kKept> keptHeld_{};
  std::size_t nextKept_ = 0;
  // Each kept float's name: a key's own name when set through SetFloat(FloatKey), else the
  // copy beside it.
  std::array<const std::string*, kKept> keptNames_{};
  std::array<std::string, kKept> keptOwnedNames_;
  // The targets in the order they were added: in place while there are at most two (a strike
  // has one), all in `spilledTargets_` once a third was added (until it is emptied again, when
  // the places in the context take the next ones).
  std::span<const engine::Ref<CombatActor>> TargetRefs() const {
    if (!spilledTargets_.empty()) return spilledTargets_;
    return {fewTargets_.data(), fewTargetCount_};
  }
  static constexpr std::size_t kFewTargets = 2;
  std::array<engine::Ref<CombatActor>, kFewTargets> fewTargets_;
  std::size_t fewTargetCount_ = 0;
  std::vector<engine::Ref<CombatActor>> spilledTargets_;
  mutable std::map<std::string, std::any> data_;
  // The clock the two delay entries are lent to, and their kept places.
  mutable DelayClock* lentClock_ = nullptr;
  std::uint8_t lentWaited_ = 0;
  std::uint8_t lentTotal_ = 0;
};

}  // namespace velmorra
